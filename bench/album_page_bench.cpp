// A page of an album's thumbnail view: opening a 1,000-item album of large
// pictures and reading the twelve cells of one page (their thumbnails
// decoded, their pictures' sizes taken from the picture heads). The pictures
// themselves must not be read.

#include "album/album.h"
#include "album/album_writer.h"
#include "imaging/codecs/jpeg_decoder.h"
#include "stream/picture_info.h"
#include "thumbs/album_page.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "read_counter.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>

using namespace qm;

namespace {

constexpr int kItems = 1000;
constexpr int kPageCells = 12;

QByteArray jpegOf(const QImage &image, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", quality);
    return bytes;
}

// A photo-sized JPEG of about 1.5 MB (noise compresses badly) and its 120-pixel thumbnail.
struct Pictures {
    QByteArray photo;
    QByteArray thumbnail;
    Pictures() {
        QImage image(2048, 1536, QImage::Format_RGB888);
        QRandomGenerator random(7);
        for (int y = 0; y < image.height(); ++y) {
            uchar *row = image.scanLine(y);
            for (int x = 0; x < image.width() * 3; ++x) row[x] = uchar((x / 3 + y) / 8 * 8 + random.bounded(48));
        }
        photo = jpegOf(image, 92);
        thumbnail = jpegOf(image.scaled(120, 90), 90);
    }
};

const QString &albumPath() {
    static QTemporaryDir dir;
    static const QString path = [] {
        const Pictures pictures;
        const QString file = QDir(dir.path()).filePath(QStringLiteral("photos.albm"));
        TQuillmereAlbum album;
        album.AlbumInfo.AlbumName = QStringLiteral("benchmark");
        for (int i = 0; i < kItems; ++i) {
            auto item = std::make_unique<TQuillmereAlbumItem>();
            item->IndexNo = i;
            item->FileName = QStringLiteral("photo_%1.jpg").arg(i);
            item->FileSize = int32_t(pictures.photo.size());
            item->JpgImage.bytes = pictures.photo;  // shared: one copy in memory
            item->ThumbImage.bytes = pictures.thumbnail;
            album.AlbumItems.push_back(std::move(item));
        }
        WriteAlbum(file, album, QByteArray());
        return file;
    }();
    return path;
}

// With QM_BENCH_COLD=1 (as root) every run starts from disk: the page cache is dropped first.
void dropPageCacheWhenAsked() {
    if (qEnvironmentVariableIntValue("QM_BENCH_COLD") != 1) return;
    ::sync();
    QFile drop(QStringLiteral("/proc/sys/vm/drop_caches"));
    if (drop.open(QIODevice::WriteOnly)) drop.write("3");
}

// Opens the album and reads the cells of the page that starts at `first`, as the album panel does.
void BM_AlbumPage(benchmark::State &state) {
    const QString &path = albumPath();
    const int first = int(state.range(0));
    double readBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        dropPageCacheWhenAsked();
        state.ResumeTiming();
        const double before = bytesReadSoFar();
        TQuillmereAlbum album;
        if (album.LoadAlbum(path, false, true) != 0) state.SkipWithError("load failed");
        for (int index = first; index < first + kPageCells; ++index) {
            TQuillmereAlbumItem item;
            int64_t position = 0;
            if (album.ReadAlbumItem(index, item, position, stream::ReadMode::PictureHeads) != 0)
                state.SkipWithError("read failed");
            const QImage thumbnail = imaging::DecodeJpegBytes(item.ThumbImage.bytes);
            const QSize size = stream::jpegSize(item.JpgImage.bytes);
            if (thumbnail.isNull() || size != QSize(2048, 1536)) state.SkipWithError("cell not read");
            benchmark::DoNotOptimize(thumbnail.constBits());
        }
        readBytes += bytesReadSoFar() - before;
    }
    state.counters["read_MB"] = benchmark::Counter(readBytes / 1048576.0, benchmark::Counter::kAvgIterations);
    state.counters["album_MB"] = QFileInfo(path).size() / 1048576.0;
}
// The first page, one in the middle and the last (the furthest to locate).
BENCHMARK(BM_AlbumPage)->Arg(0)->Arg(500)->Arg(kItems - kPageCells)->Unit(benchmark::kMillisecond);

// The last page once the album panel's background walk has located every
// item (it starts when the album opens): only that page is read.
void BM_AlbumLastPageAfterLocating(benchmark::State &state) {
    const QString &path = albumPath();
    std::vector<int64_t> positions;
    {
        TQuillmereAlbum walker;
        std::atomic<bool> cancel{false};
        if (walker.LoadAlbum(path, false, true) != 0 || !walker.LocateItems(kItems - 1, cancel))
            state.SkipWithError("locating failed");
        positions = walker.itemPositions();
    }
    double readBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        dropPageCacheWhenAsked();
        TQuillmereAlbum album;
        if (album.LoadAlbum(path, false, true) != 0) state.SkipWithError("load failed");
        album.AdoptItemPositions(positions);
        state.ResumeTiming();
        const double before = bytesReadSoFar();
        for (int index = kItems - kPageCells; index < kItems; ++index) {
            TQuillmereAlbumItem item;
            int64_t position = 0;
            if (album.ReadAlbumItem(index, item, position, stream::ReadMode::PictureHeads) != 0)
                state.SkipWithError("read failed");
            const QImage thumbnail = imaging::DecodeJpegBytes(item.ThumbImage.bytes);
            benchmark::DoNotOptimize(thumbnail.constBits());
        }
        readBytes += bytesReadSoFar() - before;
    }
    state.counters["read_MB"] = benchmark::Counter(readBytes / 1048576.0, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AlbumLastPageAfterLocating)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
