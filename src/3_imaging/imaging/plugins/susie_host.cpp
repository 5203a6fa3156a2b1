#include "imaging/plugins/susie_host.h"

#include "base/regular_file.h"
#include "imaging/codecs/bmp_codec.h"
#include "imaging/pixels/memory_budget.h"
#include "imaging/plugins/helper/plugin_file_check.h"
#include "imaging/plugins/helper_process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <new>

namespace qm::imaging {

namespace {

namespace wire = spi_wire;

constexpr uint32_t kMinHeaderSize = sizeof(SpiBitmapInfoHeader);
// The Windows header versions from 40 bytes on; the bitmap reader knows each.
constexpr uint32_t kHeaderSizes[] = {40, 52, 56, 108, 124};
constexpr int64_t kMasksEnd = 52;  // the three colour masks at bytes 40 … 51
constexpr int kMaxFileTypes = 64;
constexpr int kBmpFileHeader = 14;
constexpr uint32_t kMaxSlot = 1u << 16;

bool fail(QString *error, const QString &message) {
    if (error) *error = message;
    return false;
}

QStringList patternPieces(const QString &pattern) {
    QStringList pieces;
    for (const QString &piece : pattern.split(QLatin1Char(';'))) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty()) pieces << trimmed;
    }
    return pieces;
}

QString text(const std::string &s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Reads exactly `n` bytes at `at`; a descriptor that cannot (a pipe, a file
// shrunk meanwhile) fails instead of blocking or faulting.
bool readAt(int fd, char *to, int64_t n, int64_t at) {
    while (n > 0) {
        const ssize_t got = ::pread(fd, to, static_cast<size_t>(std::min<int64_t>(n, int64_t{1} << 30)), at);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        to += got;
        n -= got;
        at += got;
    }
    return true;
}

// The buffer the plug-in's bitmap is put together in as a BMP file: a whole
// copy of its pixels besides the picture decoded from it, so charged first.
bool allocatePluginBmp(const PluginBitmapLayout &layout, QByteArray &bmp, QString *error) {
    const int64_t bytes = kBmpFileHeader + layout.infoBytes + layout.pixelBytes;
    if (!ChargeDecodeMemory(bytes)) return fail(error, QString::fromLatin1(kTooLargeForBudget));
    try {
        bmp = QByteArray(static_cast<qsizetype>(bytes), Qt::Uninitialized);
    } catch (const std::bad_alloc &) {
        return fail(error, QStringLiteral("out of memory"));
    }
    return true;
}

}  // namespace

struct SusiePluginHost::Plugin {
    PluginDescription description;
    QList<QRegularExpression> matchers;
    int slot = -1;        // its number in the running helper; -1 when the helper could not load it
    bool broken = false;  // the helper died loading it: never loaded again

    bool matches(const QString &shortName) const {
        for (const QRegularExpression &matcher : matchers)
            if (matcher.match(shortName).hasMatch()) return true;
        return false;
    }
};

struct SusiePluginHost::Helper {
    SpiHelperProcess process;
    int starts = 0;
};

namespace {

bool ask(SpiHelperProcess &process, const wire::Writer &request, int timeoutMs, std::vector<uint8_t> &answer, int &fd,
         QString *error) {
    std::string why;
    if (process.request(request, timeoutMs, answer, fd, &why)) return true;
    return fail(error, text(why));
}

// For answers that come without a descriptor.
bool ask(SpiHelperProcess &process, const wire::Writer &request, int timeoutMs, std::vector<uint8_t> &answer,
         QString *error) {
    int fd = -1;
    if (!ask(process, request, timeoutMs, answer, fd, error)) return false;
    if (fd >= 0) {
        ::close(fd);
        process.stop();  // a descriptor nobody asked for: something else speaks there now
        return fail(error, QStringLiteral("the plug-in helper answered nonsense"));
    }
    return true;
}

enum class LoadResult { Loaded, Refused, Lost };

// Asks the helper to load one plug-in; fills the description, the matchers
// of its patterns and its number in the helper when it did.
LoadResult askLoad(SpiHelperProcess &process, int timeoutMs, const QString &path, PluginDescription &d,
                   QList<QRegularExpression> &matchers, int &slot, QString *error);

}  // namespace

SusiePluginHost::SusiePluginHost(const QString &programFolder) : helper_(std::make_unique<Helper>()) {
    setProgramFolder(programFolder);
}
SusiePluginHost::~SusiePluginHost() {
    unloadAll();
}

void SusiePluginHost::finishLoading() const {
    std::lock_guard lock(loaderMutex_);
    if (loader_.joinable()) loader_.join();
}

void SusiePluginHost::loadFoldersInBackground(const QStringList &folders) {
    finishLoading();
    std::lock_guard lock(loaderMutex_);
    loader_ = std::thread([this, folders] {
        for (const QString &folder : folders) loadFolderNow(folder);
    });
}

void SusiePluginHost::setProgramFolder(const QString &programFolder) {
    std::lock_guard lock(mutex_);
    helperPath_ = programFolder.isEmpty() ? QString() : QDir(programFolder).filePath(QLatin1String(kSpiHelperName));
}

void SusiePluginHost::setRequestTimeout(int milliseconds) {
    finishLoading();
    std::lock_guard lock(mutex_);
    timeoutMs_ = std::max(1, milliseconds);
}

int SusiePluginHost::helperStarts() const {
    finishLoading();
    std::lock_guard lock(mutex_);
    return helper_->starts;
}

int SusiePluginHost::loadFolder(const QString &folder) {
    finishLoading();
    return loadFolderNow(folder);
}

int SusiePluginHost::loadFolderNow(const QString &folder) {
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists()) return 0;
    int loaded = 0;
    const QFileInfoList files =
        dir.entryInfoList({QStringLiteral("*.spi")}, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &file : files)
        if (loadFileNow(file.absoluteFilePath(), nullptr)) ++loaded;
    return loaded;
}

