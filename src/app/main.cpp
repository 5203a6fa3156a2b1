// Quillmere Viewer: program entry. Every start is a new process with its
// own main window; the window's creation is the start-up.

#include "album/album_cover.h"
#include "app/shell/command_line.h"
#include "app/timing_probes.h"
#include "app/ui/japanese_texts.h"
#include "app/ui/main_window.h"
#include "base/program_environment.h"
#include "controls/ui/visible_focus.h"
#include "imaging/fonts.h"

#include <QApplication>
#include <QDir>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    qm::SetGuiThread();
    qm::SetModuleFolder(QApplication::applicationDirPath() + QStringLiteral("/lib"));
    qm::RegisterAlbumCovers();
    QApplication::setApplicationDisplayName(QString());
    qm::app::InstallJapaneseQtTexts(app);
    qm::controls::MarkFocusInDialogs();
    qm::imaging::installFontSubstitutions();
    const qm::shell::CommandLine line =
        qm::shell::ParseCommandLine(QApplication::arguments().mid(1), QDir::currentPath());
    qm::app::TQuillmereViewerForm window(QApplication::applicationDirPath(), line);
    qm::app::InstallTimingProbes(&window, window.imageArea(), window.folderPanel());
    window.show();
    return app.exec();
}
