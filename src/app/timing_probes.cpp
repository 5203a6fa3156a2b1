#include "app/timing_probes.h"

#include "thumbs/ui/zek_image_panel.h"
#include "view/ui/zek_image_area.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace qm::app {
namespace {

// Nanoseconds on the wall clock, which the driver script reads too.
long long wallNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

class FirstFrameProbe : public QObject {
public:
    FirstFrameProbe(view::TZekImageArea *area, bool whole) : QObject(area), area_(area), whole_(whole) {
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
    view::TZekImageArea *area_;
    bool whole_;
    bool seen_ = false;
};

// A picture counts as shown at the first paint of the area that has it (the window's title names it by then).
class PagingProbe : public QObject {
public:
    PagingProbe(QWidget *window, view::TZekImageArea *area) : QObject(area), window_(window), area_(area) {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::KeyPress && watched == static_cast<QObject *>(window_->windowHandle())) {
            std::printf("key %lld %d\n", wallNanoseconds(), static_cast<QKeyEvent *>(event)->key());
            std::fflush(stdout);
        } else if (watched == area_ && event->type() == QEvent::Paint && area_->FileName() != lastShown_ &&
                   !area_->DisplayBitmap().isNull()) {
            lastShown_ = area_->FileName();
            // Reported once the paint has been done.
            QTimer::singleShot(0, this, [this, title = window_->windowTitle()] {
                std::printf("shown %lld %s\n", wallNanoseconds(), qPrintable(title));
                std::fflush(stdout);
            });
        }
        return false;
    }

private:
    QWidget *window_;
    view::TZekImageArea *area_;
    QString lastShown_;
};

void quitAfterFirstThumbnailPage(TZekImagePanel *panel) {
    if (!panel) {
        std::fprintf(stderr, "no thumbnail panel: the viewer did not start in the thumbnail mode\n");
        std::_Exit(1);
    }
    QObject::connect(panel, &TZekImagePanel::PageDrawn, panel, [panel] {
        std::printf("thumbnail page %d cells\n", panel->PageItemCount());
        std::fflush(stdout);
        std::_Exit(0);
    });
}

}  // namespace

void InstallTimingProbes(QWidget *window, view::TZekImageArea *area, TZekImagePanel *folderPanel) {
    if (!qgetenv("QUILLMERE_QUIT_AFTER_THUMBNAIL_PAGE").isEmpty()) quitAfterFirstThumbnailPage(folderPanel);
    if (!area) return;
    if (const QByteArray probe = qgetenv("QUILLMERE_QUIT_AFTER_FIRST_FRAME"); !probe.isEmpty())
        new FirstFrameProbe(area, probe == "whole");
    if (!qgetenv("QUILLMERE_PAGING_PROBE").isEmpty()) new PagingProbe(window, area);
}

}  // namespace qm::app