bool SusiePluginHost::loadFile(const QString &path, QString *error) {
    finishLoading();
    return loadFileNow(path, error);
}

bool SusiePluginHost::loadFileNow(const QString &path, QString *error) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty()) return fail(error, QStringLiteral("%1: no such file").arg(path));
    std::lock_guard lock(mutex_);
    for (const auto &plugin : plugins_)
        if (plugin->description.path == canonical) return fail(error, QStringLiteral("%1: already loaded").arg(path));
    QString why;
    if (!loadLocked(canonical, &why)) return fail(error, QStringLiteral("%1: %2").arg(path, why));
    return true;
}

bool SusiePluginHost::loadLocked(const QString &canonical, QString *error) {
    // Checked here too, so that a file no helper could load does not start one.
    std::string why;
    if (!CheckPluginFile(QFile::encodeName(canonical).toStdString(), &why)) return fail(error, text(why));
    if (!ensureHelperLocked(error)) return false;
    auto plugin = std::make_unique<Plugin>();
    const LoadResult result =
        askLoad(helper_->process, timeoutMs_, canonical, plugin->description, plugin->matchers, plugin->slot, error);
    if (result != LoadResult::Loaded) return false;
    plugins_.push_back(std::move(plugin));
    return true;
}

// Starts a helper when none runs and loads into it every plug-in loaded so
// far, in the same order. One that kills the helper while loading is marked
// broken and the start begins again without it.
bool SusiePluginHost::ensureHelperLocked(QString *error) const {
    if (helper_->process.running()) return true;
    if (helperPath_.isEmpty()) return fail(error, QStringLiteral("no program folder for the plug-in helper"));
    for (size_t attempt = 0; attempt <= plugins_.size(); ++attempt) {
        std::string why;
        if (!helper_->process.start(QFile::encodeName(helperPath_).toStdString(), &why)) return fail(error, text(why));
        ++helper_->starts;
        bool lost = false;
        for (const auto &plugin : plugins_) {
            plugin->slot = -1;
            if (plugin->broken) continue;
            PluginDescription again;
            QList<QRegularExpression> matchers;
            int slot = -1;
            const LoadResult result =
                askLoad(helper_->process, timeoutMs_, plugin->description.path, again, matchers, slot, nullptr);
            if (result == LoadResult::Loaded) plugin->slot = slot;
            if (result == LoadResult::Lost) {
                plugin->broken = true;
                lost = true;
                break;
            }
        }
        if (!lost) return true;
    }
    return fail(error, QStringLiteral("the plug-in helper keeps stopping"));
}

