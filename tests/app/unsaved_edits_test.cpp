// An edited picture is not dropped unasked: every way of leaving it asks
// whether to save first, and the answer decides. Once saved, what the window
// says of the picture is what the file now holds.

#include "album/album_writer.h"
#include "app/ui/main_window.h"
#include "base/common_helpers.h"
#include "dialogs/ui/image_info_dialog.h"
#include "imaging/codecs/bmp_codec.h"
#include "imaging/pixels/bitmap.h"
#include "settingsdialog/ui/system_setting_dialog.h"
#include "support/modal_boxes.h"
#include "support/test_support.h"
#include "view/ui/zek_image_area.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace qm::app {
namespace {

using Answer = UnsavedEdits::Answer;

constexpr QSize kPicture(60, 40);  // turned right: 40 × 60

// How the shown picture is left.
// The image mode entered again and the settings dialog's OK both read the picture again.
enum class Leave { Esc, CloseCommand, PageMove, ModeChange, OpenFile, SameModeAgain, SettingsOk };

// Before the picture is left: nothing, an edit undone, or an edit and the user's answer.
enum class Before { NoEdit, EditUndone, EditThenDiscard, EditThenStay, EditThenSave };

// The open dialog, when it shows, chooses `file`.
void chooseInNextFileDialog(const QString &file) {
    QTimer::singleShot(0, [file] {
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            if (file.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->selectFile(file);
            static_cast<QDialog *>(dialog)->accept();
        }
    });
}

// A folder of two pictures and a third elsewhere, and a window on the first.
struct Viewer {
    test::Sandbox box;
    QString first = write(QStringLiteral("pictures/p0.bmp"), 0);
    QString second = write(QStringLiteral("pictures/p1.bmp"), 1);
    QString elsewhere = write(QStringLiteral("other/q.bmp"), 2);
    QByteArray firstBytes = test::readFile(first);
    std::vector<Answer> answers;  // the answers the question gives, in turn
    int asked = 0;
    std::unique_ptr<TQuillmereViewerForm> window;

