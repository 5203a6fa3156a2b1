// A timed slide show of 24-megapixel JPEGs, fitted to the screen: the time
// from the timer's tick to the next picture painted, after the pause in
// which the show decodes that picture ahead; and the process's memory.
//
// Goals: median ≤ 20 ms; while fitted, the memory beyond the window stays
// below three decoded screen-size pictures (counters `rss_mb` against
// `three_screens_mb`, both measured after the show began).
//
// Photos: 6 generated 6000 × 4000 JPEGs, or the JPEGs of the folder named by
// QM_BENCH_PHOTOS. The screen is the offscreen platform's, or the X screen
// with QT_QPA_PLATFORM=xcb.

#include "base/program_environment.h"

#include "imaging/codecs/jpeg_encoder.h"
#include "photo_folder.h"
#include "slideshow/ui/full_screen_form.h"
#include "view/ui/zek_image_area.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <vector>

using namespace qm;

namespace {

constexpr int kPhotos = 6;

QTemporaryDir &sandbox() {
    static QTemporaryDir dir;
    return dir;
}

QString photoFolder() {
    static const QString folder = MakePhotoFolder(sandbox().path(), kPhotos, QSize(6000, 4000));
    return folder;
}

// The timer, ticked by the benchmark.
class HandTicker final : public slideshow::SlideTicker {
public:
    explicit HandTicker(std::function<void()> *tick) : tick_(tick) {}
    void start(int, std::function<void()> tick) override { *tick_ = std::move(tick); }
    void stop() override { *tick_ = nullptr; }
    bool running() const override { return bool(*tick_); }

private:
    std::function<void()> *tick_;
};

double residentMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BM_TickToPaint(benchmark::State &state) {
    std::function<void()> tick;
    slideshow::SlideShowSetup setup;
    setup.FolderName = photoFolder();
    setup.Stretch = true;
    setup.SlideMethod = QStringLiteral("auto");
    setup.SlideTime = 1;
    slideshow::FullScreenServices services;
    services.ticker = [&tick] { return std::make_unique<HandTicker>(&tick); };
    const double before = residentMb();
    slideshow::TFrmFullScreenEx show(setup, services);
    show.Begin(QGuiApplication::primaryScreen());
    show.show();
    view::TZekImageArea *area = show.imageArea();
    area->WaitUntilShown();
    area->repaint();
    double peak = 0;
    std::vector<double> ticks;
    for (auto _ : state) {
        // The pause: the next picture is decoded ahead meanwhile.
        QTest::qWaitFor([&] { return area->NeighboursReady() == 2; }, 10000);
        peak = std::max(peak, residentMb());
        const auto start = std::chrono::steady_clock::now();
        tick();
        area->WaitUntilShown();
        area->repaint();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        ticks.push_back(took.count() * 1000);
    }
    std::sort(ticks.begin(), ticks.end());
    state.counters["median_ms"] = ticks.empty() ? 0 : ticks[ticks.size() / 2];
    const QSize screen = show.size();
    state.counters["screen_w"] = screen.width();
    state.counters["screen_h"] = screen.height();
    state.counters["rss_mb"] = peak - before;
    state.counters["three_screens_mb"] = 3.0 * screen.width() * screen.height() * 4 / (1024.0 * 1024.0);
}
BENCHMARK(BM_TickToPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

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