namespace {

LoadResult askLoad(SpiHelperProcess &process, int timeoutMs, const QString &path, PluginDescription &d,
                   QList<QRegularExpression> &matchers, int &slot, QString *error) {
    wire::Writer request;
    request.u32(wire::kLoad);
    request.text(QFile::encodeName(path).toStdString());
    std::vector<uint8_t> answer;
    if (!ask(process, request, timeoutMs, answer, error)) return LoadResult::Lost;
    wire::Reader r(answer.data(), answer.size());
    if (r.i32() == 0) {
        const std::string why = r.text();
        if (!r.atEnd()) {
            process.stop();
            fail(error, QStringLiteral("the plug-in helper answered nonsense"));
            return LoadResult::Lost;
        }
        fail(error, text(why));
        return LoadResult::Refused;
    }
    const uint32_t number = r.u32();
    d.fileName = QFileInfo(path).fileName();
    d.path = path;
    d.apiVersion = text(r.text());
    d.name = text(r.text());
    const uint32_t types = r.u32();
    for (uint32_t n = 0; r.ok() && n < types && n < kMaxFileTypes; ++n) {
        const QString pattern = text(r.text());
        const QString description = text(r.text());
        d.fileTypes.append({pattern, description});
    }
    if (!r.atEnd() || types > kMaxFileTypes || number >= kMaxSlot) {
        process.stop();
        fail(error, QStringLiteral("the plug-in helper answered nonsense"));
        return LoadResult::Lost;
    }
    if (d.isPicture())
        for (const PluginFileType &type : d.fileTypes)
            for (const QString &piece : patternPieces(type.pattern))
                matchers << QRegularExpression::fromWildcard(piece, Qt::CaseInsensitive);
    slot = static_cast<int>(number);
    return LoadResult::Loaded;
}

// The first 2048 bytes of a regular file, zero-padded; a FIFO or device is
// refused before anything waits on it.
bool readHead(const QString &fileName, QByteArray &head, QString *error) {
    if (!QFileInfo(fileName).isFile()) return fail(error, QStringLiteral("%1: not a file").arg(fileName));
    QString why;
    const auto file = OpenRegularFile(fileName, &why);
    if (!file) return fail(error, QStringLiteral("%1: not a file (%2)").arg(fileName, why));
    head = file->read(SPI_HEAD_SIZE);
    head.append(QByteArray(SPI_HEAD_SIZE - head.size(), '\0'));
    return true;
}

// Turns the helper's answer to a picture request into a picture; false with
// the reason. Closes `fd`.
bool receivePicture(const std::vector<uint8_t> &answer, int fd, QImage &out, QString *error, bool &nonsense) {
    struct Closer {
        int fd;
        ~Closer() {
            if (fd >= 0) ::close(fd);
        }
    } closer{fd};
    wire::Reader r(answer.data(), answer.size());
    const bool accepted = r.u8() == 1;
    const int32_t rc = r.i32();
    const std::string reason = r.text();
    const bool hasInfo = r.u8() != 0;
    const bool hasBits = r.u8() != 0;
    const int64_t infoLen = r.i64();
    const int64_t bitsLen = r.i64();
    nonsense = !accepted || !r.atEnd();
    if (nonsense) return fail(error, QStringLiteral("the plug-in helper answered nonsense"));
    if (!reason.empty()) return fail(error, text(reason));
    if (rc != SPI_OK) return fail(error, SpiResultText(rc));
    if (!hasInfo) return fail(error, QStringLiteral("no bitmap header"));
    if (!hasBits) return fail(error, QStringLiteral("no pixel block"));

    struct stat info {};
    nonsense = fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || infoLen < 0 ||
               infoLen > wire::kMaxInfoBytes || bitsLen < 0 || bitsLen > wire::kMaxPixelBytes ||
               info.st_size < infoLen + bitsLen;
    if (nonsense) return fail(error, QStringLiteral("the plug-in helper handed over no usable picture"));
    if (infoLen < int64_t{kMinHeaderSize}) return fail(error, QStringLiteral("header block of %1 bytes").arg(infoLen));
    QByteArray header(static_cast<qsizetype>(infoLen), Qt::Uninitialized);
    if (!readAt(fd, header.data(), infoLen, 0)) return fail(error, QStringLiteral("the picture could not be read"));
    PluginBitmapLayout layout;
    if (!CheckPluginBitmap(header.constData(), infoLen, bitsLen, layout, error)) return false;
    QByteArray bmp;
    if (!allocatePluginBmp(layout, bmp, error)) return false;
    std::memcpy(bmp.data() + kBmpFileHeader, header.constData(), static_cast<size_t>(layout.infoBytes));
    if (!readAt(fd, bmp.data() + kBmpFileHeader + layout.infoBytes, layout.pixelBytes, infoLen))
        return fail(error, QStringLiteral("the picture could not be read"));
    return DecodePluginBmp(bmp, layout, out, error);
}

}  // namespace

