// Resampling and filters on a 12-megapixel 24-bit picture; the goal is at
// least 100 megapixels per second on one core for each.

#include "imaging/pixels/bitmap.h"
#include "imaging/image_effect.h"
#include "imaging/resize.h"

#include <random>

#include <benchmark/benchmark.h>

using namespace qm::imaging;

namespace {

const QImage &picture() {
    static const QImage image = [] {
        QImage p(4000, 3000, kFormat24);
        std::mt19937 rng(7);
        for (int y = 0; y < p.height(); ++y) {
            uchar *row = p.scanLine(y);
            for (int x = 0; x < p.width() * 3; ++x) row[x] = static_cast<uchar>((x / 3 + y + (rng() & 31)) & 0xFF);
        }
        return p;
    }();
    return image;
}

template <class Op>
void run(benchmark::State &state, Op op) {
    for (auto _ : state) {
        state.PauseTiming();
        QImage image = picture().copy();
        state.ResumeTiming();
        op(image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["MPix/s"] = benchmark::Counter(12.0 * state.iterations(), benchmark::Counter::kIsRate);
}

template <class Op>
void effect(benchmark::State &state, Op op) {
    run(state, [&](QImage &image) {
        TZekImageEffect e;
        e.TargetBitmap = &image;
        op(e);
    });
}

void BM_ShrinkToThumbnail(benchmark::State &s) { run(s, [](QImage &i) { ResizeBitmap(i, 1600, 1200); }); }
void BM_Enlarge(benchmark::State &s) {
    run(s, [](QImage &i) {
        i = i.copy(0, 0, 2000, 1500);
        ResizeBitmap(i, 4000, 3000);
    });
}
void BM_Sepia(benchmark::State &s) { effect(s, [](auto &e) { e.Sepia(30); }); }
void BM_Mosaic(benchmark::State &s) { effect(s, [](auto &e) { e.Mosaic(10, 10); }); }
void BM_Monochrome(benchmark::State &s) { effect(s, [](auto &e) { e.Monochrome(); }); }
void BM_Negative(benchmark::State &s) { effect(s, [](auto &e) { e.Negative(); }); }
void BM_Blur7(benchmark::State &s) { effect(s, [](auto &e) { e.Blur(7); }); }
void BM_Giza(benchmark::State &s) { effect(s, [](auto &e) { e.GizaMosaic(3); }); }
void BM_Bright(benchmark::State &s) { effect(s, [](auto &e) { e.Bright(30); }); }
void BM_ScaleBrightness(benchmark::State &s) { effect(s, [](auto &e) { e.ScaleBrightness(1.2); }); }
void BM_Mirror(benchmark::State &s) { effect(s, [](auto &e) { e.Mirror(); }); }
void BM_Flip(benchmark::State &s) { effect(s, [](auto &e) { e.FlipTopBottom(); }); }
void BM_RotateRight(benchmark::State &s) { effect(s, [](auto &e) { e.RotateRight(); }); }

}  // namespace

BENCHMARK(BM_ShrinkToThumbnail)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Enlarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sepia)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mosaic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Monochrome)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Negative)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Blur7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Giza)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bright)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaleBrightness)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mirror)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Flip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RotateRight)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
