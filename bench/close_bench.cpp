// Closing the viewer with Esc after paging through a folder of photos: the
// time from the key to the window being gone with every worker ended, while
// the page's drawing pass is still making thumbnails.
//
// Goal: under 0.5 s, also while the pass's next decode waits for decoding
// memory that a slow decode elsewhere holds for three seconds.
//
// Photos: 120 generated 3000 × 2000 JPEGs (quality 90), or the JPEGs of the
// folder named by QM_BENCH_PHOTOS (bench/make-pictures.sh makes 4000 × 3000
// ones). The cache folder is emptied before every run, so the pass decodes.

#include "base/program_environment.h"

#include "app/shell/command_line.h"
#include "app/ui/main_window.h"
#include "imaging/codecs/jpeg_encoder.h"
#include "imaging/pixels/memory_budget.h"
#include "photo_folder.h"
#include "program_copy.h"
#include "thumbs/ui/zek_image_panel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

using namespace qm;

namespace {

constexpr int kPhotos = 120;
constexpr int kPageMoves = 4;

QTemporaryDir &sandbox() {
    static QTemporaryDir dir;
    return dir;
}

QString photoFolder() {
    static const QString folder = MakePhotoFolder(sandbox().path(), kPhotos, QSize(3000, 2000));
    return folder;
}

// The settings and theme of the built program folder, with a cache of its own.
QString programFolder() {
    static const QString folder = CopyProgramFolder(sandbox().path());
    return folder;
}

void serveEvents(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// A decode on another thread holding the whole budget for three seconds, or
// until the window is gone.
class SlowDecodeElsewhere {
public:
    SlowDecodeElsewhere() {
        thread_ = std::thread([this] {
            imaging::DecodeBudgetScope scope;
            imaging::ChargeDecodeMemory(imaging::MemoryBudget());
            std::unique_lock lock(mutex_);
            holding_ = true;
            changed_.notify_all();
            changed_.wait_for(lock, std::chrono::seconds(3), [this] { return done_; });
        });
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return holding_; });
    }
    ~SlowDecodeElsewhere() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool holding_ = false, done_ = false;
    std::thread thread_;
};

void BM_CloseAfterPaging(benchmark::State &state) {
    const bool memoryHeldElsewhere = state.range(0) != 0;
    const QString photos = photoFolder();
    const QString program = programFolder();
    int closedWhileDrawing = 0;
    for (auto _ : state) {
        QDir(program + QStringLiteral("/cache")).removeRecursively();
        auto window = std::make_unique<app::TQuillmereViewerForm>(
            program, shell::ParseCommandLine({photos}, QStringLiteral("/")));
        window->show();
        serveEvents(300);
        for (int move = 0; move < kPageMoves; ++move) {
            QTest::keyClick(window.get(), Qt::Key_Right);
            serveEvents(150);  // a part of the page drawn, the pass still reading
        }
        std::unique_ptr<SlowDecodeElsewhere> elsewhere;
        if (memoryHeldElsewhere) elsewhere = std::make_unique<SlowDecodeElsewhere>();
        serveEvents(20);
        closedWhileDrawing += window->folderPanel() && window->folderPanel()->drawing() ? 1 : 0;
        const auto start = std::chrono::steady_clock::now();
        QTest::keyClick(window.get(), Qt::Key_Escape);
        window.reset();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
    }
    state.counters["closed_while_drawing"] = benchmark::Counter(closedWhileDrawing, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CloseAfterPaging)
    ->ArgName("memory_held_elsewhere")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    qm::SetGuiThread();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
