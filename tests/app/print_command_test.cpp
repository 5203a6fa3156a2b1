// "印刷(&P)" opens the print dialog with the shown picture in the image
// mode; "インデックス印刷(&I)" opens the index print dialog for the current
// folder in the image, thumbnail and explorer modes.

#include "app/ui/main_window.h"
#include "imaging/codecs/bmp_codec.h"
#include "imaging/pixels/bitmap.h"
#include "printing/ui/index_picture_list.h"
#include "printing/ui/index_print_dialog.h"
#include "printing/ui/print_dialog.h"
#include "printing/ui/printer_group.h"
#include "support/test_support.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace qm::app {
namespace {

// Runs `look` on the modal dialog of type T the command opens, then closes it.
template <typename T>
void openThrough(TQuillmereViewerForm &window, const QString &command, const std::function<void(T &)> &look) {
    bool seen = false;
    QTimer::singleShot(0, [&] {
        if (auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget())) {
            seen = true;
            look(*dialog);
            dialog->reject();
        }
    });
    QAction *action = window.action(command);
    ASSERT_TRUE(action->isEnabled());
    action->trigger();
    EXPECT_TRUE(seen);
}

TEST(PrintCommands, OpenTheirDialogsInTheModesThatHaveThem) {
    test::Sandbox box;
    QStringList pictures;
    for (int i = 0; i < 3; ++i)
        pictures.append(box.write(QStringLiteral("pics/pic%1.bmp").arg(i),
                                  imaging::EncodeBmp(test::noiseImage(40, 30, unsigned(i), imaging::kFormat24), 24)));
    TQuillmereViewerForm window(test::makeProgramFolder(box),
                                shell::ParseCommandLine({pictures[1]}, QStringLiteral("/")));
    window.show();
    ASSERT_EQ(window.displayMode(), shell::dmImage);

    openThrough<TFrmPrint>(window, QStringLiteral("SetPrint"), [](TFrmPrint &dialog) {
        // The PDF printer is always there; the preview shows the picture.
        EXPECT_EQ(dialog.grpPrinter->cbxPrinter->itemText(dialog.grpPrinter->cbxPrinter->count() - 1),
                  QStringLiteral("PDFファイルに出力"));
        EXPECT_NE(dialog.previewImage().pixel(93, 134), qRgb(255, 255, 255));  // 20 x 15 at (88, 129)
    });
    for (const shell::TDisplayMode mode : {shell::dmImage, shell::dmThumbnail, shell::dmExplorer}) {
        SCOPED_TRACE(int(mode));
        while (window.displayMode() != mode) QTest::keyClick(&window, Qt::Key_F1);
        EXPECT_EQ(window.action(QStringLiteral("SetPrint"))->isEnabled(), mode == shell::dmImage);
        openThrough<TFrmIndexPrint>(window, QStringLiteral("SetIndexPrint"), [&](TFrmIndexPrint &dialog) {
            EXPECT_EQ(dialog.lstPictures->checkedFiles(), pictures);
        });
    }
}

}  // namespace
}  // namespace qm::app
