// thumbs: thumbnails of every picture of a folder, as the thumbnail views make them.

#include "tool_io.h"

#include "imaging/img_util.h"
#include "imaging/zek_img_load.h"
#include "settings/file_types.h"
#include "tool_loader.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <atomic>
#include <thread>
#include <vector>

namespace qm::tool {
using namespace imaging;

int thumbsCommand(const QStringList &raw) {
    const Args args(raw, {QStringLiteral("--size"), QStringLiteral("--out"), QStringLiteral("--jobs")}, {});
    if (!args.ok()) return usage(args.error());
    const auto size = args.integer(QStringLiteral("--size"));
    const auto jobs = args.has(QStringLiteral("--jobs")) ? args.integer(QStringLiteral("--jobs")) : std::optional<qint64>(1);
    if (args.positional().size() != 1 || !size || *size < 1 || *size > 4096 || !jobs || *jobs < 1 || *jobs > 64)
        return usage(QStringLiteral("thumbs FOLDER --size N [--out DIR] [--jobs N]"));
    const QDir folder(args.positional().front());
    if (!folder.exists()) return fail(QStringLiteral("%1 is not a folder").arg(folder.path()));
    const QString outDir = args.value(QStringLiteral("--out"));
    if (!outDir.isEmpty() && !QDir().mkpath(outDir)) return fail(QStringLiteral("cannot create %1").arg(outDir));

    QStringList pictures;
    const SusieExtList &exts = ToolPlugins::instance().exts;
    for (const QFileInfo &info : folder.entryInfoList(QDir::Files, QDir::Name))
        if (IsImageFile(info.fileName(), exts)) pictures.append(info.filePath());

    QElapsedTimer timer;
    timer.start();
    std::atomic<qsizetype> next{0};
    std::atomic<int> failed{0};
    // Each worker has its own loader; pictures are handed out one at a time.
    auto work = [&] {
        ToolLoader tool;
        TImgUtil &loader = tool.util;
        loader.GetType = igtPreview;
        for (qsizetype i = next++; i < pictures.size(); i = next++) {
            if (loader.LoadFile(pictures[i], int(*size), int(*size)) != 0) ++failed;
            if (outDir.isEmpty()) continue;
            const QString target = QDir(outDir).filePath(QFileInfo(pictures[i]).fileName() + QStringLiteral(".jpg"));
            if (!loader.Bitmap.save(target, "JPEG", 90)) ++failed;
        }
    };
    std::vector<std::thread> workers;
    for (qint64 j = 1; j < *jobs; ++j) workers.emplace_back(work);
    work();
    for (std::thread &t : workers) t.join();
    const double seconds = timer.nsecsElapsed() / 1e9;
    printJson({{QStringLiteral("count"), pictures.size()},
               {QStringLiteral("failed"), failed.load()},
               {QStringLiteral("seconds"), seconds},
               {QStringLiteral("msPerPicture"), pictures.isEmpty() ? 0.0 : seconds * 1000 / pictures.size()}});
    return failed ? kFailed : kOk;
}

}  // namespace qm::tool