void SusiePluginHost::unloadAll() {
    finishLoading();
    std::lock_guard lock(mutex_);
    plugins_.clear();
    helper_->process.stop();  // its plug-ins go with it
}

QList<PluginDescription> SusiePluginHost::plugins() const {
    finishLoading();
    std::lock_guard lock(mutex_);
    QList<PluginDescription> list;
    for (const auto &plugin : plugins_) list << plugin->description;
    return list;
}

int SusiePluginHost::count() const {
    finishLoading();
    std::lock_guard lock(mutex_);
    return static_cast<int>(plugins_.size());
}

// The first of `candidates` whose IsSupported accepts the file; -1 when none
// does, -2 when the helper was lost on the way (`error` says why).
int SusiePluginHost::firstAccepting(const QString &fileName, const QList<int> &candidates, const QByteArray &head,
                                    QString *error) const {
    const std::string nativeName = QFile::encodeName(QFileInfo(fileName).absoluteFilePath()).toStdString();
    for (int index : candidates) {
        const Plugin &plugin = *plugins_[static_cast<size_t>(index)];
        if (plugin.slot < 0) continue;
        wire::Writer request;
        request.u32(wire::kIsSupported);
        request.u32(static_cast<uint32_t>(plugin.slot));
        request.text(nativeName);
        request.raw(head.constData(), SPI_HEAD_SIZE);
        std::vector<uint8_t> answer;
        if (!ask(helper_->process, request, timeoutMs_, answer, error)) return -2;
        wire::Reader r(answer.data(), answer.size());
        const int32_t accepted = r.i32();
        if (!r.atEnd()) {
            helper_->process.stop();
            fail(error, QStringLiteral("the plug-in helper answered nonsense"));
            return -2;
        }
        if (accepted) return index;
    }
    return -1;
}

bool SusiePluginHost::decode(const QString &fileName, QImage &out, QString *error) const {
    out = QImage();
    finishLoading();
    QByteArray head;
    if (!readHead(fileName, head, error)) return false;
    const QFileInfo info(fileName);
    const QString shortName = info.fileName();
    const std::string nativeName = QFile::encodeName(info.absoluteFilePath()).toStdString();
    const QString none = QStringLiteral("%1: no picture plug-in reads this file").arg(shortName);

    std::lock_guard lock(mutex_);
    QList<int> candidates;
    for (size_t i = 0; i < plugins_.size(); ++i)
        if (plugins_[i]->description.isPicture() && !plugins_[i]->broken && plugins_[i]->matches(shortName))
            candidates << static_cast<int>(i);
    if (candidates.isEmpty()) return fail(error, none);
    QString why;
    if (!ensureHelperLocked(&why)) return fail(error, QStringLiteral("%1: %2").arg(shortName, why));

    QString firstError;
    for (int index : candidates) {
        const Plugin &plugin = *plugins_[static_cast<size_t>(index)];
        if (plugin.slot < 0) continue;
        const auto reason = [&](const QString &text) {
            return QStringLiteral("%1 (%2): %3").arg(shortName, plugin.description.fileName, text);
        };
        wire::Writer request;
        request.u32(wire::kPicture);
        request.u32(static_cast<uint32_t>(plugin.slot));
        request.text(nativeName);
        request.raw(head.constData(), SPI_HEAD_SIZE);
        std::vector<uint8_t> answer;
        int fd = -1;
        if (!ask(helper_->process, request, timeoutMs_, answer, fd, &why)) return fail(error, reason(why));
        if (answer.size() == 1 && answer[0] == 0 && fd < 0) continue;  // IsSupported said no
        bool nonsense = false;
        if (receivePicture(answer, fd, out, &why, nonsense)) return true;
        out = QImage();
        if (nonsense) {
            helper_->process.stop();
            return fail(error, reason(why));
        }
        if (firstError.isEmpty()) firstError = reason(why);  // the next plug-in that accepts the file tries
    }
    return fail(error, firstError.isEmpty() ? none : firstError);
}

