/*
 * Drives the folder chooser and the new-folder dialog by key presses, and tests MakeSubFolder
 * directly. The chooser takes its start folder from FolderPath and writes the selection back there
 * only when accepted. Modal loops block the test, so whatever must happen inside one is set up
 * beforehand.
 */
#include "thumbs/ui/folder_dialogs.h"
#include "thumbs/ui/folder_tree.h"

#include "support/modal_boxes.h"
#include "support/test_support.h"

#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(FolderDialogs, OpensOnTheGivenFolderAndReturnsTheSelection) {
    test::Sandbox box;
    QDir(box.path({})).mkpath(QStringLiteral("a/b"));
    TFrmReferenceFolder dialog;
    dialog.FolderPath = box.path(QStringLiteral("a/b"));
    // Queued before exec(), which blocks; the timer fires inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(dialog.tree()->currentFolder(), QDir(box.path(QStringLiteral("a/b"))).absolutePath());
        dialog.tree()->selectFolder(box.path(QStringLiteral("a")));
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.FolderPath, QDir(box.path(QStringLiteral("a"))).absolutePath());
}

TEST(FolderDialogs, EscapeCancels) {
    TFrmReferenceFolder dialog;
    dialog.FolderPath = QStringLiteral("/");
    QTimer::singleShot(0, [&] { QTest::keyClick(&dialog, Qt::Key_Escape); });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(dialog.FolderPath, QStringLiteral("/"));
}

TEST(FolderDialogs, NewFolderNamesStayBelowTheSelectedFolder) {
    test::Sandbox box;
    struct Case {
        const char *name;
        bool made;
        const char *expected;
    };
    // The cases share one sandbox and run in order: the second "new" meets the folder made by the
    // first.
    for (const Case &c : {Case{"new", true, "new"}, Case{"new", true, "new"},  // an existing name: no change, no error
                          Case{"x/y", true, "x/y"}, Case{"", false, ""}, Case{"../outside", false, "../outside"}}) {
        EXPECT_EQ(MakeSubFolder(box.path({}), QString::fromUtf8(c.name)), c.made) << c.name;
        // An empty name would resolve to the sandbox itself, which exists although nothing was
        // made.
        if (*c.expected) {
            EXPECT_EQ(QDir(box.path(QString::fromUtf8(c.expected))).exists(), c.made) << c.name;
        }
    }
}

TEST(FolderDialogs, EnterWithAnEmptyNameAsksForOne) {
    TFrmMakeFolder dialog;
    dialog.show();
    QString message;
    // Must be armed before the key press, because the message box holds up keyClick until it is
    // closed.
    test::acceptNextBox(&message);
    QTest::keyClick(dialog.edtFolderName, Qt::Key_Return);
    EXPECT_EQ(message, QStringLiteral("フォルダ名称を入力してください。"));
    EXPECT_TRUE(dialog.isVisible());
}

}  // namespace
}  // namespace qm
