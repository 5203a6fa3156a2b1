/*
 * Decodes a picture once to measure it, and turns the results into display texts. ComputeImageInfo
 * does the work on the calling thread; TGetImageInfoThread runs it on a worker with its own copies
 * of the inputs and passes the texts to show_ through Synchronize. Empty texts stand for anything
 * that could not be described.
 */
#include "explorer/image_info.h"

#include "dialogs/image_facts.h"
#include "imaging/picture_load.h"
#include "thumbs/drawing_thread.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>

namespace qm::explorer {

QString ImageSizeText(QSize size) {
    return QStringLiteral("%1 × %2 ドット").arg(size.width()).arg(size.height());
}

// Doubling before the division keeps the half: 1535 bytes give (2 + 1) / 2 = 1 KB, and 1536 give
// (3 + 1) / 2 = 2 KB.
QString MemorySizeText(int64_t bmpBytes) {
    // Whole kilobytes, rounded half away from zero.
    const int64_t kilobytes = (bmpBytes * 2 / 1024 + 1) / 2;
    return QLocale(QLocale::English).toString(qlonglong(kilobytes)) + QStringLiteral(" KB");
}

// The remainder is padded to three digits: 12047 ms gives "12.047", which would otherwise read
// "12.47".
QString LoadTimeText(int64_t milliseconds) {
    return QStringLiteral("%1.%2 秒").arg(milliseconds / 1000).arg(milliseconds % 1000, 3, 10, QLatin1Char('0'));
}

ImageInfoTexts ComputeImageInfo(const QString &path, int64_t fileSize, const QString &typeName,
                                const SusieExtList &susieExts, const std::function<bool()> &stopped) {
    ImageInfoTexts texts;
    if (stopped && stopped()) return texts;
    // A folder can carry a picture's extension, so the name test alone is not enough.
    if (QFileInfo(path).isDir() || !IsImageFile(QFileInfo(path).fileName(), susieExts)) return texts;
    QElapsedTimer clock;
    clock.start();
    imaging::LoadRequest request;
    request.getType = imaging::igtNormal;
    request.pluginExts = &susieExts;
    const imaging::LoadResult load = imaging::Load(path, request);
    // Taken straight after Load, so the time leaves out the formatting below.
    const int64_t elapsed = clock.elapsed();
    // The texts are filled only past this point, so a failed load never leaves some of them set.
    if (load.code != 0 || load.picture.isNull()) return texts;
    const QSize size = load.picture.size();
    const int64_t bmpBytes = dialogs::UncompressedBmpBytes(size, load.bitsPerPixel);
    texts.size = ImageSizeText(size);
    texts.kind = typeName;
    texts.colour = dialogs::DepthName(load.bitsPerPixel);
    texts.memory = MemorySizeText(bmpBytes);
    texts.ratio = dialogs::CompressionRatioText(bmpBytes, fileSize, load.kind == imaging::fkBitmap);
    texts.time = LoadTimeText(elapsed);
    return texts;
}

TGetImageInfoThread::TGetImageInfoThread(QObject *uiContext, QString path, int64_t fileSize, QString typeName,
                                         SusieExtList susieExts, std::function<void(const ImageInfoTexts &)> show)
    : path_(std::move(path)),
      fileSize_(fileSize),
      typeName_(std::move(typeName)),
      susieExts_(std::move(susieExts)),
      show_(std::move(show)),
      thread_(std::make_unique<TZekThreadDrawCanvas>(uiContext)) {}

// The worker's lambda reads this object's members, so the thread must end before they go.
TGetImageInfoThread::~TGetImageInfoThread() {
    stop();
}

void TGetImageInfoThread::start() {
    thread_->start([this](TZekThreadDrawCanvas &worker) {
        const ImageInfoTexts texts =
            ComputeImageInfo(path_, fileSize_, typeName_, susieExts_, [&worker] { return worker.Terminated(); });
        // texts is captured by reference, so show_ must have returned before this lambda ends.
        worker.Synchronize([this, &texts] { show_(texts); });
    });
}

void TGetImageInfoThread::stop() {
    stopRequested_ = true;
    thread_->stop();
}

bool TGetImageInfoThread::finished() const {
    return thread_->finished();
}

}  // namespace qm::explorer
