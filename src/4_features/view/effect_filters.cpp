/*
 * Keeps one table that ties each picture filter to its caption, its stored setting and its largest
 * value, and turns a filter with a value into a callable operation. Lookups, range texts and input
 * checks read that table through InfoOf. MakeFilter does not check the range itself, so typed text
 * should pass ValidFilterValue first.
 */
#include "view/effect_filters.h"

#include "imaging/image_effect.h"

#include <algorithm>

namespace qm::view {

using imaging::TZekImageEffect;

std::span<const EffectFilterInfo> EffectFilters() {
    static const EffectFilterInfo filters[] = {
        {EffectFilter::Blur, u"ぼかし", &EffectSettings::blur, 7},
        {EffectFilter::Bright, u"ブライト", &EffectSettings::bright, 200},
        {EffectFilter::Monochrome, u"モノクロ", &EffectSettings::mono, -1},
        {EffectFilter::GizaMosaic, u"ギザギザモザイク", &EffectSettings::giza, 10},
        {EffectFilter::Mosaic, u"モザイク", &EffectSettings::mozaic, 500},
        {EffectFilter::Negative, u"ネガ", &EffectSettings::nega, -1},
        {EffectFilter::Sepia, u"セピア調", &EffectSettings::sepia, 100},
    };
    return filters;
}

const EffectFilterInfo &InfoOf(EffectFilter filter) {
    for (const EffectFilterInfo &info : EffectFilters())
        if (info.filter == filter) return info;
    // Reached only for a filter without a row, which then gets Blur's; a new filter therefore
    // needs a row above.
    return EffectFilters()[0];
}

std::optional<int> ValidFilterValue(EffectFilter filter, const QString &text) {
    bool ok = false;
    int value = text.trimmed().toInt(&ok);
    if (!ok) value = 0;
    const int maximum = InfoOf(filter).maximum;
    // For Blur "7" passes and "8" is refused. A maximum of −1 switches the upper test off, so only
    // negative values fail there.
    if (value < 0 || (maximum >= 0 && value > maximum)) return std::nullopt;
    return value;
}

QString RangeText(EffectFilter filter) {
    const int maximum = InfoOf(filter).maximum;
    if (maximum < 0) return QStringLiteral("適用値を設定できません。");
    return QStringLiteral("設定範囲 (0-%1)").arg(maximum);
}

// The value is captured by copy, so the returned filter may outlive this call.
PictureEditor::Filter MakeFilter(EffectFilter filter, int value) {
    switch (filter) {
        case EffectFilter::Blur:
            return [value](TZekImageEffect &e) { e.Blur(value); };
        case EffectFilter::Bright:
            // Clamped before narrowing, since 40000 cast straight to 16 bits would wrap to −25536.
            return [value](TZekImageEffect &e) { e.Bright(static_cast<int16_t>(std::clamp(value, -32768, 32767))); };
        case EffectFilter::Monochrome:
            return [](TZekImageEffect &e) { e.Monochrome(); };
        case EffectFilter::GizaMosaic:
            return [value](TZekImageEffect &e) { e.GizaMosaic(value); };
        case EffectFilter::Mosaic:
            return [value](TZekImageEffect &e) { e.Mosaic(value, value); };
        case EffectFilter::Negative:
            return [](TZekImageEffect &e) { e.Negative(); };
        case EffectFilter::Sepia:
            break;
    }
    return [value](TZekImageEffect &e) { e.Sepia(value); };
}

}  // namespace qm::view
