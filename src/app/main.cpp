// Quillmere Viewer: program entry. Every start is a new process with its
// own main window; the window's creation is the start-up.

#include "album/album_cover.h"
#include "app/shell/command_line.h"
#include "app/ui/japanese_texts.h"
#include "app/ui/main_window.h"
#include "base/program_environment.h"
#include "imaging/fonts.h"
#include "thumbs/ui/zek_image_panel.h"
#include "view/ui/zek_image_area.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

// Benchmarks time the start to the first painted picture: with
// QUILLMERE_QUIT_AFTER_FIRST_FRAME=1 the process reports the shown size and
// ends as soon as the image area has painted a picture once; with "whole" it
// ends once the whole picture (not a quick copy) has been painted.
class FirstFrameProbe : public QObject {
public:
    FirstFrameProbe(qm::view::TZekImageArea *area, bool whole) : QObject(area), area_(area), whole_(whole) {
        area->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched != area_ || event->type() != QEvent::Paint || seen_ || area_->DisplayBitmap().isNull() ||
            (whole_ && area_->ShowsQuickCopy()))
            return false;
        seen_ = true;
        std::printf("first frame %dx%d\n", area_->DisplayBitmap().width(), area_->DisplayBitmap().height());
        std::fflush(stdout);
        // After this paint has finished; the first frame ends the process at once, before the
        // whole picture that follows a quick copy is loaded.
        QTimer::singleShot(0, qApp, [whole = whole_] {
            if (whole)
                QCoreApplication::quit();
            else
                std::_Exit(0);
        });
        return false;
    }

private:
    qm::view::TZekImageArea *area_;
    bool whole_;
    bool seen_ = false;
};

// With QUILLMERE_QUIT_AFTER_THUMBNAIL_PAGE=1 the process reports how many cells
// the folder panel's page holds and ends once its first page is wholly drawn.
void quitAfterFirstThumbnailPage(qm::TZekImagePanel *panel) {
    if (!panel) {
        std::fprintf(stderr, "no thumbnail panel: the viewer did not start in the thumbnail mode\n");
        std::_Exit(1);
    }
    QObject::connect(panel, &qm::TZekImagePanel::PageDrawn, panel, [panel] {
        std::printf("thumbnail page %d cells\n", panel->PageItemCount());
        std::fflush(stdout);
        std::_Exit(0);
    });
}

}  // namespace

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    qm::SetGuiThread();
    qm::SetModuleFolder(QApplication::applicationDirPath() + QStringLiteral("/lib"));
    qm::RegisterAlbumCovers();
    QApplication::setApplicationDisplayName(QString());
    qm::app::InstallJapaneseQtTexts(app);
    qm::imaging::installFontSubstitutions();
    const qm::shell::CommandLine line =
        qm::shell::ParseCommandLine(QApplication::arguments().mid(1), QDir::currentPath());
    qm::app::TQuillmereViewerForm window(QApplication::applicationDirPath(), line);
    if (const QByteArray probe = qgetenv("QUILLMERE_QUIT_AFTER_FIRST_FRAME"); !probe.isEmpty())
        new FirstFrameProbe(window.imageArea(), probe == "whole");
    if (!qgetenv("QUILLMERE_QUIT_AFTER_THUMBNAIL_PAGE").isEmpty()) quitAfterFirstThumbnailPage(window.folderPanel());
    window.show();
    return app.exec();
}