bool SusiePluginHost::pictureInfo(const QString &fileName, SpiPictureInfo &info, QString *error) const {
    info = SpiPictureInfo{};
    finishLoading();
    QByteArray head;
    if (!readHead(fileName, head, error)) return false;
    const QString shortName = QFileInfo(fileName).fileName();
    std::lock_guard lock(mutex_);
    QList<int> candidates;
    for (size_t i = 0; i < plugins_.size(); ++i)
        if (plugins_[i]->description.isPicture() && !plugins_[i]->broken && plugins_[i]->matches(shortName))
            candidates << static_cast<int>(i);
    QString why;
    if (!candidates.isEmpty() && !ensureHelperLocked(&why))
        return fail(error, QStringLiteral("%1: %2").arg(shortName, why));
    while (!candidates.isEmpty()) {
        const int index = firstAccepting(fileName, candidates, head, &why);
        if (index == -2) return fail(error, QStringLiteral("%1: %2").arg(shortName, why));
        if (index < 0) break;
        candidates.erase(candidates.begin(), std::find(candidates.begin(), candidates.end(), index) + 1);
        wire::Writer request;
        request.u32(wire::kPictureInfo);
        request.u32(static_cast<uint32_t>(plugins_[static_cast<size_t>(index)]->slot));
        request.text(QFile::encodeName(QFileInfo(fileName).absoluteFilePath()).toStdString());
        std::vector<uint8_t> answer;
        if (!ask(helper_->process, request, timeoutMs_, answer, &why))
            return fail(error, QStringLiteral("%1: %2").arg(shortName, why));
        wire::Reader r(answer.data(), answer.size());
        const int32_t rc = r.i32();
        SpiPictureInfo got{};
        for (int32_t *field :
             {&got.left, &got.top, &got.width, &got.height, &got.x_density, &got.y_density, &got.colorDepth})
            *field = r.i32();
        if (!r.atEnd()) {
            helper_->process.stop();
            return fail(error, QStringLiteral("%1: the plug-in helper answered nonsense").arg(shortName));
        }
        if (rc == SPI_OK) {
            info = got;
            return true;
        }
    }
    return fail(error, QStringLiteral("%1: no picture plug-in reads this file").arg(shortName));
}

