/*
 * Checks which values the effect filters accept and how the settings dialog applies them. Typed
 * text passes through a range check: an accepted number goes into the dialog's values, while a
 * refused one raises a message box and leaves the stored value alone. Selecting a filter loads its
 * value and range and renders the preview.
 */
#include "dialogs/ui/filter_settings_dialog.h"
#include "imaging/pixels/bitmap.h"
#include "support/modal_boxes.h"
#include "support/test_support.h"
#include "view/effect_filters.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace qm::dialogs {
namespace {

using view::EffectFilter;

// Both ends of a range are allowed. Text that is no number counts as 0, so "abc" is accepted; an
// empty result means out of range.
TEST(FilterValues, RangesOfEveryFilter) {
    const struct {
        EffectFilter filter;
        const char *text;
        std::optional<int> value;
    } cases[] = {
        {EffectFilter::Blur, "7", 7},
        {EffectFilter::Blur, "8", std::nullopt},
        {EffectFilter::Blur, "0", 0},
        {EffectFilter::Blur, "-1", std::nullopt},
        {EffectFilter::Blur, "abc", 0},
        {EffectFilter::Bright, "200", 200},
        {EffectFilter::Bright, "201", std::nullopt},
        {EffectFilter::GizaMosaic, "11", std::nullopt},
        {EffectFilter::Mosaic, "500", 500},
        {EffectFilter::Sepia, "101", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(view::ValidFilterValue(c.filter, QString::fromLatin1(c.text)), c.value) << c.text;
    EXPECT_EQ(view::RangeText(EffectFilter::Mosaic), QStringLiteral("設定範囲 (0-500)"));
    EXPECT_EQ(view::RangeText(EffectFilter::Negative), QStringLiteral("適用値を設定できません。"));
}

// Finds rows by caption, so the tests need not know the list's order.
int rowOf(const QListWidget *list, const QString &caption) {
    return list->row(list->findItems(caption, Qt::MatchExactly).value(0));
}

TEST(FilterSettingsDialog, SelectingCheckingAndPreviewing) {
    const QImage picture = test::noiseImage(64, 48, 3, imaging::kFormat24);
    EffectSettings stored;
    stored.blur = 5;
    TFrmImageFilterSetting dialog(picture, stored);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("イメージフィルタの設定"));
    EXPECT_EQ(dialog.rangeText(), QStringLiteral("設定するフェクトを選択"));
    EXPECT_FALSE(dialog.valueEdit()->isEnabled());
    ASSERT_EQ(dialog.filterList()->count(), 7);
    EXPECT_EQ(dialog.filterList()->item(0)->text(), QStringLiteral("ぼかし"));
    EXPECT_EQ(dialog.filterList()->item(6)->text(), QStringLiteral("セピア調"));

    dialog.filterList()->setCurrentRow(rowOf(dialog.filterList(), QStringLiteral("ぼかし")));
    EXPECT_EQ(dialog.valueEdit()->text(), QStringLiteral("5"));
    EXPECT_EQ(dialog.rangeText(), QStringLiteral("設定範囲 (0-7)"));
    // Selected first so that the key replaces the 5 instead of adding to it.
    dialog.valueEdit()->selectAll();
    test::acceptNextBox();  // "適用値が設定範囲を超えてます。"
    QTest::keyClicks(dialog.valueEdit(), QStringLiteral("8"));
    EXPECT_EQ(dialog.values().blur, 5);
    // The refused text stays selected, so the next key replaces it: the following 0 gives "0", not
    // "80".
    EXPECT_EQ(dialog.valueEdit()->selectedText(), QStringLiteral("8"));
    QTest::keyClicks(dialog.valueEdit(), QStringLiteral("0"));
    EXPECT_EQ(dialog.values().blur, 0);

    dialog.filterList()->setCurrentRow(rowOf(dialog.filterList(), QStringLiteral("ネガ")));
    EXPECT_FALSE(dialog.valueEdit()->isEnabled());
    EXPECT_EQ(dialog.rangeText(), QStringLiteral("適用値を設定できません。"));
    const QImage negative = dialog.previewPicture().convertToFormat(QImage::Format_RGB32);
    const QImage original = picture.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(negative.size(), original.size());
    // Inverting flips the unused top byte as well, so both sides are masked to the three colour
    // channels.
    EXPECT_EQ(negative.pixel(5, 5) & 0xFFFFFF, ~original.pixel(5, 5) & 0xFFFFFF);

    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

}  // namespace
}  // namespace qm::dialogs
