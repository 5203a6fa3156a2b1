// "コンタクトシートを作成(&C)" opens the contact sheet dialog for the current
// folder in every mode that has one.

#include "app/ui/main_window.h"
#include "contactsheet/ui/contact_sheet_dialog.h"
#include "contactsheet/ui/sheet_picture_list.h"
#include "imaging/codecs/bmp_codec.h"
#include "imaging/pixels/bitmap.h"
#include "support/test_support.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace qm::app {
namespace {

// Both fields stay empty when no contact sheet dialog was found, which fails the caller's
// comparison.
struct Opened {
    QString folder;
    QStringList files;
};

// Triggers the command and reads the dialog it opens.
Opened openContactSheet(TQuillmereViewerForm &window) {
    Opened opened;
    // `trigger()` does not return while the modal dialog is open, so the reader is queued
    // beforehand and runs inside the dialog's event loop. It writes to a local, so it has to fire
    // before this function returns.
    QTimer::singleShot(0, [&] {
        if (auto *dialog = qobject_cast<TFrmContactSheet *>(QApplication::activeModalWidget())) {
            opened.folder = dialog->edtFolder->text();
            opened.files = dialog->lstPictures->files();
            // Ends the dialog's loop; without it `trigger()` would keep waiting.
            dialog->reject();
        }
    });
    QAction *command = window.action(QStringLiteral("MakeContactSheet"));
    EXPECT_TRUE(command->isEnabled());
    command->trigger();
    return opened;
}

TEST(ContactSheetCommand, OpensForTheCurrentFolderInEachMode) {
    test::Sandbox box;
    QStringList pictures;
    for (int i = 0; i < 3; ++i)
        pictures.append(box.write(QStringLiteral("pics/pic%1.bmp").arg(i),
                                  imaging::EncodeBmp(test::noiseImage(40, 30, unsigned(i), imaging::kFormat24), 24)));
    const QString folder = box.path(QStringLiteral("pics"));
    // The window starts on the middle picture, which gives image mode, yet the sheet must list all
    // three.
    TQuillmereViewerForm window(test::makeProgramFolder(box),
                                shell::ParseCommandLine({pictures[1]}, QStringLiteral("/")));
    window.show();
    ASSERT_EQ(window.displayMode(), shell::dmImage);
    // F1 reaches the modes in this order from image mode, so each step after the first needs one
    // key press.
    for (const shell::TDisplayMode mode : {shell::dmImage, shell::dmThumbnail, shell::dmExplorer}) {
        SCOPED_TRACE(int(mode));
        while (window.displayMode() != mode) QTest::keyClick(&window, Qt::Key_F1);
        const Opened opened = openContactSheet(window);
        EXPECT_EQ(opened.folder, folder);
        EXPECT_EQ(opened.files, pictures);
    }
}

}  // namespace
}  // namespace qm::app