    QString write(const QString &name, unsigned seed) {
        return box.write(
            name,
            imaging::EncodeBmp(test::noiseImage(kPicture.width(), kPicture.height(), seed, imaging::kFormat24), 24));
    }
    void open(const QString &target, bool answered = true) {
        window = std::make_unique<TQuillmereViewerForm>(test::makeProgramFolder(box),
                                                        shell::ParseCommandLine({target}, QStringLiteral("/")));
        if (answered)
            window->setUnsavedQuestion([this] {
                ++asked;
                return answers.at(size_t(asked - 1));
            });
        window->show();
        QApplication::setActiveWindow(window.get());
        window->imageArea()->WaitUntilShown();
    }
    view::TZekImageArea &area() const { return *window->imageArea(); }
    void edit() const { window->action(QStringLiteral("ProcRightRotate"))->trigger(); }
    void leave(Leave how) const {
        switch (how) {
            case Leave::Esc:
                QTest::keyClick(window.get(), Qt::Key_Escape);
                break;
            case Leave::CloseCommand:
                window->action(QStringLiteral("SelfClose"))->trigger();
                break;
            case Leave::PageMove:
                QTest::keyClick(window.get(), Qt::Key_Right);
                area().WaitUntilShown();
                break;
            case Leave::ModeChange:
                QTest::keyClick(window.get(), Qt::Key_F1);
                break;
            case Leave::OpenFile:
                chooseInNextFileDialog(elsewhere);
                window->action(QStringLiteral("FileOpen"))->trigger();
                area().WaitUntilShown();
                break;
            case Leave::SameModeAgain:
                window->action(QStringLiteral("ProcChangeModeImage"))->trigger();
                area().WaitUntilShown();
                break;
            case Leave::SettingsOk:
                QTimer::singleShot(0, [] {
                    if (auto *dialog =
                            qobject_cast<settingsdialog::TFrmSystemSetting *>(QApplication::activeModalWidget()))
                        dialog->btnOkClick();
                });
                window->action(QStringLiteral("SystemSetting"))->trigger();
                area().WaitUntilShown();
                break;
        }
    }
    // Whether the window went where `how` leads.
    bool left(Leave how) const {
        switch (how) {
            case Leave::Esc:
            case Leave::CloseCommand:
                return !window->isVisible();
            case Leave::PageMove:
                return window->currentTarget() == second;
            case Leave::ModeChange:
                return window->displayMode() == shell::dmThumbnail;
            case Leave::OpenFile:
                return window->currentTarget() == elsewhere;
            case Leave::SameModeAgain:
            case Leave::SettingsOk:  // the picture read again, as stored
                return window->displayMode() == shell::dmImage && !area().HasUnsavedEdits() &&
                       area().ImageBitmap().size() == (QImage(first).size());
        }
        return false;
    }
    // Still on the edited first picture, in the image mode.
    bool stayed() const {
        return window->isVisible() && window->displayMode() == shell::dmImage && window->currentTarget() == first &&
               area().HasUnsavedEdits() && area().ImageBitmap().size() == kPicture.transposed();
    }
};

class LeavingAPicture : public ::testing::TestWithParam<std::tuple<Leave, Before>> {};

TEST_P(LeavingAPicture, AsksOnlyWithEditsAndTheAnswerDecides) {
    const auto [how, before] = GetParam();
    Viewer viewer;
    switch (before) {
        case Before::EditThenDiscard:
            viewer.answers = {Answer::Discard};
            break;
        case Before::EditThenStay:
            viewer.answers = {Answer::Stay};
            break;
        case Before::EditThenSave:
            viewer.answers = {Answer::Save};
            break;
        default:
            break;
    }
    viewer.open(viewer.first);
    if (before != Before::NoEdit) viewer.edit();
    if (before == Before::EditUndone) viewer.window->action(QStringLiteral("ProcRollBack"))->trigger();
    viewer.leave(how);

    const bool edited = before != Before::NoEdit && before != Before::EditUndone;
    EXPECT_EQ(viewer.asked, edited ? 1 : 0);
    if (before == Before::EditThenStay) {
        EXPECT_TRUE(viewer.stayed());
    } else {
        EXPECT_TRUE(viewer.left(how));
    }
    if (before == Before::EditThenSave) {
        EXPECT_EQ(QImage(viewer.first).size(), kPicture.transposed());  // saved over its file
    } else {
        EXPECT_EQ(test::readFile(viewer.first), viewer.firstBytes);
    }
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<Leave, Before>> &info) {
    static const char *const leave[] = {"Esc",      "CloseCommand",  "PageMove",  "ModeChange",
                                        "OpenFile", "SameModeAgain", "SettingsOk"};
    static const char *const before[] = {"NoEdit", "EditUndone", "EditThenDiscard", "EditThenStay", "EditThenSave"};
    return std::string(leave[int(std::get<0>(info.param))]) + before[int(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(
    Window, LeavingAPicture,
    ::testing::Combine(::testing::Values(Leave::Esc, Leave::CloseCommand, Leave::PageMove, Leave::ModeChange,
                                         Leave::OpenFile, Leave::SameModeAgain, Leave::SettingsOk),
                       ::testing::Values(Before::NoEdit, Before::EditUndone, Before::EditThenDiscard,
                                         Before::EditThenStay, Before::EditThenSave)),
    caseName);

// The question as the user sees it; Esc in it stays.
TEST(UnsavedEdits, TheQuestionAndItsButtons) {
    Viewer viewer;
    viewer.open(viewer.first, false);
    viewer.edit();
    QString text;
    QStringList buttons;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) return;
        text = box->text();
        for (QAbstractButton *button : box->buttons()) buttons << button->text();
        QTest::keyClick(box, Qt::Key_Escape);
    });
    QTest::keyClick(viewer.window.get(), Qt::Key_Escape);
    EXPECT_EQ(text, QStringLiteral("画像が変更されています。保存しますか？"));
    buttons.sort();
    QStringList expected{QStringLiteral("はい"), QStringLiteral("いいえ"), QStringLiteral("キャンセル")};
    expected.sort();
    EXPECT_EQ(buttons, expected);
    EXPECT_TRUE(viewer.stayed());
}

// Where the picture cannot be saved over its file ("はい" then gives the name): a kind the save does
// not write, and the album page mode, whose file is the album. Cancelling the name stays.
struct SaveAsCase {
    const char *name;
    bool album;
    bool named;  // a name is given (else the dialog is cancelled)
};

class SavingUnderAName : public ::testing::TestWithParam<SaveAsCase> {};

TEST_P(SavingUnderAName, YesAsksForANameAndCancellingStays) {
    const SaveAsCase c = GetParam();
    Viewer viewer;
    QString target;
    if (c.album) {
        TQuillmereAlbum album;
        test::fillAlbum(album, 2);
        target = viewer.box.path(QStringLiteral("trip.albm"));
        ASSERT_TRUE(WriteAlbum(target, album, {}));
        viewer.answers = {Answer::Save};
        viewer.window = std::make_unique<TQuillmereViewerForm>(
            test::makeProgramFolder(viewer.box),
            shell::ParseCommandLine({target, QStringLiteral("num=1")}, QStringLiteral("/")));
        viewer.window->setUnsavedQuestion([&viewer] {
            ++viewer.asked;
            return Answer::Save;
        });
        viewer.window->show();
        viewer.area().WaitUntilShown();
        ASSERT_EQ(viewer.window->displayMode(), shell::dmAlbumPage);
    } else {
        target = viewer.box.write(QStringLiteral("icon.cur"),
                                  test::encodedAs(test::noiseImage(32, 32, 3, imaging::kFormat24), "CUR"));
        viewer.answers = {Answer::Save};
        viewer.open(target);
    }
    const QByteArray stored = test::readFile(target);
    viewer.edit();
    const QString saved = viewer.box.path(QStringLiteral("saved.png"));
    chooseInNextFileDialog(c.named ? saved : QString());
    QTest::keyClick(viewer.window.get(), Qt::Key_Escape);
    EXPECT_EQ(viewer.asked, 1);
    EXPECT_EQ(test::readFile(target), stored);  // never written over
    EXPECT_EQ(QFileInfo::exists(saved), c.named);
    EXPECT_EQ(viewer.window->isVisible(), !c.named);
    if (!c.named) EXPECT_TRUE(viewer.area().HasUnsavedEdits());
}

INSTANTIATE_TEST_SUITE_P(Window, SavingUnderAName,
                         ::testing::Values(SaveAsCase{"KindNotWritten", false, true},
                                           SaveAsCase{"KindNotWrittenCancelled", false, false},
                                           SaveAsCase{"AlbumPage", true, true},
                                           SaveAsCase{"AlbumPageCancelled", true, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// A save that fails says so and keeps the window and the edit.
TEST(UnsavedEdits, AFailedSaveKeepsTheWindowAndTheEdit) {
    Viewer viewer;
    viewer.answers = {Answer::Save};
    viewer.open(viewer.first);
    viewer.edit();
    // A folder now stands where the file was: nothing can be written over it.
    ASSERT_TRUE(QFile::remove(viewer.first));
    ASSERT_TRUE(QDir().mkpath(viewer.first));
    QString error;
    test::acceptNextBox(&error);
    QTest::keyClick(viewer.window.get(), Qt::Key_Escape);
    EXPECT_EQ(viewer.asked, 1);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(viewer.stayed());
}

// Saved over its file, the turned picture's file is larger: the status bar and the picture
// information give the file as it now is, and the picture holds no unsaved edits.
TEST(Saving, StatusBarAndInformationReadTheFileAsSaved) {
    test::Sandbox box;
    const QString photo = box.path(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(test::noiseImage(300, 200, 4, imaging::kFormat24).save(photo, "JPG", 20));  // saved again at 90
    TQuillmereViewerForm window(test::makeProgramFolder(box), shell::ParseCommandLine({photo}, QStringLiteral("/")));
    window.show();
    window.imageArea()->WaitUntilShown();
    const QString before = window.statusText(1);
    window.action(QStringLiteral("ProcRightRotate"))->trigger();
    window.action(QStringLiteral("ProcSave"))->trigger();
    const QString after = window.statusText(1);
    EXPECT_EQ(after.toStdString(),
              (QStringLiteral("FileSize： ") + FormatFileSize(GetFileSizeOf(photo))).toStdString());
    EXPECT_NE(after.toStdString(), before.toStdString());
    EXPECT_FALSE(window.imageArea()->HasUnsavedEdits());

    QString size, stored;
    QTimer::singleShot(0, [&] {
        if (auto *dialog = qobject_cast<dialogs::TFrmImageInfo *>(QApplication::activeModalWidget())) {
            size = dialog->field(QStringLiteral("イメージサイズ"));
            stored = dialog->field(QStringLiteral("圧縮サイズ"));
            dialog->accept();
        }
    });
    window.action(QStringLiteral("ShowImageInfo"))->trigger();
    EXPECT_EQ(size.toStdString(), "200 x 300 ﾄﾞｯﾄ");
    EXPECT_EQ(stored.toStdString(), FormatFileSize(GetFileSizeOf(photo)).toStdString());
}

}  // namespace
}  // namespace qm::app
