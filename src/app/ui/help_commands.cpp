/*
 * Opens the help file and the configured web page through one shared helper, and shows the About
 * box. Both callers prepare their failure text beforehand, naming the file or address, because the
 * result arrives in a callback after they may have returned.
 */
#include "app/ui/help_commands.h"

#include "app/ui/viewer_context.h"
#include "dialogs/ui/fit_to_contents.h"
#include "platform/processes.h"

#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QUrl>

namespace qm::app {

HelpCommands::HelpCommands(QWidget &window, const ViewerContext &context) : window_(window), context_(context) {}

void HelpCommands::showHelp() {
    const QString help = context_.programFolder + QStringLiteral("/help/QUILLMEREVIEWER.html");
    openWithDesktop(QUrl::fromLocalFile(help),
                    QStringLiteral("ヘルプを開けませんでした。次のファイルをブラウザーで開いてください。\r\n%1")
                        .arg(QDir::toNativeSeparators(help)));
}

void HelpCommands::openWebPage() {
    // The test is only for "://": a bare host name counts as a file too, and filePath keeps an
    // absolute path as it is.
    const QString page = context_.config.readWebPage();
    // An address with a scheme is opened as it is; anything else is a file below the program folder.
    const QUrl url = page.contains(QStringLiteral("://"))
                         ? QUrl(page)
                         : QUrl::fromLocalFile(QDir(context_.programFolder).filePath(page));
    openWithDesktop(url,
                    QStringLiteral("ウェブサイトを開けませんでした。次のアドレスをブラウザーで開いてください。\r\n%1")
                        .arg(url.toDisplayString()));
}

void HelpCommands::openWithDesktop(const QUrl &url, const QString &failed) {
    // The window may be gone when the answer comes; the pointer is then null and no box is shown.
    QPointer<QWidget> window(&window_);
    auto done = [window, failed](bool opened) {
        if (!opened && window) QMessageBox::information(window, window->windowTitle(), failed);
    };
    // A set opener gets the URL itself; the launcher gets a plain path for local files and the
    // URL's text otherwise.
    if (urlOpener_)
        urlOpener_(url, done);
    else
        platform::OpenWithLauncher(url.isLocalFile() ? url.toLocalFile() : url.toString(), &window_, done);
}

void HelpCommands::about() {
    QMessageBox box(QMessageBox::Information, QStringLiteral("クイルミアビュアーについて"),
                    QStringLiteral("Quillmere Viewer %1\nクイルミアビュアー").arg(QStringLiteral(QM_VERSION)),
                    QMessageBox::Ok, &window_);
    // Takes the place of the information icon set by the constructor.
    box.setIconPixmap(window_.windowIcon().pixmap(48, 48));
    dialogs::LeaveRoomForTitle(&box);  // the title is read whole
    box.exec();
}

}  // namespace qm::app
