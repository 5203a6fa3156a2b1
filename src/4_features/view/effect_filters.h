// The seven picture filters as the window's commands and the filter settings
// dialog know them: their stored value, its allowed range and the operation.
#pragma once

#include "settings/config_groups.h"
#include "view/picture_editor.h"

#include <QString>

#include <optional>
#include <span>

namespace qm::view {

enum class EffectFilter { Blur, Bright, Monochrome, GizaMosaic, Mosaic, Negative, Sepia };

struct EffectFilterInfo {
    EffectFilter filter;
    const char16_t *caption;     // as listed in the filter settings dialog
    int EffectSettings::*value;  // its stored value
    int maximum;                 // −1: the filter takes no value
};

// In the order the filter settings dialog lists them.
std::span<const EffectFilterInfo> EffectFilters();
const EffectFilterInfo &InfoOf(EffectFilter filter);

inline int &StoredValue(EffectSettings &settings, EffectFilter filter) {
    return settings.*InfoOf(filter).value;
}
inline int StoredValue(const EffectSettings &settings, EffectFilter filter) {
    return settings.*InfoOf(filter).value;
}

// The text as a value (0 when not a number) when it lies in the filter's range.
std::optional<int> ValidFilterValue(EffectFilter filter, const QString &text);
// "設定範囲 (0-7)" and so on; "適用値を設定できません。" for a filter without value.
QString RangeText(EffectFilter filter);

PictureEditor::Filter MakeFilter(EffectFilter filter, int value);

}  // namespace qm::view
