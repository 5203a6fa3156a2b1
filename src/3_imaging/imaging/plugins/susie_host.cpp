/*
 * Turns the answers of picture plug-ins, each run in its own helper process, into QImages. A
 * decode request sends the file's path and first bytes to each plug-in whose patterns match, and
 * the first one that delivers a valid picture wins. The header block from the helper passes
 * CheckPluginBitmap, which computes a layout; header and pixels are then joined behind room for a
 * BMP file header, and DecodePluginBmp hands the result to the BMP reader. The plug-in list is
 * guarded by mutex_, while talking to a helper needs that plug-in's own request lock. The
 * remaining functions build the plug-ins' extension list and word their result codes.
 */
#include "imaging/plugins/susie_host.h"

#include "base/regular_file.h"
#include "imaging/codecs/bmp_codec.h"
#include "imaging/pixels/memory_budget.h"
#include "imaging/plugins/plugin_helper.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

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
// A BMP file header is the letters BM, the file size, a reserved field and the pixel offset: 2 + 4
// + 4 + 4 bytes.
constexpr int kBmpFileHeader = 14;

// Always returns false, so a caller can set the reason and leave in one statement. A null `error`
// drops the message.
bool fail(QString *error, const QString &message) {
    if (error) *error = message;
    return false;
}

// "*.mag; *.max;" gives "*.mag" and "*.max": blanks around a piece go, and the empty piece after
// the last ";" is left out.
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
        // pread takes its own offset, so the descriptor's file position, which may be shared with
        // the helper, plays no part. It may return fewer bytes than asked, hence the loop; a
        // return of 0 means the file ended early and counts as a failure.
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
    // `layout` must come from a successful CheckPluginBitmap, whose limits keep this sum small
    // enough to allocate.
    const int64_t bytes = kBmpFileHeader + layout.infoBytes + layout.pixelBytes;
    if (!ChargeDecodeMemory(bytes)) return fail(error, QString::fromLatin1(kTooLargeForBudget));
    try {
        // Left uninitialized because every byte is written later: the caller copies in the header
        // block and the pixels, and DecodePluginBmp fills the first 14 bytes.
        bmp = QByteArray(static_cast<qsizetype>(bytes), Qt::Uninitialized);
    } catch (const std::bad_alloc &) {
        return fail(error, QStringLiteral("out of memory"));
    }
    return true;
}

// The first 2048 bytes of a regular file, zero-padded; a FIFO or device is
// refused before anything waits on it.
bool readHead(const QString &fileName, QByteArray &head, QString *error) {
    if (!QFileInfo(fileName).isFile()) return fail(error, QStringLiteral("%1: not a file").arg(fileName));
    QString why;
    const auto file = OpenRegularFile(fileName, &why);
    if (!file) return fail(error, QStringLiteral("%1: not a file (%2)").arg(fileName, why));
    head = file->read(SPI_HEAD_SIZE);
    // The request carries exactly SPI_HEAD_SIZE bytes taken from this buffer, so a shorter file
    // must be padded or the copy would run past its end.
    head.append(QByteArray(SPI_HEAD_SIZE - head.size(), '\0'));
    return true;
}

