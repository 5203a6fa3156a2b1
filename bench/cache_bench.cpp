// The thumbnail cache as the thumbnail panel uses it: one controller asked
// cell by cell, the batch written after every page of 48.
//
// Goals: a second visit of a folder of 1,000 photos fills a page at least
// 20 times faster than the first visit; a cached folder of 10,000 pictures
// costs per thumbnail within 1.5 times a folder of 100; building the cache
// of 10,000 pictures costs per picture within 1.2 times that of 100.
//
// Photos: 1,000 generated 1280 × 960 JPEGs (quality 90), or the JPEGs of
// the folder named by QM_BENCH_PHOTOS (bench/make-pictures.sh makes
// 4000 × 3000 ones). The 100 and 10,000 folders hold 160 × 120 JPEGs.

#include "imaging/codecs/jpeg_encoder.h"
#include "imaging/img_util.h"
#include "photo_like.h"
#include "thumbs/cache/img_cache_ctrl.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>

using namespace qm;

namespace {

constexpr int kPage = 48;
constexpr int kThumbWidth = 100;

QTemporaryDir &sandbox() {
    static QTemporaryDir dir;
    return dir;
}

QStringList picturesIn(const QString &folder) {
    QStringList files;
    for (const QFileInfo &info : QDir(folder).entryInfoList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name))
        files.append(info.filePath());
    return files;
}

QString makeFolder(const QString &name, int count, int width, int height) {
    const QString folder = QDir(sandbox().path()).filePath(name);
    QDir().mkpath(folder);
    for (int i = 0; i < count; ++i) {
        QFile out(QDir(folder).filePath(QStringLiteral("photo_%1.jpg").arg(i, 5, 10, QLatin1Char('0'))));
        if (out.open(QIODevice::WriteOnly)) out.write(imaging::EncodeJpeg(photoLike(width, height, unsigned(i))));
    }
    return folder;
}

const QStringList &photos() {
    static const QStringList files = [] {
        const QString given = qEnvironmentVariable("QM_BENCH_PHOTOS");
        return picturesIn(given.isEmpty() ? makeFolder(QStringLiteral("photos"), 1000, 1280, 960) : given);
    }();
    return files;
}

const QStringList &smallPictures(int count) {
    static std::map<int, QStringList> folders;
    auto &files = folders[count];
    if (files.isEmpty()) files = picturesIn(makeFolder(QStringLiteral("small_%1").arg(count), count, 160, 120));
    return files;
}

QString cacheDir(const QString &name) {
    const QString dir = QDir(sandbox().path()).filePath(QStringLiteral("cache_") + name);
    QDir().mkpath(dir);
    return dir;
}

void clearFolder(const QString &dir) {
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
}

// One visit as the panel makes it: a controller of its own (it finds its
// cache file again), every picture of [begin, end), a write after each page.
void visit(const QStringList &pictures, qsizetype begin, qsizetype end, const QString &cache) {
    imaging::TImgUtil loader;
    TZekImgCacheCtrl ctrl;
    ctrl.CacheDir = cache;
    ctrl.ImgUtil = &loader;
    ctrl.ThumbWidth = kThumbWidth;
    ctrl.ScanCacheFiles();
    for (qsizetype i = begin; i < end; ++i) {
        QImage thumbnail;
        TZekImgCacheInfo info;
        ctrl.GetThumbnail(thumbnail, pictures[i], info, kThumbWidth);
        benchmark::DoNotOptimize(thumbnail.constBits());
        if ((i - begin + 1) % kPage == 0) ctrl.Flush();
    }
    ctrl.Flush();
}

void perPicture(benchmark::State &state, qsizetype pictures) {
    state.counters["per_picture"] = benchmark::Counter(
        double(pictures), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_FirstVisitPage(benchmark::State &state) {
    const QStringList &files = photos();
    const QString cache = cacheDir(QStringLiteral("first"));
    for (auto _ : state) {
        state.PauseTiming();
        clearFolder(cache);
        state.ResumeTiming();
        visit(files, 0, kPage, cache);
    }
    perPicture(state, kPage);
}
BENCHMARK(BM_FirstVisitPage)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SecondVisitPage(benchmark::State &state) {
    const QStringList &files = photos();
    const QString cache = cacheDir(QStringLiteral("second"));
    static const bool built = (clearFolder(cache), visit(files, 0, files.size(), cache), true);
    benchmark::DoNotOptimize(built);
    for (auto _ : state) visit(files, 0, kPage, cache);
    perPicture(state, kPage);
}
BENCHMARK(BM_SecondVisitPage)->Unit(benchmark::kMillisecond);

// Every picture of a folder whose cache is complete.
void BM_CachedFolder(benchmark::State &state) {
    const QStringList &files = smallPictures(int(state.range(0)));
    const QString cache = cacheDir(QStringLiteral("cached_%1").arg(files.size()));
    clearFolder(cache);
    visit(files, 0, files.size(), cache);
    for (auto _ : state) visit(files, 0, files.size(), cache);
    perPicture(state, files.size());
}
BENCHMARK(BM_CachedFolder)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Every picture of a folder without a cache file.
void BM_BuildCache(benchmark::State &state) {
    const QStringList &files = smallPictures(int(state.range(0)));
    const QString cache = cacheDir(QStringLiteral("build_%1").arg(files.size()));
    for (auto _ : state) {
        state.PauseTiming();
        clearFolder(cache);
        state.ResumeTiming();
        visit(files, 0, files.size(), cache);
    }
    perPicture(state, files.size());
}
BENCHMARK(BM_BuildCache)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
