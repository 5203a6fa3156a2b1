// Quillmere_Album: makes an album from the viewer's command line
// ("name=value" parameters, then the pictures), directly (mode=mkalbm) or
// after the form (mode=formopen), and opens it in the viewer beside this
// program when asked.

#include "album_form.h"
#include "albummaking/builder_parameters.h"
#include "albummaking/builder_path.h"
#include "base/program_environment.h"
#include "build_request.h"
#include "platform/processes.h"
#include "progress_window.h"

#include <QApplication>
#include <QFileInfo>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    qm::SetModuleFolder(QApplication::applicationDirPath() + QStringLiteral("/lib"));
    qm::SetGuiThread();
    const qm::BuilderParameters parameters = qm::ParseBuilderParameters(app.arguments().mid(1));
    const QString viewer = qm::ViewerInProgramFolder(QCoreApplication::applicationDirPath());
    const QString folder =
        parameters.pictures.isEmpty() ? QString() : QFileInfo(parameters.pictures.front()).absolutePath();
    const auto whenMade = [&](const QString &album) {
        if (parameters.openAlbum) qm::platform::StartProgram(viewer, {album});
        if (parameters.openFolder && !folder.isEmpty()) qm::platform::OpenWithLauncher(folder, &app, [](bool) {});
    };
    if (parameters.mode == qm::BuilderMode::FormOpen) {
        qm::AlbumForm form(parameters, whenMade);
        form.show();
        form.exec();
        return 0;
    }
    qm::AlbumProgressWindow window(qm::RequestFromParameters(parameters), parameters.pictures, parameters.log,
                                   whenMade);
    window.show();
    window.start();
    window.exec();
    return 0;
}
