// The explorer list on a folder of 10,000 pictures whose thumbnails the
// cache already holds: from showing the folder to the first screen's
// thumbnails all in (goal: within 1 s), on the offscreen platform.
//
// The folder holds 10,000 generated 640 × 480 JPEGs (made once, a few
// minutes the first time); a first pass fills the cache, and each timed run
// shows the folder anew in a list of 900 × 700 pixels.

#include "explorer/ui/exp_img_panel.h"
#include "imaging/codecs/jpeg_encoder.h"
#include "photo_like.h"
#include "thumbs/cache/img_cache_ctrl.h"
#include "thumbs/thumbnail_source.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

using namespace qm;

namespace {

constexpr int kFiles = 10000;

QTemporaryDir &sandbox() {
    static QTemporaryDir dir;
    return dir;
}

// The same 640 × 480 photo under 10,000 names: the cache keeps one thumbnail per file all the same.
QString tenThousandPictures() {
    static const QString folder = [] {
        const QString made = QDir(sandbox().path()).filePath(QStringLiteral("photos"));
        QDir().mkpath(made);
        const QByteArray jpeg = imaging::EncodeJpeg(photoLike(640, 480, 1));
        for (int i = 0; i < kFiles; ++i) {
            QFile out(QDir(made).filePath(QStringLiteral("photo_%1.jpg").arg(i, 5, 10, QLatin1Char('0'))));
            if (out.open(QIODevice::WriteOnly)) out.write(jpeg);
        }
        return made;
    }();
    return folder;
}

// The rows on the list's first screen.
int firstScreen(const explorer_ui::TZekExpImgPanel &list) {
    const QSize grid = list.gridSize();
    const int columns = std::max(1, list.viewport()->width() / grid.width());
    const int rows = std::max(1, (list.viewport()->height() + grid.height() - 1) / grid.height());
    return std::min(kFiles, columns * rows);
}

bool waitForThumbnails(const explorer_ui::TZekExpImgPanel &list, int count) {
    QElapsedTimer waited;
    waited.start();
    while (list.thumbnailsShown() < count) {
        if (waited.elapsed() > 600000) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void BM_ExplorerFirstScreenCached(benchmark::State &state) {
    const QString folder = tenThousandPictures();
    TZekImgCacheCtrl cache;
    cache.CacheDir = QDir(sandbox().path()).filePath(QStringLiteral("cache"));
    QDir().mkpath(cache.CacheDir);
    cache.ThumbWidth = 100;
    ThumbnailSource source;
    source.setCache(&cache, true);
    explorer_ui::TZekExpImgPanel list;
    list.resize(900, 700);
    list.show();
    list.setThumbnailSource(&source);
    list.ShowFolder(folder);  // the cache fills once, all of the folder
    if (!waitForThumbnails(list, kFiles)) state.SkipWithError("the cache did not fill");
    const int screen = firstScreen(list);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        list.ShowFolder(folder);
        if (!waitForThumbnails(list, screen)) state.SkipWithError("the first screen did not arrive");
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    state.counters["first_screen_cells"] = screen;
    list.setThumbnailSource(nullptr);
}
BENCHMARK(BM_ExplorerFirstScreenCached)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
