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

void TQuillmereViewerForm::saveAs() {
    if (!state_.inImageModes() || !views_.imageArea()) return;  // the album mode shows no picture of its own
    const QFileInfo current(state_.target);
    QString selected;
    const QStringList filters = shell::NameFilters(kSaveAsFilter);
    const QString ext = LowerExtension(state_.target);
    if (ext == QLatin1String(".bmp")) selected = filters.value(0);
    else if (ext == QLatin1String(".jpg") || ext == QLatin1String(".jpeg") || ext == QLatin1String(".jpe")) selected = filters.value(1);
    else if (ext == QLatin1String(".gif")) selected = filters.value(2);
    else if (ext == QLatin1String(".png")) selected = filters.value(3);
    else if (ext == QLatin1String(".tif") || ext == QLatin1String(".tiff") || ext == QLatin1String(".psd") ||
             ext == QLatin1String(".pdd"))
        selected = filters.value(0);
    else selected = lastSaveFilter_.isEmpty() ? filters.value(0) : lastSaveFilter_;  // as the dialog was last used
    QString name = QFileDialog::getSaveFileName(this, QString(), current.absolutePath() + QLatin1Char('/') + current.completeBaseName(),
                                                filters.join(QStringLiteral(";;")), &selected,
                                                QFileDialog::DontConfirmOverwrite);  // the window asks itself
    lastSaveFilter_ = selected;
    if (name.isEmpty()) return;
    if (LowerExtension(name).isEmpty()) {
        static const char *const extensions[] = {".bmp", ".jpg", ".gif", ".png"};
        name += QLatin1String(extensions[std::max<qsizetype>(0, filters.indexOf(selected))]);
    }
    if (QFileInfo::exists(name) &&
        QMessageBox::question(this, QStringLiteral("Quillmere Viewer"), QStringLiteral("このファイルは既に存在します。上書きしますか？"),
                              QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    QString error;
    if (views_.imageArea()->SaveImage(name, &error) != view::SaveResult::Saved) {
        ShowError(this, error);
        return;
    }
    afterPictureFileChanged();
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
