// A MAG picture through the plug-in helper against the in-process call it
// replaced: dlopen'ed mag.spi, GetPicture, the bitmap checked and converted
// here. The helper is started and has loaded the plug-in before timing, so
// the figures compare a warm helper's round trips, memfd and copies with
// the plain call. The helper's own processor time per picture is reported as
// "helper_cpu_us": on a busy machine the wall time also holds the waits for
// the helper to be scheduled.

#include "imaging/mag_test_encoder.h"
#include "imaging/plugins/susie_host.h"
#include "quillmere_spi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

using namespace qm;

namespace {

// The MAG pictures of the benchmark by colour count and size, written once.
QString picture(int colors, int width, int height) {
    static QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("p%1_%2x%3.mag").arg(colors).arg(width).arg(height));
    if (!QFileInfo::exists(path)) {
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(test::encodeMag(test::patternPicture(colors, 0, width, height, 2)).file);
    }
    return path;
}

// This process's helper child, found through /proc; -1 when there is none.
pid_t helperPid() {
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (!number) continue;
        std::ifstream stat("/proc/" + entry.toStdString() + "/stat");
        std::string line;
        std::getline(stat, line);
        const size_t close = line.rfind(')');
        if (close == std::string::npos || line.find("quillmere-spi") == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 2));
        char state;
        pid_t parent = 0;
        rest >> state >> parent;
        if (parent == getpid()) return pid;
    }
    return -1;
}

// Nanoseconds the process has run, from the scheduler's own count.
double cpuNanoseconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
    double ns = 0;
    in >> ns;
    return ns;
}

void MagInProcess(benchmark::State &state) {
    void *handle = dlopen(QM_MAG_SPI_PATH, RTLD_NOW | RTLD_LOCAL);
    if (!handle) return state.SkipWithError("cannot load mag.spi");
    const auto getPicture = reinterpret_cast<SpiGetPictureFn>(dlsym(handle, "GetPicture"));
    const auto spiFree = reinterpret_cast<SpiFreeFn>(dlsym(handle, "SpiFree"));
    const auto blockSize = reinterpret_cast<SpiBlockSizeFn>(dlsym(handle, "SpiBlockSize"));
    const QByteArray file = QFile::encodeName(
        picture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), static_cast<int>(state.range(2))));
    for (auto _ : state) {
        void *info = nullptr;
        void *bits = nullptr;
        QImage image;
        if (getPicture(file.constData(), 0, SPI_INPUT_FILE, &info, &bits, nullptr, 0) != SPI_OK ||
            !imaging::ConvertPluginBitmap(info, blockSize(info), bits, blockSize(bits), image))
            state.SkipWithError("decode failed");
        spiFree(info);
        spiFree(bits);
        benchmark::DoNotOptimize(image);
    }
    dlclose(handle);
}

void MagThroughHelper(benchmark::State &state) {
    imaging::SusiePluginHost host{QStringLiteral(QM_PROGRAM_DIR)};
    if (!host.loadFile(QStringLiteral(QM_MAG_SPI_PATH))) return state.SkipWithError("cannot load mag.spi");
    const QString file =
        picture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
    QImage image;
    host.decode(file, image);  // the helper is running from here on
    const pid_t helper = helperPid();
    const double before = cpuNanoseconds(helper);
    for (auto _ : state) {
        if (!host.decode(file, image)) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(image);
    }
    state.counters["helper_cpu_us"] =
        benchmark::Counter((cpuNanoseconds(helper) - before) / 1000.0 / state.iterations());
}

// Colours, width, height: a classic 16-colour screen and a larger 256-colour picture.
void Sizes(benchmark::internal::Benchmark *b) {
    b->Args({16, 640, 400})->Args({256, 1024, 768})->Unit(benchmark::kMicrosecond);
}

BENCHMARK(MagInProcess)->Apply(Sizes);
BENCHMARK(MagThroughHelper)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
