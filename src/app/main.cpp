// Quillmere Viewer: program entry. Every start is a new process with its
// own main window; the window's creation is the start-up.

#include "app/shell/command_line.h"
#include "app/ui/main_window.h"
#include "imaging/fonts.h"
#include "view/ui/zek_image_area.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QTimer>

#include <cstdio>

namespace {

// Benchmarks time the start to the first painted picture: with
// QUILLMERE_QUIT_AFTER_FIRST_FRAME set, the process reports the shown size and
// ends as soon as the image area has painted a picture once.
class FirstFrameProbe : public QObject {
public:
    explicit FirstFrameProbe(qm::view::TZekImageArea *area) : QObject(area), area_(area) { area->installEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == area_ && event->type() == QEvent::Paint && !area_->DisplayBitmap().isNull() && !seen_) {
            seen_ = true;
            std::printf("first frame %dx%d\n", area_->DisplayBitmap().width(), area_->DisplayBitmap().height());
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);  // after this paint has finished
        }
        return false;
    }

private:
    qm::view::TZekImageArea *area_;
    bool seen_ = false;
};

}  // namespace

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QString());
    qm::imaging::installFontSubstitutions();
    const qm::shell::CommandLine line =
        qm::shell::ParseCommandLine(QApplication::arguments().mid(1), QDir::currentPath());
    qm::app::TQuillmereViewerForm window(QApplication::applicationDirPath(), line);
    if (qEnvironmentVariableIsSet("QUILLMERE_QUIT_AFTER_FIRST_FRAME")) new FirstFrameProbe(window.imageArea());
    window.show();
    return app.exec();
}
