// Opening a large album and reading its last item: the item must be found
// by passing over the earlier items' pictures, not reading them.

#include "album/album.h"
#include "album/album_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "read_counter.h"

#include <benchmark/benchmark.h>

using namespace qm;

namespace {

constexpr int kItems = 1000;

// A synthetic album: each item carries 60 KB of picture data and a 3 KB thumbnail.
const QString &albumPath() {
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = QDir(dir.path()).filePath(QStringLiteral("large.albm"));
        TQuillmereAlbum album;
        album.AlbumInfo.AlbumName = QStringLiteral("benchmark");
        for (int i = 0; i < kItems; ++i) {
            auto item = std::make_unique<TQuillmereAlbumItem>();
            item->IndexNo = i;
            item->FileName = QStringLiteral("picture_%1.jpg").arg(i);
            item->JpgImage.bytes = QByteArray(60 * 1024, static_cast<char>(i));
            item->ThumbImage.bytes = QByteArray(3 * 1024, static_cast<char>(i));
            album.AlbumItems.push_back(std::move(item));
        }
        WriteAlbum(file, album, QByteArray());
        return file;
    }();
    return path;
}

void BM_OpenAlbumAndReadLastItem(benchmark::State &state) {
    const QString &path = albumPath();
    double readBytes = 0;
    for (auto _ : state) {
        const double before = bytesReadSoFar();
        TQuillmereAlbum album;
        if (album.LoadAlbum(path, false, true) != 0) state.SkipWithError("load failed");
        TQuillmereAlbumItem item;
        int64_t position = 0;
        if (album.ReadAlbumItem(kItems - 1, item, position) != 0) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(item.JpgImage.bytes.size());
        readBytes += bytesReadSoFar() - before;
    }
    // What opening and locating cost per preceding item (the last item's own
    // 63 KB and the header included).
    state.counters["read_KB_per_preceding_item"] =
        benchmark::Counter(readBytes / 1024.0 / (kItems - 1), benchmark::Counter::kAvgIterations);
    state.counters["album_MB"] = QFileInfo(path).size() / 1048576.0;
}
BENCHMARK(BM_OpenAlbumAndReadLastItem)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