// Turns the helper's answer to a picture request into a picture; false with
// the reason. Closes `fd`.
bool receivePicture(const std::vector<uint8_t> &answer, int fd, QImage &out, QString *error, bool &nonsense) {
    // Closes the descriptor on every return path below; a negative value means none was handed
    // over.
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
    // All fields are read before any is judged, so that an answer with the wrong length is refused
    // whatever its first fields say.
    nonsense = !accepted || !r.atEnd();
    if (nonsense) return fail(error, QStringLiteral("the plug-in helper answered nonsense"));
    if (!reason.empty()) return fail(error, text(reason));
    if (rc != SPI_OK) return fail(error, SpiResultText(rc));
    if (!hasInfo) return fail(error, QStringLiteral("no bitmap header"));
    if (!hasBits) return fail(error, QStringLiteral("no pixel block"));

    struct stat info {};
    // The lengths are only the helper's claim. Each is bounded before the two are added, and the
    // sum is compared with the real size of the file. Requiring a regular file makes that size
    // meaningful and lets readAt work at offsets.
    nonsense = fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || infoLen < 0 ||
               infoLen > wire::kMaxInfoBytes || bitsLen < 0 || bitsLen > wire::kMaxPixelBytes ||
               info.st_size < infoLen + bitsLen;
    if (nonsense) return fail(error, QStringLiteral("the plug-in helper handed over no usable picture"));
    if (infoLen < int64_t{kMinHeaderSize}) return fail(error, QStringLiteral("header block of %1 bytes").arg(infoLen));
    QByteArray header(static_cast<qsizetype>(infoLen), Qt::Uninitialized);
    if (!readAt(fd, header.data(), infoLen, 0)) return fail(error, QStringLiteral("the picture could not be read"));
    PluginBitmapLayout layout;
    // Both sizes are known and not negative here, so the check compares the header's demands with
    // the real block lengths. It runs before the large allocation, which is sized from its layout.
    if (!CheckPluginBitmap(header.constData(), infoLen, bitsLen, layout, error)) return false;
    QByteArray bmp;
    if (!allocatePluginBmp(layout, bmp, error)) return false;
    std::memcpy(bmp.data() + kBmpFileHeader, header.constData(), static_cast<size_t>(layout.infoBytes));
    // The pixels start at `infoLen` in the helper's file but at 14 + `layout.infoBytes` in the
    // buffer. The two differ when the block is longer than needed: a 24-bit header with an
    // unneeded 256-entry palette takes 1064 bytes in the file, of which only 40 are copied.
    if (!readAt(fd, bmp.data() + kBmpFileHeader + layout.infoBytes, layout.pixelBytes, infoLen))
        return fail(error, QStringLiteral("the picture could not be read"));
    return DecodePluginBmp(bmp, layout, out, error);
}

}  // namespace

// Copies the matching plug-ins and the timeout under one lock. The shared pointers keep the
// plug-ins alive after the lock is released, so slow requests can run without holding up everyone
// else who needs the list.
std::vector<std::shared_ptr<PluginHelper>> SusiePluginHost::candidatesFor(const QString &shortName,
                                                                          int &timeoutMs) const {
    std::lock_guard lock(mutex_);
    timeoutMs = timeoutMs_;
    std::vector<std::shared_ptr<PluginHelper>> candidates;
    for (const Entry &entry : entries_)
        if (!entry.loading && entry.plugin->reads(shortName)) candidates.push_back(entry.plugin);
    return candidates;
}

bool SusiePluginHost::decode(const QString &fileName, QImage &out, QString *error) const {
    out = QImage();
    QByteArray head;
    if (!readHead(fileName, head, error)) return false;
    const QFileInfo info(fileName);
    const QString shortName = info.fileName();
    // The path is made absolute because another process opens it, whose working folder need not be
    // ours.
    const std::string nativeName = QFile::encodeName(info.absoluteFilePath()).toStdString();
    const QString none = QStringLiteral("%1: no picture plug-in reads this file").arg(shortName);
    // Has to come before candidatesFor, which passes over plug-ins that are still loading.
    waitForPluginsOf(fileName);
    int timeoutMs = 0;
    const auto candidates = candidatesFor(shortName, timeoutMs);
    if (candidates.empty()) return fail(error, none);

    // Each plug-in that fails on the file, crashes or hangs included, costs
    // only its own attempt: the next one that accepts the file tries.
    QString firstError;
    for (const auto &plugin : candidates) {
        // Only the first reason is kept. A plug-in that declines the file leaves no note, so if
        // all decline, the error is the general "no picture plug-in reads this file".
        const auto note = [&](const QString &why) {
            if (firstError.isEmpty())
                firstError = QStringLiteral("%1 (%2): %3").arg(shortName, plugin->description().fileName, why);
        };
        // Held until this attempt ends, so that requests from several threads to the same plug-in
        // do not mix; other plug-ins stay free meanwhile.
        std::lock_guard lock(plugin->requestLock());
        wire::Writer request;
        request.u32(wire::kPicture);
        request.text(nativeName);
        request.raw(head.constData(), SPI_HEAD_SIZE);
        std::vector<uint8_t> answer;
        int fd = -1;
        QString why;
        if (!plugin->ask(request, timeoutMs, answer, fd, &why)) {
            note(why);
            continue;
        }
        if (answer.size() == 1 && answer[0] == 0 && fd < 0) continue;  // IsSupported said no
        bool nonsense = false;
        if (receivePicture(answer, fd, out, &why, nonsense)) return true;
        out = QImage();
        // After a malformed answer the state of the conversation is unknown, so this helper is not
        // used again. An ordinary plug-in error leaves it running.
        if (nonsense) plugin->drop();
        note(why);
    }
    return fail(error, firstError.isEmpty() ? none : firstError);
}