bool CheckPluginBitmap(const void *info, int64_t infoSize, int64_t bitsSize, PluginBitmapLayout &layout,
                       QString *error) {
    layout = PluginBitmapLayout{};
    if (!info) return fail(error, QStringLiteral("no bitmap header"));
    if (infoSize >= 0 && infoSize < int64_t{kMinHeaderSize})
        return fail(error, QStringLiteral("header block of %1 bytes").arg(infoSize));
    SpiBitmapInfoHeader h;
    std::memcpy(&h, info, sizeof h);
    const auto *infoBytes = static_cast<const uint8_t *>(info);

    if (std::find(std::begin(kHeaderSizes), std::end(kHeaderSizes), h.biSize) == std::end(kHeaderSizes))
        return fail(error, QStringLiteral("header size %1").arg(h.biSize));
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN)
        return fail(error, QStringLiteral("size %1 x %2").arg(h.biWidth).arg(h.biHeight));
    const int64_t width = h.biWidth;
    const int64_t height = h.biHeight < 0 ? -int64_t{h.biHeight} : int64_t{h.biHeight};
    if (width > kMaxPluginSide || height > kMaxPluginSide || width * height > kMaxPluginPixels)
        return fail(error, QStringLiteral("size %1 x %2 beyond the limits").arg(width).arg(height));
    if (h.biPlanes != 1) return fail(error, QStringLiteral("%1 planes").arg(h.biPlanes));
    const int depth = h.biBitCount;
    if (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32)
        return fail(error, QStringLiteral("%1 bits per pixel").arg(depth));
    const bool bitfields = h.biCompression == SPI_BI_BITFIELDS;
    if (h.biCompression != SPI_BI_RGB && !bitfields)
        return fail(error, QStringLiteral("compression %1").arg(h.biCompression));
    if (bitfields && depth != 16 && depth != 32)
        return fail(error, QStringLiteral("colour masks with %1 bits").arg(depth));

    // Masks follow a 40-byte header and sit inside every longer one; the palette comes after both.
    const int64_t paletteOffset = int64_t{h.biSize} + (bitfields && h.biSize == kMinHeaderSize ? 12 : 0);
    const int64_t maxColors = depth <= 8 ? int64_t{1} << depth : 256;
    if (int64_t{h.biClrUsed} > maxColors)
        return fail(error, QStringLiteral("%1 palette entries for %2 bits").arg(h.biClrUsed).arg(depth));
    const int64_t colors = depth <= 8 ? (h.biClrUsed == 0 ? maxColors : int64_t{h.biClrUsed}) : 0;
    const int64_t infoNeeded = std::max<int64_t>(paletteOffset + colors * 4, bitfields ? kMasksEnd : 0);
    if (infoSize >= 0 && infoSize < infoNeeded)
        return fail(error, QStringLiteral("header block of %1 bytes, %2 needed").arg(infoSize).arg(infoNeeded));

    const int64_t stride = (depth * width + 31) / 32 * 4;
    const int64_t needed = stride * height;
    if (needed > kMaxPluginImageBytes) return fail(error, QStringLiteral("%1 pixel bytes").arg(needed));
    if (h.biSizeImage != 0 && int64_t{h.biSizeImage} < needed)
        return fail(error, QStringLiteral("image size %1, %2 needed").arg(h.biSizeImage).arg(needed));
    if (bitsSize >= 0 && bitsSize < needed)
        return fail(error, QStringLiteral("pixel block of %1 bytes, %2 needed").arg(bitsSize).arg(needed));

    if (bitfields) {
        // Only the layouts the interface names: 5-5-5 and 5-6-5 at 16 bits, BGRX and RGBX at 32.
        uint32_t mask[3];
        std::memcpy(mask, infoBytes + kMinHeaderSize, sizeof mask);
        const auto is = [&](uint32_t r, uint32_t g, uint32_t b) {
            return mask[0] == r && mask[1] == g && mask[2] == b;
        };
        const bool known = depth == 16 ? is(0x7C00, 0x03E0, 0x001F) || is(0xF800, 0x07E0, 0x001F)
                                       : is(0xFF0000, 0xFF00, 0xFF) || is(0xFF, 0xFF00, 0xFF0000);
        if (!known)
            return fail(
                error,
                QStringLiteral("colour masks %1 %2 %3").arg(mask[0], 0, 16).arg(mask[1], 0, 16).arg(mask[2], 0, 16));
    }
    layout.infoBytes = infoNeeded;
    layout.pixelBytes = needed;
    layout.depth = depth;
    layout.xDensity = h.biXPelsPerMeter;
    layout.yDensity = h.biYPelsPerMeter;
    return true;
}

