// The main window's commands on the shown picture: zoom and fit, filters,
// turns, undo, rectangle mode, saving.

#include "app/shell/dialog_filters.h"
#include "app/ui/main_window.h"
#include "app/ui/message_boxes.h"

#include "dialogs/ui/fit_to_contents.h"
#include "dialogs/ui/filter_settings_dialog.h"
#include "dialogs/ui/text_dialog.h"
#include "settings/file_types.h"
#include "view/effect_filters.h"
#include "view/ui/zek_image_area.h"
#include "view/view_geometry.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QUrl>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>

namespace qm::app {

void TQuillmereViewerForm::toggleStayOnTop() {
    setWindowFlag(Qt::WindowStaysOnTopHint, commands_.action(QStringLiteral("SetStayOnTop"))->isChecked());
    show();
}

void TQuillmereViewerForm::showHelp() {
    const QString help = context_.programFolder + QStringLiteral("/help/QUILLMEREVIEWER.html");
    // Without a desktop launcher nothing opens: say where the help is instead.
    if (!openWithDesktop(QUrl::fromLocalFile(help)))
        QMessageBox::information(this, windowTitle(),
                                 QStringLiteral("ヘルプを開けませんでした。次のファイルをブラウザーで開いてください。\r\n%1")
                                     .arg(QDir::toNativeSeparators(help)));
}

void TQuillmereViewerForm::openWebPage() {
    const QString page = context_.config.readWebPage();
    // An address with a scheme is opened as it is; anything else is a file below the program folder.
    const QUrl url = page.contains(QStringLiteral("://")) ? QUrl(page)
                                                          : QUrl::fromLocalFile(QDir(context_.programFolder).filePath(page));
    if (!openWithDesktop(url))
        QMessageBox::information(this, windowTitle(),
                                 QStringLiteral("ウェブサイトを開けませんでした。次のアドレスをブラウザーで開いてください。\r\n%1")
                                     .arg(url.toDisplayString()));
}

bool TQuillmereViewerForm::openWithDesktop(const QUrl &url) {
    if (urlOpener_) return urlOpener_(url);
    return QDesktopServices::openUrl(url);
}

void TQuillmereViewerForm::about() {
    QMessageBox box(QMessageBox::Information, QStringLiteral("クイルミアビュアーについて"),
                    QStringLiteral("Quillmere Viewer %1\nクイルミアビュアー").arg(QStringLiteral(QM_VERSION)),
                    QMessageBox::Ok, this);
    box.setIconPixmap(windowIcon().pixmap(48, 48));
    dialogs::LeaveRoomForTitle(&box);  // the title is read whole
    box.exec();
}

}  // namespace qm::app
