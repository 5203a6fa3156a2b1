// Resampling and filters on a 12-megapixel 24-bit picture; the goal is at
// least 100 megapixels per second on one core for each. Also the fitted
// shrink of a 24-megapixel photo into 1600 x 1200, whole and row by row as
// the loader streams it (from the full size and from the half size a JPEG
// decoder scales to first), on each of the area shrink's paths.

#include "imaging/image_effect.h"
#include "imaging/pixels/bitmap.h"
#include "imaging/resize.h"
#include "imaging/resize_area.h"

#include <random>

#include <benchmark/benchmark.h>

using namespace qm::imaging;

namespace {

QImage grainyRamp(int width, int height) {
    QImage p(width, height, kFormat24);
    std::mt19937 rng(7);
    for (int y = 0; y < p.height(); ++y) {
        uchar *row = p.scanLine(y);
        for (int x = 0; x < p.width() * 3; ++x) row[x] = static_cast<uchar>((x / 3 + y + (rng() & 31)) & 0xFF);
    }
    return p;
}

const QImage &picture() {
    static const QImage image = grainyRamp(4000, 3000);
    return image;
}

const QImage &photo24() {
    static const QImage image = grainyRamp(6000, 4000);
    return image;
}

const QImage &photo24Half() {
    static const QImage image = grainyRamp(3000, 2000);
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

void BM_ShrinkToThumbnail(benchmark::State &s) {
    run(s, [](QImage &i) { ResizeBitmap(i, 1600, 1200); });
}
void BM_Enlarge(benchmark::State &s) {
    run(s, [](QImage &i) {
        i = i.copy(0, 0, 2000, 1500);
        ResizeBitmap(i, 4000, 3000);
    });
}
// Runs `body` on the area shrink's path given by the benchmark's argument
// (0 scalar, 1 SSE2, 2 AVX2), then puts back the path it found.
template <class Body>
void onPath(benchmark::State &state, Body body) {
    const auto path = static_cast<area::Path>(state.range(0));
    if (!area::PathAvailable(path)) {
        state.SkipWithError("this processor lacks the path");
        return;
    }
    const area::Path before = area::CurrentPath();
    area::SetPath(path);
    body();
    area::SetPath(before);
}

void countSourcePixels(benchmark::State &state, const QImage &source) {
    state.counters["MPix/s"] = benchmark::Counter(
        source.width() * double(source.height()) / 1e6 * double(state.iterations()), benchmark::Counter::kIsRate);
}

// A 6000 x 4000 picture fitted into 1600 x 1200 is 1600 x 1066.
const QSize kFitted = FitInBox(6000, 4000, 1600, 1200);

void fitted(benchmark::State &state, const QImage &source) {
    onPath(state, [&] {
        for (auto _ : state) {
            QImage image = source;  // shared: the resampler reads it and makes a new picture
            ResizeBitmap(image, kFitted.width(), kFitted.height());
            benchmark::DoNotOptimize(image.constBits());
        }
        countSourcePixels(state, source);
    });
}

// From the full-size rows, or from the half-size rows of a decoder that scaled first.
void streamed(benchmark::State &state, const QImage &source) {
    onPath(state, [&] {
        for (auto _ : state) {
            RowStreamShrinker shrinker(source.width(), source.height(), kFitted.width(), kFitted.height());
            for (int y = 0; y < source.height(); ++y) shrinker.push(source.constScanLine(y));
            benchmark::DoNotOptimize(shrinker.result().constBits());
        }
        countSourcePixels(state, source);
    });
}

void BM_ShrinkFit24MP(benchmark::State &s) {
    fitted(s, photo24());
}
void BM_RowStreamFit24MP(benchmark::State &s) {
    streamed(s, photo24());
}
void BM_RowStreamFit24MPHalf(benchmark::State &s) {
    streamed(s, photo24Half());
}
void BM_Sepia(benchmark::State &s) {
    effect(s, [](auto &e) { e.Sepia(30); });
}
void BM_Mosaic(benchmark::State &s) {
    effect(s, [](auto &e) { e.Mosaic(10, 10); });
}
void BM_Monochrome(benchmark::State &s) {
    effect(s, [](auto &e) { e.Monochrome(); });
}
void BM_Negative(benchmark::State &s) {
    effect(s, [](auto &e) { e.Negative(); });
}
void BM_Blur7(benchmark::State &s) {
    effect(s, [](auto &e) { e.Blur(7); });
}
void BM_Giza(benchmark::State &s) {
    effect(s, [](auto &e) { e.GizaMosaic(3); });
}
void BM_Bright(benchmark::State &s) {
    effect(s, [](auto &e) { e.Bright(30); });
}
void BM_ScaleBrightness(benchmark::State &s) {
    effect(s, [](auto &e) { e.ScaleBrightness(1.2); });
}
void BM_Mirror(benchmark::State &s) {
    effect(s, [](auto &e) { e.Mirror(); });
}
void BM_Flip(benchmark::State &s) {
    effect(s, [](auto &e) { e.FlipTopBottom(); });
}
void BM_RotateRight(benchmark::State &s) {
    effect(s, [](auto &e) { e.RotateRight(); });
}

}  // namespace

BENCHMARK(BM_ShrinkToThumbnail)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Enlarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShrinkFit24MP)->ArgName("path")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RowStreamFit24MP)->ArgName("path")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RowStreamFit24MPHalf)->ArgName("path")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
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
