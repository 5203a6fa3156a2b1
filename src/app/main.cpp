// Quillmere Viewer: program entry. Every start is a new process with its
// own main window; the window's creation is the start-up.

#include "app/shell/command_line.h"
#include "app/ui/main_window.h"
#include "imaging/fonts.h"

#include <QApplication>
#include <QDir>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QString());
    qm::imaging::installFontSubstitutions();
    const qm::shell::CommandLine line =
        qm::shell::ParseCommandLine(QApplication::arguments().mid(1), QDir::currentPath());
    qm::app::TQuillmereViewerForm window(QApplication::applicationDirPath(), line);
    window.show();
    return app.exec();
}
