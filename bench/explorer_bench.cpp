// The explorer's workers: how long a new selection waits for the
// folder-size worker to stop (goal ≤ 50 ms), and the picture-information
// worker's load time against the loader's own decode of the same photo.
//
// The folder: 300 subfolders of 100 empty files each (made once), or the
// folder QM_BENCH_FOLDER names. The photo: a generated 6000 × 4000 JPEG.

#include "explorer/folder_size.h"
#include "explorer/image_info.h"
#include "imaging/codecs/jpeg_encoder.h"
#include "imaging/picture_load.h"
#include "photo_like.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace qm;

namespace {

QTemporaryDir &sandbox() {
    static QTemporaryDir dir;
    return dir;
}

QString bigFolder() {
    static const QString folder = [] {
        const QString given = qEnvironmentVariable("QM_BENCH_FOLDER");
        if (!given.isEmpty()) return given;
        const QString made = QDir(sandbox().path()).filePath(QStringLiteral("tree"));
        for (int d = 0; d < 300; ++d) {
            const QString sub = QDir(made).filePath(QStringLiteral("folder_%1").arg(d));
            QDir().mkpath(sub);
            for (int f = 0; f < 100; ++f)
                QFile(QDir(sub).filePath(QStringLiteral("f%1").arg(f))).open(QIODevice::WriteOnly);
        }
        return made;
    }();
    return folder;
}

QString photo() {
    static const QString path = [] {
        const QString file = QDir(sandbox().path()).filePath(QStringLiteral("photo.jpg"));
        QFile out(file);
        if (out.open(QIODevice::WriteOnly)) out.write(imaging::EncodeJpeg(photoLike(6000, 4000, 1)));
        return file;
    }();
    return path;
}

// A worker running for a while (its progress steps served as the window would), then a new selection.
void BM_FolderSizeStop(benchmark::State &state) {
    const QString folder = bigFolder();
    QObject context;
    for (auto _ : state) {
        explorer::TGetFolderSizeThread worker(&context, folder, [](const QString &) {});
        worker.start();
        QElapsedTimer running;
        running.start();
        while (running.elapsed() < 10) QCoreApplication::processEvents();
        const auto begin = std::chrono::steady_clock::now();
        worker.stop();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
        state.SetIterationTime(took.count());
    }
}
BENCHMARK(BM_FolderSizeStop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_ImageInfoLoad(benchmark::State &state) {
    const QString path = photo();
    const int64_t size = QFileInfo(path).size();
    for (auto _ : state) benchmark::DoNotOptimize(explorer::ComputeImageInfo(path, size, QString(), {}));
}
BENCHMARK(BM_ImageInfoLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LoaderDecode(benchmark::State &state) {
    const QString path = photo();
    imaging::LoadRequest request;
    for (auto _ : state) benchmark::DoNotOptimize(imaging::Load(path, request));
}
BENCHMARK(BM_LoaderDecode)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
