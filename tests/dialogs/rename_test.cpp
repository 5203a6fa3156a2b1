/*
 * Checks the rules that split and rebuild a file's path for renaming, then the dialog that applies
 * them to real files in a sandbox. The dialog tests set the edits and call accept() directly or
 * send keys to whichever control has the focus, then look at the dialog's result and at what is on
 * disk. The last test compares rendered pixels of each control with and without the focus.
 */
#include "controls/ui/visible_focus.h"
#include "dialogs/rename_rules.h"
#include "dialogs/ui/rename_dialog.h"
#include "support/modal_boxes.h"
#include "support/test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <vector>

namespace qm::dialogs {
namespace {

TEST(RenameRules, EditTextsAndNewPaths) {
    // Only the last dot separates the extension, so photo.01.jpg is edited as photo.01 and jpg.
    EXPECT_EQ(NameForEdit(QStringLiteral("/a/photo.01.jpg")), QStringLiteral("photo.01"));
    EXPECT_EQ(ExtensionForEdit(QStringLiteral("/a/photo.01.jpg")), QStringLiteral("jpg"));
    EXPECT_EQ(NewPathFor(QStringLiteral("/a/photo.jpg"), QStringLiteral("photo"), QStringLiteral("jpg")),
              QStringLiteral("/a/photo.jpg"));
    // A file in the root folder must not get a doubled slash, and in the next case a name typed
    // with its own folder replaces the source's folder instead of being appended to it.
    EXPECT_EQ(NewPathFor(QStringLiteral("/x.jpg"), QStringLiteral("y"), QStringLiteral("jpg")),
              QStringLiteral("/y.jpg"));
    EXPECT_EQ(NewPathFor(QStringLiteral("/a/x.jpg"), QStringLiteral("/other/y"), QStringLiteral("jpg")),
              QStringLiteral("/other/y.jpg"));
}

TEST(RenameDialog, RenamesCopiesAndReplacesSafely) {
    test::Sandbox box;
    // The blocks below share this file and depend on their order: it has to survive the first
    // three, the fourth renames it to moved.jpg, and the fifth works on that name.
    const QString source = box.write(QStringLiteral("photo.jpg"), "source");
    {
        TFrmRename same(source, false);
        same.accept();  // an unchanged name cancels
        EXPECT_EQ(same.result(), QDialog::Rejected);
    }
    {
        // The second argument chooses copying, which changes the title and ticks the keep-source
        // box from the start.
        TFrmRename copy(source, true);
        EXPECT_EQ(copy.windowTitle(), QStringLiteral("ファイルのコピー"));
        EXPECT_TRUE(copy.keepSourceBox()->isChecked());
        copy.nameEdit()->setText(QStringLiteral("copy"));
        copy.accept();
        EXPECT_EQ(copy.newPath(), box.path(QStringLiteral("copy.jpg")));
        EXPECT_EQ(box.read(QStringLiteral("copy.jpg")), QByteArray("source"));
        EXPECT_TRUE(QFileInfo::exists(source));
    }
    {
        box.write(QStringLiteral("taken.jpg"), "old");
        TFrmRename rename(source, false);
        EXPECT_EQ(rename.windowTitle(), QStringLiteral("名前の変更"));
        rename.nameEdit()->setText(QStringLiteral("taken"));
        // This has to come before accept(), which does not return while a modal box is open.
        test::acceptNextBox();  // "上書きしますか？" → OK
        rename.accept();
        EXPECT_EQ(box.read(QStringLiteral("taken.jpg")), QByteArray("source"));
        EXPECT_TRUE(QFileInfo::exists(source));  // replacing copies and keeps the source
    }
    {
        TFrmRename rename(source, false);
        rename.nameEdit()->setText(QStringLiteral("moved"));
        rename.accept();
        EXPECT_FALSE(QFileInfo::exists(source));
        EXPECT_EQ(box.read(QStringLiteral("moved.jpg")), QByteArray("source"));
    }
    {
        TFrmRename bad(box.path(QStringLiteral("moved.jpg")), false);
        bad.nameEdit()->setText(QStringLiteral("a:b"));
        test::acceptNextBox();  // the check's message
        bad.accept();
        // A refused name must leave the dialog unaccepted and the file under its old name.
        EXPECT_NE(bad.result(), QDialog::Accepted);
        EXPECT_TRUE(QFileInfo::exists(box.path(QStringLiteral("moved.jpg"))));
    }
}

// Enter moves on to the next control instead of confirming and the up arrow goes back, so the
// fields are filled one after the other; Enter on the OK button then confirms.
TEST(RenameDialog, EnterMovesOnAndUpMovesBack) {
    test::Sandbox box;
    const QString source = box.write(QStringLiteral("photo.jpg"), "source");
    TFrmRename dialog(source, false);
    dialog.show();
    const auto press = [&dialog](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        // Keys go to the dialog's current focus widget, looked up at each press, so a sequence of
        // presses walks along the controls just as a user's would.
        QTest::keyClick(dialog.focusWidget(), key, modifiers);
    };
    ASSERT_EQ(dialog.focusWidget(), dialog.nameEdit());
    dialog.nameEdit()->setText(QStringLiteral("renamed"));
    press(Qt::Key_Return);
    EXPECT_EQ(dialog.focusWidget(), dialog.extensionEdit());
    // The keypad's Enter is a different key code from Return and carries a modifier, yet it has to
    // move on in the same way.
    press(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(dialog.focusWidget(), dialog.keepSourceBox());
    press(Qt::Key_Return);
    // The cast gives nullptr if the focus landed on anything but a push button, so it is checked
    // before the caption is read.
    auto *ok = qobject_cast<QPushButton *>(dialog.focusWidget());
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    EXPECT_FALSE(dialog.keepSourceBox()->isChecked());  // Enter passed over the box without ticking it
    press(Qt::Key_Up);
    EXPECT_EQ(dialog.focusWidget(), dialog.keepSourceBox());
    press(Qt::Key_Up);
    EXPECT_EQ(dialog.focusWidget(), dialog.extensionEdit());
    press(Qt::Key_Up);
    EXPECT_EQ(dialog.focusWidget(), dialog.nameEdit());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(QFileInfo::exists(source));  // nothing confirmed so far

    // From the name edit three presses lead over the extension and the box to OK; only the fourth
    // confirms. The source is gone afterwards because the keep-source box was never ticked.
    for (int i = 0; i < 3; ++i) press(Qt::Key_Return);
    ASSERT_EQ(dialog.focusWidget(), ok);
    press(Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.newPath(), box.path(QStringLiteral("renamed.jpg")));
    EXPECT_FALSE(QFileInfo::exists(source));
}

// The focused control is marked clearly, however the focus came there: the dialog moves on with
// Enter, which the platform's style leaves unmarked, and a default button looks alike focused or not.
// Each control shows much more of the highlight colour with the focus than with the focus elsewhere.
TEST(RenameDialog, TheFocusedControlIsMarked) {
    controls::MarkFocusInDialogs();
    test::Sandbox box;
    const QString source = box.write(QStringLiteral("photo.jpg"), "source");
    TFrmRename dialog(source, false);
    dialog.show();
    // A widget has the keyboard focus only in the active window, so without this wait the controls
    // would be painted as unfocused and the pixel counts would not differ.
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QPushButton *ok = nullptr, *cancel = nullptr;
    // Whichever push button is not captioned OK is taken for cancel, so this relies on the dialog
    // having just those two.
    for (QPushButton *button : dialog.findChildren<QPushButton *>())
        (button->text() == QStringLiteral("OK") ? ok : cancel) = button;
    ASSERT_TRUE(ok && cancel);
    const QColor highlight = dialog.palette().color(QPalette::Active, QPalette::Highlight);
    // Counts the pixels close to the highlight colour, those whose red, green and blue differences
    // add up to less than 30: differences of 5, 5 and 5 count, 10, 10 and 10 do not. The tolerance
    // lets in slightly blended edges.
    const auto marked = [&highlight](QWidget *control) {
        const QImage image = control->grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                count += std::abs(c.red() - highlight.red()) + std::abs(c.green() - highlight.green()) +
                                     std::abs(c.blue() - highlight.blue()) <
                                 30
                             ? 1
                             : 0;
            }
        return count;
    };
    const std::vector<QWidget *> controls = {dialog.nameEdit(), dialog.extensionEdit(), dialog.keepSourceBox(), ok,
                                             cancel};
    std::map<QWidget *, int> unfocused;
    // Takes each control's count while the focus is elsewhere, since a control may show some
    // highlight colour anyway. The name edit hands the focus to the extension edit; the others
    // leave it on the name edit.
    for (QWidget *control : controls) {
        (control == dialog.nameEdit() ? dialog.extensionEdit() : dialog.nameEdit())->setFocus();
        unfocused[control] = marked(control);
    }
    dialog.nameEdit()->setFocus();
    // Key_unknown stands for no key press, so the first round examines the name edit itself. Three
    // Returns then reach the extension, the box and OK; the last step uses Tab because Return on
    // OK would confirm the dialog.
    for (const Qt::Key key : {Qt::Key_unknown, Qt::Key_Return, Qt::Key_Return, Qt::Key_Return, Qt::Key_Tab}) {
        if (key != Qt::Key_unknown) QTest::keyClick(dialog.focusWidget(), key);
        QWidget *focus = dialog.focusWidget();
        // Stops on a null or unlisted focus widget, which would otherwise be dereferenced or get a
        // fresh baseline of 0 from the map.
        ASSERT_NE(std::find(controls.begin(), controls.end(), focus), controls.end());
        // The gain must be at least half the control's perimeter. A button of 80 x 24 needs 104
        // more pixels, and a complete one-pixel frame would have 204.
        EXPECT_GE(marked(focus) - unfocused[focus], focus->width() + focus->height())
            << focus->metaObject()->className() << " after key " << key;
    }
    EXPECT_EQ(dialog.focusWidget(), cancel);
}

}  // namespace
}  // namespace qm::dialogs