// Needs two requests per plug-in, where decode needs one: first whether it supports the file,
// judged by name and head, then the picture's data.
bool SusiePluginHost::pictureInfo(const QString &fileName, SpiPictureInfo &info, QString *error) const {
    info = SpiPictureInfo{};
    QByteArray head;
    if (!readHead(fileName, head, error)) return false;
    const QString shortName = QFileInfo(fileName).fileName();
    const std::string nativeName = QFile::encodeName(QFileInfo(fileName).absoluteFilePath()).toStdString();
    waitForPluginsOf(fileName);
    int timeoutMs = 0;
    QString firstError;
    const auto note = [&](const QString &why) {
        if (firstError.isEmpty()) firstError = QStringLiteral("%1: %2").arg(shortName, why);
    };
    // As for pictures: a plug-in failing in any way leaves the file to the next.
    for (const auto &plugin : candidatesFor(shortName, timeoutMs)) {
        // Covers both requests, so no other thread's request to this plug-in comes between the
        // question and the follow-up.
        std::lock_guard lock(plugin->requestLock());
        QString why;
        wire::Writer supported;
        supported.u32(wire::kIsSupported);
        supported.text(nativeName);
        supported.raw(head.constData(), SPI_HEAD_SIZE);
        std::vector<uint8_t> answer;
        if (!plugin->ask(supported, timeoutMs, answer, &why)) {
            note(why);
            continue;
        }
        wire::Reader accepted(answer.data(), answer.size());
        const bool yes = accepted.i32() != 0;
        if (!accepted.atEnd()) {
            plugin->drop();
            note(QStringLiteral("the plug-in helper answered nonsense"));
            continue;
        }
        if (!yes) continue;

        wire::Writer request;
        request.u32(wire::kPictureInfo);
        request.text(nativeName);
        if (!plugin->ask(request, timeoutMs, answer, &why)) {
            note(why);
            continue;
        }
        wire::Reader r(answer.data(), answer.size());
        const int32_t rc = r.i32();
        // Filled apart from `info`, so that a failed or malformed answer leaves the caller's
        // result zeroed for the next plug-in.
        SpiPictureInfo got{};
        // The wire order of the fields is the order of this list; changing it would swap values
        // without any error.
        for (int32_t *field :
             {&got.left, &got.top, &got.width, &got.height, &got.x_density, &got.y_density, &got.colorDepth})
            *field = r.i32();
        if (!r.atEnd()) {
            plugin->drop();
            note(QStringLiteral("the plug-in helper answered nonsense"));
            continue;
        }
        // Any other result code moves on to the next plug-in without a note, so it does not show
        // in the final error.
        if (rc == SPI_OK) {
            info = got;
            return true;
        }
    }
    return fail(error, firstError.isEmpty() ? QStringLiteral("%1: no picture plug-in reads this file").arg(shortName)
                                            : firstError);
}

