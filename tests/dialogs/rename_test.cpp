#include "dialogs/rename_rules.h"
#include "dialogs/ui/rename_dialog.h"
#include "support/modal_boxes.h"
#include "support/test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace qm::dialogs {
namespace {

TEST(RenameRules, EditTextsAndNewPaths) {
    EXPECT_EQ(NameForEdit(QStringLiteral("/a/photo.01.jpg")), QStringLiteral("photo.01"));
    EXPECT_EQ(ExtensionForEdit(QStringLiteral("/a/photo.01.jpg")), QStringLiteral("jpg"));
    EXPECT_EQ(NewPathFor(QStringLiteral("/a/photo.jpg"), QStringLiteral("photo"), QStringLiteral("jpg")), QStringLiteral("/a/photo.jpg"));
    EXPECT_EQ(NewPathFor(QStringLiteral("/x.jpg"), QStringLiteral("y"), QStringLiteral("jpg")), QStringLiteral("/y.jpg"));
    EXPECT_EQ(NewPathFor(QStringLiteral("/a/x.jpg"), QStringLiteral("/other/y"), QStringLiteral("jpg")), QStringLiteral("/other/y.jpg"));
}

TEST(RenameDialog, RenamesCopiesAndReplacesSafely) {
    test::Sandbox box;
    const QString source = box.write(QStringLiteral("photo.jpg"), "source");
    {
        TFrmRename same(source, false);
        same.accept();  // an unchanged name cancels
        EXPECT_EQ(same.result(), QDialog::Rejected);
    }
    {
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
        EXPECT_NE(bad.result(), QDialog::Accepted);
        EXPECT_TRUE(QFileInfo::exists(box.path(QStringLiteral("moved.jpg"))));
    }
}

}  // namespace
}  // namespace qm::dialogs
