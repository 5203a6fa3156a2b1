/*
 * Checks the dialog that collects the settings for drawing text on a picture: its starting values,
 * what it refuses on OK and what it hands over when accepted. Number fields are found by their
 * Japanese captions through box(), radio buttons through the helper below, and the outcome is read
 * from setting() after accept().
 */
#include "dialogs/ui/text_dialog.h"

#include "support/modal_boxes.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace qm::dialogs {
namespace {

// Looks for the caption only inside the group box with the given title, so equal captions in other
// groups do not get in the way. No match gives nullptr, and the callers use the result at once, so
// both texts must match the dialog's exactly.
QRadioButton *radio(const TFrmDrawText &dialog, const QString &group, const QString &caption) {
    for (auto *box : dialog.findChildren<QGroupBox *>())
        if (box->title() == group)
            for (auto *button : box->findChildren<QRadioButton *>())
                if (button->text() == caption) return button;
    return nullptr;
}

TEST(TextDialog, StartsFromTheMarkedRectangleOrTheArea) {
    TFrmDrawText marked(QRect(10, 20, 30, 40), QSize(640, 480));
    EXPECT_EQ(marked.windowTitle(), QStringLiteral("テキストを挿入"));
    EXPECT_EQ(marked.box(QStringLiteral("左座標"))->text(), QStringLiteral("10"));
    EXPECT_EQ(marked.box(QStringLiteral("上座標"))->text(), QStringLiteral("20"));
    EXPECT_EQ(marked.box(QStringLiteral("横幅"))->text(), QStringLiteral("30"));
    EXPECT_EQ(marked.box(QStringLiteral("高さ"))->text(), QStringLiteral("40"));
    EXPECT_EQ(marked.box(QStringLiteral("余白上下"))->text(), QStringLiteral("5"));
    EXPECT_EQ(marked.box(QStringLiteral("透明度"))->text(), QStringLiteral("50"));
    EXPECT_TRUE(marked.fontPanelText().endsWith(QStringLiteral(" Size:11 px")));

    // A null rectangle means nothing was marked, and the size of the whole area is taken instead.
    TFrmDrawText whole(QRect(), QSize(640, 480));
    EXPECT_EQ(whole.box(QStringLiteral("横幅"))->text(), QStringLiteral("640"));
    EXPECT_EQ(whole.box(QStringLiteral("高さ"))->text(), QStringLiteral("480"));
    // The same font is set again, yet the panel now says size with a small s where it started with
    // a capital one; endsWith() is case-sensitive, so both spellings are fixed by this test.
    whole.setTextFont(whole.setting().TextFont, true);
    EXPECT_TRUE(whole.fontPanelText().endsWith(QStringLiteral(" size:11 px")));

    // The value field depends on two boxes: it is disabled when the background is off, and also
    // when the background is on but transparency is off. The transparency box itself follows the
    // background box.
    whole.backgroundBox()->setChecked(false);
    EXPECT_FALSE(whole.transparencyBox()->isEnabled());
    EXPECT_FALSE(whole.box(QStringLiteral("透明度"))->isEnabled());
    whole.backgroundBox()->setChecked(true);
    whole.transparencyBox()->setChecked(false);
    EXPECT_FALSE(whole.box(QStringLiteral("透明度"))->isEnabled());
}

TEST(TextDialog, RefusesBadSizesAndTransparency) {
    const struct {
        const char16_t *label;
        const char *text;
        const char16_t *message;
    } cases[] = {
        {u"横幅", "abc", u"'abc' は有効な整数値ではありません。"},
        {u"横幅", "0", u"領域幅は０以上を設定してください。"},
        {u"高さ", "-3", u"領域高さは０以上を設定してください。"},
        {u"透明度", "101", u"背景透明度が正しく入力されていません。"},
        {u"透明度", "half", u"背景透明度が正しく入力されていません。"},
    };
    // Each row gets a new dialog with valid values, so the one altered field is the sole reason
    // for the refusal. A non-number has its own message for the width, while the transparency
    // gives the same message for 101 and for half.
    for (const auto &c : cases) {
        TFrmDrawText dialog(QRect(0, 0, 50, 50), QSize(100, 100));
        QLineEdit *box = dialog.box(QString::fromUtf16(c.label));
        box->setText(QString::fromLatin1(c.text));
        QString shown;
        // Prepared before accept(), which waits on the modal message; the message's text ends up
        // in shown.
        test::acceptNextBox(&shown);
        dialog.accept();
        EXPECT_EQ(shown, QString::fromUtf16(c.message)) << c.text;
        EXPECT_NE(dialog.result(), QDialog::Accepted) << c.text;
        // The offending text is left selected, so that typing replaces it.
        EXPECT_EQ(box->selectedText(), QString::fromLatin1(c.text));
    }
}

TEST(TextDialog, FillsTheSettingOnOk) {
    TFrmDrawText dialog(QRect(4, 6, 120, 60), QSize(640, 480));
    QTest::keyClicks(dialog.memo(), QStringLiteral("first"));
    QTest::keyClick(dialog.memo(), Qt::Key_Return);  // a new line inside the memo
    QTest::keyClicks(dialog.memo(), QStringLiteral("second"));
    QTest::keyClick(dialog.memo(), Qt::Key_Return, Qt::ShiftModifier);  // moves on instead
    radio(dialog, QStringLiteral("横位置"), QStringLiteral("右寄せ"))->setChecked(true);
    radio(dialog, QStringLiteral("縦位置"), QStringLiteral("下寄せ"))->setChecked(true);
    radio(dialog, QStringLiteral("装飾"), QStringLiteral("影をつける"))->setChecked(true);
    dialog.transparencyBox()->setChecked(false);
    dialog.accept();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    const view::TRecTextDrawSetting &s = dialog.setting();
    EXPECT_EQ(QRect(s.TextLeft, s.TextTop, s.TextWidth, s.TextHeight), QRect(4, 6, 120, 60));
    // Exactly two lines: Return split the text in the memo, while Shift+Return left no empty third
    // line behind.
    EXPECT_EQ(s.Lines, (QStringList{"first", "second"}));
    EXPECT_EQ(s.HorzJustify, QStringLiteral("RightJustify"));
    EXPECT_EQ(s.VertJustify, QStringLiteral("BottomJustify"));
    EXPECT_EQ(s.Decoration, QStringLiteral("Shadow"));
    EXPECT_TRUE(s.UseBackColor);
    EXPECT_FALSE(s.BackAlpha);
    // The value survives with transparency switched off; BackAlpha alone tells whether it applies.
    EXPECT_EQ(s.BackAlphaValue, 50);
    EXPECT_EQ(s.TextFont.size, 11);
    EXPECT_EQ(s.DecorationColor, 0xFFFFFF);
    EXPECT_EQ(s.BackColor, 0);
}

}  // namespace
}  // namespace qm::dialogs