bool DecodePluginBmp(QByteArray &bmp, const PluginBitmapLayout &layout, QImage &out, QString *error) {
    out = QImage();
    if (bmp.size() != kBmpFileHeader + layout.infoBytes + layout.pixelBytes)
        return fail(error, QStringLiteral("bitmap of %1 bytes").arg(bmp.size()));
    auto *p = reinterpret_cast<uint8_t *>(bmp.data());
    const uint32_t fileSize = static_cast<uint32_t>(std::min<int64_t>(bmp.size(), UINT32_MAX));
    const uint32_t reserved = 0;
    const uint32_t pixelOffset = static_cast<uint32_t>(kBmpFileHeader + layout.infoBytes);
    p[0] = 'B';
    p[1] = 'M';
    std::memcpy(p + 2, &fileSize, 4);
    std::memcpy(p + 6, &reserved, 4);
    std::memcpy(p + 10, &pixelOffset, 4);
    Decoded decoded;
    QString why;
    if (!DecodeBmp(bmp, decoded, &why)) return fail(error, why);
    if (layout.depth <= 8) {
        // The palette of the depth, as long as the plug-in's own: indices never point past it.
        QList<QRgb> table = decoded.image.colorTable();
        table.resize(qsizetype{1} << layout.depth);
        decoded.image.setColorTable(table);
    }
    if (layout.xDensity > 0 && layout.yDensity > 0) {
        decoded.image.setDotsPerMeterX(layout.xDensity);
        decoded.image.setDotsPerMeterY(layout.yDensity);
    }
    out = std::move(decoded.image);
    return true;
}

bool ConvertPluginBitmap(const void *info, int64_t infoSize, const void *bits, int64_t bitsSize, QImage &out,
                         QString *error) {
    out = QImage();
    if (!info) return fail(error, QStringLiteral("no bitmap header"));
    if (!bits) return fail(error, QStringLiteral("no pixel block"));
    PluginBitmapLayout layout;
    if (!CheckPluginBitmap(info, infoSize, bitsSize, layout, error)) return false;
    QByteArray bmp;
    if (!allocatePluginBmp(layout, bmp, error)) return false;
    std::memcpy(bmp.data() + kBmpFileHeader, info, static_cast<size_t>(layout.infoBytes));
    std::memcpy(bmp.data() + kBmpFileHeader + layout.infoBytes, bits, static_cast<size_t>(layout.pixelBytes));
    return DecodePluginBmp(bmp, layout, out, error);
}

SusieExtList buildSusiePluginExts(const QList<PluginDescription> &plugins, const QList<QStringList> &usePlugin) {
    SusieExtList exts;
    if (plugins.isEmpty()) return exts;
    QHash<QString, QString> choices;        // by file name
    QHash<QString, QString> choicesFolded;  // by lower-cased file name: settings written on Windows
    for (const QStringList &item : usePlugin) {
        if (item.size() < 2) continue;
        choices.insert(item.at(0), item.at(1));
        choicesFolded.insert(item.at(0).toLower(), item.at(1));
    }
    for (const PluginDescription &plugin : plugins) {
        if (plugin.apiVersion.size() >= 3 && plugin.apiVersion.at(2) == QLatin1Char('A')) continue;
        const QString choice = choices.contains(plugin.fileName) ? choices.value(plugin.fileName)
                                                                 : choicesFolded.value(plugin.fileName.toLower());
        const bool preferred = choice == QStringLiteral("優先");
        for (const PluginFileType &type : plugin.fileTypes) {
            for (QString piece : patternPieces(type.pattern)) {
                piece.remove(QLatin1Char('*'));
                piece = piece.trimmed().toLower();
                if (piece.isEmpty()) continue;
                exts.add(piece, preferred);
            }
        }
    }
    return exts;
}

QString SpiResultText(int32_t code) {
    switch (code) {
        case SPI_NOT_IMPLEMENTED:
            return QStringLiteral("not implemented (-1)");
        case SPI_OK:
            return QStringLiteral("success (0)");
        case SPI_ABORTED:
            return QStringLiteral("cancelled (1)");
        case SPI_UNKNOWN_FORMAT:
            return QStringLiteral("unknown format (2)");
        case SPI_BROKEN_DATA:
            return QStringLiteral("data broken (3)");
        case SPI_NO_MEMORY:
            return QStringLiteral("out of memory (4)");
        case SPI_MEMORY_ERROR:
            return QStringLiteral("memory error (5)");
        case SPI_FILE_READ_ERROR:
            return QStringLiteral("file read error (6)");
        case SPI_INTERNAL_ERROR:
            return QStringLiteral("internal error (8)");
        default:
            return QStringLiteral("error %1").arg(code);
    }
}

}  // namespace qm::imaging