// Computes the layout from the header alone and compares it with the block sizes where those are
// known; a size of -1 skips its comparison, and the caller then vouches for the memory. `layout`
// is filled only at the end, so it stays zeroed on refusal.
bool CheckPluginBitmap(const void *info, int64_t infoSize, int64_t bitsSize, PluginBitmapLayout &layout,
                       QString *error) {
    layout = PluginBitmapLayout{};
    if (!info) return fail(error, QStringLiteral("no bitmap header"));
    if (infoSize >= 0 && infoSize < int64_t{kMinHeaderSize})
        return fail(error, QStringLiteral("header block of %1 bytes").arg(infoSize));
    SpiBitmapInfoHeader h;
    // Copied rather than cast, since the block may not be aligned for the structure.
    std::memcpy(&h, info, sizeof h);
    const auto *infoBytes = static_cast<const uint8_t *>(info);

    if (std::find(std::begin(kHeaderSizes), std::end(kHeaderSizes), h.biSize) == std::end(kHeaderSizes))
        return fail(error, QStringLiteral("header size %1").arg(h.biSize));
    // A negative height marks rows stored from the top down and is valid. INT32_MIN is refused
    // because it has no positive counterpart in 32 bits.
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN)
        return fail(error, QStringLiteral("size %1 x %2").arg(h.biWidth).arg(h.biHeight));
    const int64_t width = h.biWidth;
    const int64_t height = h.biHeight < 0 ? -int64_t{h.biHeight} : int64_t{h.biHeight};
    // Each side and the area are limited separately: 32768 x 8192 is exactly 2^28 pixels and
    // passes, 32768 x 8193 does not. The 64-bit sides keep the products here and below from
    // overflowing.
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
    // Zero used colours means a full palette. At 4 bits that is 16 entries, so a 40-byte header
    // needs 40 + 16 * 4 = 104 bytes; with 5 used colours it needs 60. Above 8 bits a palette is
    // not needed and not counted.
    const int64_t colors = depth <= 8 ? (h.biClrUsed == 0 ? maxColors : int64_t{h.biClrUsed}) : 0;
    const int64_t infoNeeded = std::max<int64_t>(paletteOffset + colors * 4, bitfields ? kMasksEnd : 0);
    if (infoSize >= 0 && infoSize < infoNeeded)
        return fail(error, QStringLiteral("header block of %1 bytes, %2 needed").arg(infoSize).arg(infoNeeded));

    // Rows are padded to whole 4-byte units. Five pixels at 24 bits are 120 bits: (120 + 31) / 32
    // = 4 units, or 16 bytes.
    const int64_t stride = (depth * width + 31) / 32 * 4;
    const int64_t needed = stride * height;
    if (needed > kMaxPluginImageBytes) return fail(error, QStringLiteral("%1 pixel bytes").arg(needed));
    // Zero means the plug-in left the size unset; a larger value than needed is accepted, but only
    // the needed bytes are used.
    if (h.biSizeImage != 0 && int64_t{h.biSizeImage} < needed)
        return fail(error, QStringLiteral("image size %1, %2 needed").arg(h.biSizeImage).arg(needed));
    if (bitsSize >= 0 && bitsSize < needed)
        return fail(error, QStringLiteral("pixel block of %1 bytes, %2 needed").arg(bitsSize).arg(needed));

    if (bitfields) {
        // Only the layouts the interface names: 5-5-5 and 5-6-5 at 16 bits, BGRX and RGBX at 32.
        uint32_t mask[3];
        // The masks start at byte 40 in both cases, right behind a 40-byte header or inside a
        // longer one.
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
    // The bytes needed, not the bytes received: callers copy exactly this much, and the pixel
    // offset is derived from it.
    layout.infoBytes = infoNeeded;
    layout.pixelBytes = needed;
    layout.depth = depth;
    layout.xDensity = h.biXPelsPerMeter;
    layout.yDensity = h.biYPelsPerMeter;
    return true;
}

