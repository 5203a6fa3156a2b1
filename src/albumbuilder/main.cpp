// Quillmere_Album: makes an album from the viewer's command line
// ("name=value" parameters, then the pictures) and opens it in the viewer
// beside this program when asked.

#include "albummaking/builder_parameters.h"
#include "albummaking/builder_path.h"
#include "build_request.h"
#include "platform/processes.h"
#include "progress_window.h"

#include <QApplication>
#include <QFileInfo>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    const qm::BuilderParameters parameters = qm::ParseBuilderParameters(app.arguments().mid(1));
    QStringList log = parameters.log;
    if (parameters.mode == qm::BuilderMode::FormOpen)
        log.append(QStringLiteral("mode=formopen の画面はまだありません。そのまま作成します。"));
    const QString viewer = qm::ViewerInProgramFolder(QCoreApplication::applicationDirPath());
    const QString folder =
        parameters.pictures.isEmpty() ? QString() : QFileInfo(parameters.pictures.front()).absolutePath();
    qm::AlbumProgressWindow window(qm::RequestFromParameters(parameters), parameters.pictures, log,
                                   [&](const QString &album) {
                                       if (parameters.openAlbum) qm::platform::StartProgram(viewer, {album});
                                       if (parameters.openFolder && !folder.isEmpty())
                                           qm::platform::OpenWithLauncher(folder, &app, [](bool) {});
                                   });
    window.show();
    window.start();
    window.exec();
    return 0;
}
