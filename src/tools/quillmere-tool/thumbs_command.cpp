// thumbs: thumbnails of every picture of a folder, as the thumbnail views make them.

#include "tool_io.h"

#include "base/atomic_file_writer.h"
#include "base/file_kinds.h"
#include "base/name_order.h"
#include "imaging/codecs/jpeg_encoder.h"
#include "imaging/img_util.h"
#include "imaging/zek_img_load.h"
#include "thumbs/cache/img_cache_ctrl.h"
#include "tool_loader.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>

#include <atomic>
#include <thread>
#include <vector>

namespace qm::tool {
using namespace imaging;

namespace {

// Also sets how often the cached run flushes: 100 pictures make pages of 48, 48 and 4.
constexpr int kPageSize = 48;  // the thumbnail panel's cells per page

// One job, shared by reference between all workers of runDirect. The list, size and folder are
// filled in before the run starts and only read during it; failed is atomic because several
// threads may raise it at once.
struct Run {
    QStringList pictures;
    int size = 0;
    QString outDir;
    std::atomic<int> failed{0};

    // Does nothing without --out, so a run can serve for timing alone. The extension is added to
    // the full file name, a.png becoming a.png.jpg, which keeps the thumbnails of a.png and a.bmp
    // apart.
    void save(const QString &picture, const QImage &thumbnail) {
        if (outDir.isEmpty()) return;
        const QString target = QDir(outDir).filePath(QFileInfo(picture).fileName() + QStringLiteral(".jpg"));
        const QByteArray bytes = imaging::EncodeJpeg(thumbnail);
        if (bytes.isEmpty() || !WriteFileAtomically(target, bytes)) ++failed;
    }
};

// The test for 0 avoids dividing zero by zero when the folder holds no pictures. Two seconds for
// 50 pictures give 40 ms each.
QJsonObject timing(qsizetype count, double seconds) {
    return {{QStringLiteral("count"), count},
            {QStringLiteral("seconds"), seconds},
            {QStringLiteral("msPerPicture"), count == 0 ? 0.0 : seconds * 1000 / count}};
}

// Each worker has its own loader; pictures are handed out one at a time.
QJsonObject runDirect(Run &run, int jobs) {
    QElapsedTimer timer;
    timer.start();
    std::atomic<qsizetype> next{0};
    auto work = [&] {
        ToolLoader tool;
        TImgUtil &loader = tool.util;
        loader.GetType = igtPreview;
        // The atomic increment gives each index to exactly one worker, and a slow picture holds up
        // only the worker that has it. Every worker takes one index past the end before stopping,
        // so 3 pictures and 2 workers leave the counter at 5.
        for (qsizetype i = next++; i < run.pictures.size(); i = next++) {
            if (loader.LoadFile(run.pictures[i], run.size, run.size) != 0) ++run.failed;
            run.save(run.pictures[i], loader.Bitmap);
        }
    };
    std::vector<std::thread> workers;
    // Starts at 1 because the calling thread works too: 4 jobs start 3 threads, and 1 job starts
    // none.
    for (int j = 1; j < jobs; ++j) workers.emplace_back(work);
    work();
    // The workers use next and run by reference, so they must all have ended before this function
    // returns; the time is read only after that as well.
    for (std::thread &t : workers) t.join();
    return timing(run.pictures.size(), timer.nsecsElapsed() / 1e9);
}

// One controller asked cell by cell, the batch written after every page.
QJsonObject runCached(Run &run, const QString &cacheDir) {
    ToolLoader tool;
    QElapsedTimer timer;
    timer.start();
    TZekImgCacheCtrl ctrl;
    ctrl.CacheDir = cacheDir;
    // The controller borrows the loader by pointer. The tool is declared before ctrl and therefore
    // destroyed after it.
    ctrl.ImgUtil = &tool.util;
    ctrl.SusieExts = &ToolPlugins::instance().exts;
    ctrl.ThumbWidth = run.size;
    // A cache that cannot be written is only noted on stderr. This callback leaves the failed
    // count alone, as the thumbnails themselves may still be fine.
    ctrl.OnCacheWriteFailed = [](const QString &folder, const QString &reason) {
        note(QStringLiteral("the thumbnails of %1 are not kept in the cache: %2").arg(folder, reason));
    };
    ctrl.ScanCacheFiles();
    QJsonArray pageMs;
    qint64 pageStart = timer.nsecsElapsed();
    for (qsizetype i = 0; i < run.pictures.size(); ++i) {
        QImage thumbnail;
        TZekImgCacheInfo info;
        if (!ctrl.GetThumbnail(thumbnail, run.pictures[i], info, run.size)) ++run.failed;
        run.save(run.pictures[i], thumbnail);
        // True at each full page and at the last picture, so a short final page is flushed and
        // timed too: with 100 pictures at i = 47, 95 and 99.
        if ((i + 1) % kPageSize == 0 || i + 1 == run.pictures.size()) {
            ctrl.Flush();
            // Read after Flush(), so a page's time includes writing its batch; the same reading
            // starts the next page, leaving no gap between them.
            const qint64 now = timer.nsecsElapsed();
            pageMs.append((now - pageStart) / 1e6);
            pageStart = now;
        }
    }
    ctrl.Flush();
    QJsonObject result = timing(run.pictures.size(), timer.nsecsElapsed() / 1e9);
    result.insert(QStringLiteral("cacheFile"), ctrl.CurrentCacheFile());
    result.insert(QStringLiteral("pageMs"), pageMs);
    return result;
}

}  // namespace

int thumbsCommand(const QStringList &raw) {
    const Args args(
        raw, {QStringLiteral("--size"), QStringLiteral("--out"), QStringLiteral("--jobs"), QStringLiteral("--cache")},
        {});
    if (!args.ok()) return usage(args.error());
    const auto size = args.integer(QStringLiteral("--size"));
    const auto jobs =
        args.has(QStringLiteral("--jobs")) ? args.integer(QStringLiteral("--jobs")) : std::optional<qint64>(1);
    const QString cacheDir = args.value(QStringLiteral("--cache"));
    // The optionals are tested before they are dereferenced. Giving --jobs together with --cache
    // is refused even for 1 job, since the cached run goes through a single controller on one
    // thread.
    if (args.positional().size() != 1 || !size || *size < 1 || *size > 4096 || !jobs || *jobs < 1 || *jobs > 64 ||
        (!cacheDir.isEmpty() && args.has(QStringLiteral("--jobs"))))
        return usage(QStringLiteral("thumbs FOLDER --size N [--out DIR] [--jobs N | --cache DIR]"));
    const QDir folder(QDir::cleanPath(QFileInfo(args.positional().front()).absoluteFilePath()));
    if (!folder.exists()) return fail(QStringLiteral("%1 is not a folder").arg(folder.path()));
    Run run;
    run.size = int(*size);
    run.outDir = args.value(QStringLiteral("--out"));
    // Output and cache folders are made before any picture is decoded, so a bad path fails at
    // once.
    if (!run.outDir.isEmpty() && !QDir().mkpath(run.outDir))
        return fail(QStringLiteral("cannot create %1").arg(run.outDir));
    if (!cacheDir.isEmpty() && !QDir().mkpath(cacheDir)) return fail(QStringLiteral("cannot create %1").arg(cacheDir));

    const SusieExtList &exts = ToolPlugins::instance().exts;
    // Pictures are picked by file name and the known extensions, without opening them; one that
    // then fails to load adds to the failed count.
    for (const QFileInfo &info : ListFolderEntries(folder.path(), QDir::Files))
        if (IsImageFile(info.fileName(), exts)) run.pictures.append(info.filePath());

    QJsonObject result = cacheDir.isEmpty() ? runDirect(run, int(*jobs)) : runCached(run, cacheDir);
    result.insert(QStringLiteral("failed"), run.failed.load());
    printJson(result);
    // The JSON is printed either way, but a single failure is enough for a failing exit status.
    return run.failed ? kFailed : kOk;
}

}  // namespace qm::tool