// Writes the file header into `bmp` in place, so the buffer must already hold the header block and
// pixels at the offsets given by `layout`. `out` is set only on success.
bool DecodePluginBmp(QByteArray &bmp, const PluginBitmapLayout &layout, QImage &out, QString *error) {
    out = QImage();
    // Guards the writes below and the pixel offset against a buffer that was built for another
    // layout.
    if (bmp.size() != kBmpFileHeader + layout.infoBytes + layout.pixelBytes)
        return fail(error, QStringLiteral("bitmap of %1 bytes").arg(bmp.size()));
    auto *p = reinterpret_cast<uint8_t *>(bmp.data());
    const uint32_t fileSize = static_cast<uint32_t>(std::min<int64_t>(bmp.size(), UINT32_MAX));
    const uint32_t reserved = 0;
    const uint32_t pixelOffset = static_cast<uint32_t>(kBmpFileHeader + layout.infoBytes);
    p[0] = 'B';
    p[1] = 'M';
    // The fields lie at offsets 2, 6 and 10, which are not all multiples of 4, hence memcpy
    // instead of 32-bit stores.
    std::memcpy(p + 2, &fileSize, 4);
    std::memcpy(p + 6, &reserved, 4);
    std::memcpy(p + 10, &pixelOffset, 4);
    Decoded decoded;
    QString why;
    if (!DecodeBmp(bmp, decoded, &why)) return fail(error, why);
    if (layout.depth <= 8) {
        // The palette of the depth, as long as the plug-in's own: indices never point past it.
        QList<QRgb> table = decoded.image.colorTable();
        // Gives 2, 16 or 256 entries, whatever length the reader returned; entries added here are
        // zero.
        table.resize(qsizetype{1} << layout.depth);
        decoded.image.setColorTable(table);
    }
    // Set only when both are positive, so a missing or negative density does not replace what the
    // image already has.
    if (layout.xDensity > 0 && layout.yDensity > 0) {
        decoded.image.setDotsPerMeterX(layout.xDensity);
        decoded.image.setDotsPerMeterY(layout.yDensity);
    }
    out = std::move(decoded.image);
    return true;
}

// The in-memory counterpart of receivePicture, for blocks the caller can address directly. With a
// size of -1 the blocks must really hold what the header implies, since nothing else bounds the
// two copies.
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
        // A later item for the same file name replaces an earlier one.
        choices.insert(item.at(0), item.at(1));
        choicesFolded.insert(item.at(0).toLower(), item.at(1));
    }
    for (const PluginDescription &plugin : plugins) {
        // The third character tells the kinds apart: "00AM" is skipped, "00IN" goes on, as does a
        // version text shorter than three characters.
        if (plugin.apiVersion.size() >= 3 && plugin.apiVersion.at(2) == QLatin1Char('A')) continue;
        // An exact file name wins over the lower-cased one. When neither is listed the choice is
        // an empty string, which counts as not preferred.
        const QString choice = choices.contains(plugin.fileName) ? choices.value(plugin.fileName)
                                                                 : choicesFolded.value(plugin.fileName.toLower());
        const bool preferred = choice == QStringLiteral("優先");
        for (const PluginFileType &type : plugin.fileTypes) {
            for (QString piece : patternPieces(type.pattern)) {
                // "*.MAG" becomes ".mag". Trimming again catches blanks that stood behind the
                // star, and a lone "*" ends up empty and adds nothing.
                piece.remove(QLatin1Char('*'));
                piece = piece.trimmed().toLower();
                if (piece.isEmpty()) continue;
                exts.add(piece, preferred);
            }
        }
    }
    return exts;
}

// The number stays in each text, and a code outside the list still gives a message: 99 becomes
// "error 99".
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
