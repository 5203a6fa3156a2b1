#include "app/ui/help_commands.h"

#include "app/ui/viewer_context.h"
#include "dialogs/ui/fit_to_contents.h"

#include <QDesktopServices>
#include <QDir>
#include <QMessageBox>
#include <QUrl>

namespace qm::app {

HelpCommands::HelpCommands(QWidget &window, const ViewerContext &context) : window_(window), context_(context) {}

void HelpCommands::showHelp() {
    const QString help = context_.programFolder + QStringLiteral("/help/QUILLMEREVIEWER.html");
    // Without a desktop launcher nothing opens: say where the help is instead.
    if (!openWithDesktop(QUrl::fromLocalFile(help)))
        QMessageBox::information(
            &window_, window_.windowTitle(),
            QStringLiteral("ヘルプを開けませんでした。次のファイルをブラウザーで開いてください。\r\n%1")
                .arg(QDir::toNativeSeparators(help)));
}

void HelpCommands::openWebPage() {
    const QString page = context_.config.readWebPage();
    // An address with a scheme is opened as it is; anything else is a file below the program folder.
    const QUrl url = page.contains(QStringLiteral("://"))
                         ? QUrl(page)
                         : QUrl::fromLocalFile(QDir(context_.programFolder).filePath(page));
    if (!openWithDesktop(url))
        QMessageBox::information(
            &window_, window_.windowTitle(),
            QStringLiteral("ウェブサイトを開けませんでした。次のアドレスをブラウザーで開いてください。\r\n%1")
                .arg(url.toDisplayString()));
}

bool HelpCommands::openWithDesktop(const QUrl &url) {
    if (urlOpener_) return urlOpener_(url);
    return QDesktopServices::openUrl(url);
}

void HelpCommands::about() {
    QMessageBox box(QMessageBox::Information, QStringLiteral("クイルミアビュアーについて"),
                    QStringLiteral("Quillmere Viewer %1\nクイルミアビュアー").arg(QStringLiteral(QM_VERSION)),
                    QMessageBox::Ok, &window_);
    box.setIconPixmap(window_.windowIcon().pixmap(48, 48));
    dialogs::LeaveRoomForTitle(&box);  // the title is read whole
    box.exec();
}

}  // namespace qm::app
