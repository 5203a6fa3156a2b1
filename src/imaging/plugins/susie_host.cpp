/*
 * Loads picture plug-ins as shared libraries, asks them to decode files and turns the bitmaps they
 * return into QImages. loadFile opens a library, reads its description and resolves its functions;
 * decode then picks the first loaded plug-in that matches the file name and accepts the file's
 * head. The plug-in's header and pixel blocks pass through ConvertPluginBitmap and go back to the
 * plug-in that made them. One mutex guards the plug-in list and is held during decoding, so a
 * library cannot be unloaded while its code runs. buildSusiePluginExts works apart from this, on
 * descriptions and settings alone.
 */
#include "imaging/plugins/susie_host.h"

#include "quillmere_spi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <dlfcn.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace qm::imaging {

namespace {

constexpr uint32_t kMinHeaderSize = sizeof(SpiBitmapInfoHeader);
constexpr uint32_t kMaxHeaderSize = 1024;  // the largest real one (version 5) has 124 bytes
constexpr int64_t kMasksEnd = 52;          // the three colour masks at bytes 40 … 51
// Ends the file type loop for a plug-in that never answers with an empty pattern.
constexpr int kMaxFileTypes = 64;
// GetPluginInfo gets a smaller length than the buffer has, so a plug-in that
// writes one byte too many (or forgets the NUL) still stays inside it.
constexpr int32_t kInfoTextLimit = 512;
constexpr int kInfoBufferSize = 1024;

bool fail(QString *error, const QString &message) {
    if (error) *error = message;
    return false;
}

// The length a plug-in reports is not relied on alone: the text ends at the first NUL, at the
// reported length or at the limit, whichever comes first. A report of 2000 is cut to 512, and zero
// or less gives an empty string.
QString pluginText(SpiGetPluginInfoFn getInfo, int32_t infono) {
    char buffer[kInfoBufferSize] = {};
    const int32_t written = getInfo(infono, buffer, kInfoTextLimit);
    if (written <= 0) return {};
    const size_t limit = static_cast<size_t>(std::min(written, kInfoTextLimit));
    return QString::fromUtf8(buffer, static_cast<qsizetype>(strnlen(buffer, limit)));
}

// "*.jpg; *.jpe;" gives "*.jpg" and "*.jpe": blanks are trimmed and empty pieces dropped.
QStringList patternPieces(const QString &pattern) {
    QStringList pieces;
    for (const QString &piece : pattern.split(QLatin1Char(';'))) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty()) pieces << trimmed;
    }
    return pieces;
}

// Null when the library does not export the name; the caller decides whether that matters.
template <typename Fn>
Fn symbol(void *handle, const char *name) {
    return reinterpret_cast<Fn>(dlsym(handle, name));
}

// The callback handed to getPicture; its constant 0 never asks the plug-in to stop.
int32_t keepGoing(int32_t, int32_t, intptr_t) { return 0; }

}  // namespace

// One loaded library. The function pointers lead into it and are valid only while `handle` is
// open. For archive plug-ins they stay null and `matchers` stays empty; `blockSize` may be null
// for picture plug-ins too.
struct SusiePluginHost::Plugin {
    void *handle = nullptr;
    PluginDescription description;
    QList<QRegularExpression> matchers;
    SpiIsSupportedFn isSupported = nullptr;
    SpiGetPictureFn getPicture = nullptr;
    SpiFreeFn spiFree = nullptr;
    SpiBlockSizeFn blockSize = nullptr;

    // Also closes the library when loadFile gives up halfway, since the unfinished object is
    // destroyed on each early return.
    ~Plugin() {
        if (handle) dlclose(handle);
    }

    bool matches(const QString &shortName) const {
        for (const QRegularExpression &matcher : matchers)
            if (matcher.match(shortName).hasMatch()) return true;
        return false;
    }

    // -1 stands for an unknown size, and ConvertPluginBitmap then leaves out its comparisons with
    // the block's length.
    int64_t sizeOf(const void *block) const {
        if (!block || !blockSize) return -1;
        const int64_t size = blockSize(block);
        return size < 0 ? -1 : size;
    }
};

SusiePluginHost::SusiePluginHost() = default;
SusiePluginHost::~SusiePluginHost() { unloadAll(); }

int SusiePluginHost::loadFolder(const QString &folder) {
    const QDir dir(folder);
    // An empty name has to be refused by itself, because QDir takes it for the current directory.
    if (folder.isEmpty() || !dir.exists()) return 0;
    int loaded = 0;
    // Sorting by name fixes the load order, and with it which plug-in decode asks first. Files
    // that fail to load are passed over without a message.
    const QFileInfoList files = dir.entryInfoList({QStringLiteral("*.spi")}, QDir::Files | QDir::Readable,
                                                  QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &file : files)
        if (loadFile(file.absoluteFilePath())) ++loaded;
    return loaded;
}

bool SusiePluginHost::loadFile(const QString &path, QString *error) {
    // The canonical path resolves symbolic links, so one library reached by two paths is
    // recognised as already loaded. It is empty when the file does not exist.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty()) return fail(error, QStringLiteral("%1: no such file").arg(path));
    std::lock_guard lock(mutex_);
    for (const auto &plugin : plugins_)
        if (plugin->description.path == canonical) return fail(error, QStringLiteral("%1: already loaded").arg(path));

    auto plugin = std::make_unique<Plugin>();
    // Clears any older error, so that the text read after a failed dlopen belongs to this call.
    dlerror();
    // RTLD_NOW makes unresolved functions fail here instead of in the middle of a decode;
    // RTLD_LOCAL keeps the equally named exports of different plug-ins apart.
    plugin->handle = dlopen(QFile::encodeName(canonical).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!plugin->handle) {
        const char *why = dlerror();
        return fail(error, QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(why ? why : "cannot load")));
    }
    const auto getInfo = symbol<SpiGetPluginInfoFn>(plugin->handle, "GetPluginInfo");
    if (!getInfo) return fail(error, QStringLiteral("%1: no GetPluginInfo").arg(path));

    PluginDescription &d = plugin->description;
    d.fileName = QFileInfo(canonical).fileName();
    d.path = canonical;
    d.apiVersion = pluginText(getInfo, 0);
    // The third character tells the kind: "00AM" has an 'A' there and counts as an archive
    // plug-in. Those are listed with their description, but decode skips them.
    const bool archive = d.apiVersion.size() >= 3 && d.apiVersion.at(2) == QLatin1Char('A');
    if (!d.isPicture() && !archive)
        return fail(error, QStringLiteral("%1: unknown API version \"%2\"").arg(path, d.apiVersion));
    d.name = pluginText(getInfo, 1);
    for (int n = 0; n < kMaxFileTypes; ++n) {
        // File types come in pairs of numbers: 2 and 3 are the first pattern and its description,
        // 4 and 5 the second. The first empty pattern ends the list.
        const QString pattern = pluginText(getInfo, 2 * n + 2);
        if (pattern.isEmpty()) break;
        d.fileTypes.append({pattern, pluginText(getInfo, 2 * n + 3)});
    }

    if (d.isPicture()) {
        plugin->isSupported = symbol<SpiIsSupportedFn>(plugin->handle, "IsSupported");
        plugin->getPicture = symbol<SpiGetPictureFn>(plugin->handle, "GetPicture");
        plugin->spiFree = symbol<SpiFreeFn>(plugin->handle, "SpiFree");
        plugin->blockSize = symbol<SpiBlockSizeFn>(plugin->handle, "SpiBlockSize");
        // SpiBlockSize is not demanded: without it sizes count as unknown.
        if (!plugin->isSupported || !plugin->getPicture || !plugin->spiFree)
            return fail(error, QStringLiteral("%1: IsSupported, GetPicture or SpiFree missing").arg(path));
        for (const PluginFileType &type : d.fileTypes)
            for (const QString &piece : patternPieces(type.pattern))
                plugin->matchers << QRegularExpression::fromWildcard(piece, Qt::CaseInsensitive);
    }
    // Only a complete plug-in joins the list, so a failed load leaves the list as it was.
    plugins_.push_back(std::move(plugin));
    return true;
}

// Waits for a running decode, which holds the same mutex, and then closes every library through
// the Plugin destructor.
void SusiePluginHost::unloadAll() {
    std::lock_guard lock(mutex_);
    plugins_.clear();
}

QList<PluginDescription> SusiePluginHost::plugins() const {
    std::lock_guard lock(mutex_);
    QList<PluginDescription> list;
    for (const auto &plugin : plugins_) list << plugin->description;
    return list;
}

int SusiePluginHost::count() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(plugins_.size());
}

// The first plug-in that accepts the file decides the result: if its decoding fails, later ones
// are not tried. `out` is a null image after every failure.
bool SusiePluginHost::decode(const QString &fileName, QImage &out, QString *error) const {
    out = QImage();
    // Regular files only: opening a FIFO or device could wait for ever.
    if (!QFileInfo(fileName).isFile()) return fail(error, QStringLiteral("%1: not a file").arg(fileName));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return fail(error, QStringLiteral("%1: %2").arg(fileName, file.errorString()));
    QByteArray head = file.read(SPI_HEAD_SIZE);
    file.close();
    // A file shorter than the head is filled up with zeros, so a plug-in can read SPI_HEAD_SIZE
    // bytes whatever the file's length.
    head.append(QByteArray(SPI_HEAD_SIZE - head.size(), '\0'));
    const QFileInfo info(fileName);
    const QString shortName = info.fileName();
    const QByteArray nativeName = QFile::encodeName(info.absoluteFilePath());

    // Taken after the file has been read, and held to the end: plug-ins run one at a time and stay
    // loaded while their code and blocks are in use.
    std::lock_guard lock(mutex_);
    for (const auto &plugin : plugins_) {
        if (!plugin->description.isPicture() || !plugin->matches(shortName)) continue;
        if (plugin->isSupported(nativeName.constData(), reinterpret_cast<const uint8_t *>(head.constData())) == 0)
            continue;

        // Both start as null, so that the clean-up below can tell which blocks the plug-in really
        // handed over, even when it reports an error.
        void *bitmapInfo = nullptr;
        void *bits = nullptr;
        const int32_t rc =
            plugin->getPicture(nativeName.constData(), 0, SPI_INPUT_FILE, &bitmapInfo, &bits, &keepGoing, 0);
        bool ok = false;
        QString why;
        if (rc != SPI_OK)
            why = SpiResultText(rc);
        else
            ok = ConvertPluginBitmap(bitmapInfo, plugin->sizeOf(bitmapInfo), bits, plugin->sizeOf(bits), out, &why);
        // Whatever came back goes back, success or not, and one block only once.
        if (bitmapInfo) plugin->spiFree(bitmapInfo);
        if (bits && bits != bitmapInfo) plugin->spiFree(bits);
        if (!ok) {
            out = QImage();
            return fail(error, QStringLiteral("%1 (%2): %3").arg(shortName, plugin->description.fileName, why));
        }
        return true;
    }
    return fail(error, QStringLiteral("%1: no picture plug-in reads this file").arg(shortName));
}

// Copies a Windows bitmap, header block and pixel block, into a QImage of its own, so the caller
// may free both blocks afterwards. A negative size means unknown. All header fields are checked
// before the first pixel is read, since they determine how far the loops reach.
bool ConvertPluginBitmap(const void *info, int64_t infoSize, const void *bits, int64_t bitsSize, QImage &out,
                         QString *error) {
    out = QImage();
    if (!info) return fail(error, QStringLiteral("no bitmap header"));
    if (!bits) return fail(error, QStringLiteral("no pixel block"));
    // Has to come before the copy below, which reads a full basic header.
    if (infoSize >= 0 && infoSize < int64_t{kMinHeaderSize})
        return fail(error, QStringLiteral("header block of %1 bytes").arg(infoSize));
    SpiBitmapInfoHeader h;
    // Copied because the plug-in's block need not be aligned for the structure.
    std::memcpy(&h, info, sizeof h);
    const auto *infoBytes = static_cast<const uint8_t *>(info);

    if (h.biSize < kMinHeaderSize || h.biSize > kMaxHeaderSize)
        return fail(error, QStringLiteral("header size %1").arg(h.biSize));
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN)
        return fail(error, QStringLiteral("size %1 x %2").arg(h.biWidth).arg(h.biHeight));
    const int64_t width = h.biWidth;
    // A negative height marks rows stored from the top down: -480 means 480 rows, top row first.
    // Widening before the negation keeps it in range.
    const int64_t height = h.biHeight < 0 ? -int64_t{h.biHeight} : int64_t{h.biHeight};
    const bool topDown = h.biHeight < 0;
    if (width > kMaxPluginSide || height > kMaxPluginSide || width * height > kMaxPluginPixels)
        return fail(error, QStringLiteral("size %1 x %2 beyond the limits").arg(width).arg(height));
    if (h.biPlanes != 1) return fail(error, QStringLiteral("%1 planes").arg(h.biPlanes));
    const int depth = h.biBitCount;
    if (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32)
        return fail(error, QStringLiteral("%1 bits per pixel").arg(depth));
    const bool bitfields = h.biCompression == SPI_BI_BITFIELDS;
    if (h.biCompression != SPI_BI_RGB && !bitfields)
        return fail(error, QStringLiteral("compression %1").arg(h.biCompression));
    if (bitfields && depth != 16 && depth != 32) return fail(error, QStringLiteral("colour masks with %1 bits").arg(depth));
    // A 40-byte header has the masks behind it and one of 52 bytes or more contains them; anything
    // between would cut through them.
    if (bitfields && h.biSize > kMinHeaderSize && h.biSize < kMasksEnd)
        return fail(error, QStringLiteral("colour masks with a %1-byte header").arg(h.biSize));

    // Masks follow a 40-byte header and sit inside every longer one; the palette comes after both.
    const int64_t paletteOffset = int64_t{h.biSize} + (bitfields && h.biSize == kMinHeaderSize ? 12 : 0);
    // 4 bits allow 16 entries. Deeper pictures may state up to 256, but those entries are not
    // read.
    const int64_t maxColors = depth <= 8 ? int64_t{1} << depth : 256;
    if (int64_t{h.biClrUsed} > maxColors)
        return fail(error, QStringLiteral("%1 palette entries for %2 bits").arg(h.biClrUsed).arg(depth));
    // Zero means a full table. For 8 bits with a 40-byte header that is 256 entries of 4 bytes, so
    // the block needs 40 + 1024 = 1064 bytes.
    const int64_t colors = depth <= 8 ? (h.biClrUsed == 0 ? maxColors : int64_t{h.biClrUsed}) : 0;
    const int64_t infoNeeded = paletteOffset + colors * 4;
    if (infoSize >= 0 && infoSize < infoNeeded)
        return fail(error, QStringLiteral("header block of %1 bytes, %2 needed").arg(infoSize).arg(infoNeeded));

    // Rows are padded to whole 32-bit units: 5 pixels of 24 bits are 120 bits, which round up to 4
    // units or 16 bytes.
    const int64_t stride = (depth * width + 31) / 32 * 4;
    const int64_t needed = stride * height;
    if (needed > kMaxPluginImageBytes) return fail(error, QStringLiteral("%1 pixel bytes").arg(needed));
    // Zero is allowed, as uncompressed bitmaps may leave this field unset; a stated size must
    // cover all rows.
    if (h.biSizeImage != 0 && int64_t{h.biSizeImage} < needed)
        return fail(error, QStringLiteral("image size %1, %2 needed").arg(h.biSizeImage).arg(needed));
    if (bitsSize >= 0 && bitsSize < needed)
        return fail(error, QStringLiteral("pixel block of %1 bytes, %2 needed").arg(bitsSize).arg(needed));

    // The layouts that apply without colour masks; 16 bits then means five bits per channel.
    QImage::Format format = QImage::Format_Indexed8;
    if (depth == 16) format = QImage::Format_RGB555;
    if (depth == 24) format = QImage::Format_BGR888;
    if (depth == 32) format = QImage::Format_RGB32;
    if (bitfields) {
        uint32_t mask[3];
        // One offset serves both cases: the masks begin at byte 40 whether they follow the header
        // or lie inside a longer one.
        std::memcpy(mask, infoBytes + kMinHeaderSize, sizeof mask);
        // Only mask sets that equal a QImage format are accepted, so pixels can be copied without
        // shifting channels. Others are refused with the masks in hexadecimal.
        const auto is = [&](uint32_t r, uint32_t g, uint32_t b) { return mask[0] == r && mask[1] == g && mask[2] == b; };
        if (depth == 16 && is(0x7C00, 0x03E0, 0x001F))
            format = QImage::Format_RGB555;
        else if (depth == 16 && is(0xF800, 0x07E0, 0x001F))
            format = QImage::Format_RGB16;
        else if (depth == 32 && is(0xFF0000, 0xFF00, 0xFF))
            format = QImage::Format_RGB32;
        else if (depth == 32 && is(0xFF, 0xFF00, 0xFF0000))
            format = QImage::Format_RGBX8888;
        else
            return fail(error, QStringLiteral("colour masks %1 %2 %3")
                                   .arg(mask[0], 0, 16)
                                   .arg(mask[1], 0, 16)
                                   .arg(mask[2], 0, 16));
    }

    QImage image(static_cast<int>(width), static_cast<int>(height), format);
    if (image.isNull()) return fail(error, QStringLiteral("out of memory"));
    if (depth <= 8) {
        // Pad to every index the depth can hold, so no pixel points past the table.
        QList<QRgb> table(maxColors, qRgb(0, 0, 0));
        // Palette entries are stored as blue, green, red and an unused byte, hence the reversed
        // indexes.
        for (int64_t i = 0; i < colors; ++i) {
            const uint8_t *quad = infoBytes + paletteOffset + i * 4;
            table[i] = qRgb(quad[2], quad[1], quad[0]);
        }
        image.setColorTable(table);
    }
    const auto *src = static_cast<const uint8_t *>(bits);
    for (int64_t r = 0; r < height; ++r, src += stride) {
        uchar *dst = image.scanLine(static_cast<int>(topDown ? r : height - 1 - r));
        switch (depth) {
        case 1:
            // The leftmost pixel is the highest bit: pixel 10 is in byte 1, shifted down by 5.
            for (int64_t x = 0; x < width; ++x) dst[x] = (src[x >> 3] >> (7 - (x & 7))) & 1;
            break;
        case 4:
            // The left pixel of a pair is the high half: pixels 4 and 5 are the high and low
            // halves of byte 2.
            for (int64_t x = 0; x < width; ++x) dst[x] = (x & 1) ? src[x >> 1] & 0x0F : src[x >> 1] >> 4;
            break;
        case 8:
        case 24:
            // Copies the pixels without the row's padding: 15 of the 16 bytes for 5 pixels of 24
            // bits.
            std::memcpy(dst, src, static_cast<size_t>(width * depth / 8));
            break;
        case 16:
            for (int64_t x = 0; x < width; ++x) {
                uint16_t v;
                std::memcpy(&v, src + x * 2, 2);
                if (format == QImage::Format_RGB555) v &= 0x7FFF;  // the unused top bit must stay clear
                std::memcpy(dst + x * 2, &v, 2);
            }
            break;
        case 32:
            std::memcpy(dst, src, static_cast<size_t>(width * 4));
            for (int64_t x = 0; x < width; ++x) dst[x * 4 + 3] = 0xFF;  // opaque: the fourth byte is padding
            break;
        }
    }
    // The resolution is taken over only when both directions are given; otherwise the image keeps
    // QImage's default.
    if (h.biXPelsPerMeter > 0 && h.biYPelsPerMeter > 0) {
        image.setDotsPerMeterX(h.biXPelsPerMeter);
        image.setDotsPerMeterY(h.biYPelsPerMeter);
    }
    out = std::move(image);
    return true;
}

// Builds entries such as ".jpg=true", one for each extension of the picture plug-ins. When two
// plug-ins name the same extension, the later one's value replaces the earlier one in place, so
// the entry keeps its position in the list.
QStringList buildSusiePluginExts(const QList<PluginDescription> &plugins, const QList<QStringList> &usePlugin) {
    QStringList exts;
    if (plugins.isEmpty()) return exts;
    QHash<QString, QString> choices;       // by file name
    QHash<QString, QString> choicesFolded;  // by lower-cased file name: settings written on Windows
    for (const QStringList &item : usePlugin) {
        // An item is a plug-in's file name followed by the user's choice; shorter items are
        // ignored.
        if (item.size() < 2) continue;
        choices.insert(item.at(0), item.at(1));
        choicesFolded.insert(item.at(0).toLower(), item.at(1));
    }
    for (const PluginDescription &plugin : plugins) {
        if (plugin.apiVersion.size() >= 3 && plugin.apiVersion.at(2) == QLatin1Char('A')) continue;
        // The exact file name goes before the lower-cased one. A plug-in found under neither has
        // an empty choice, which becomes "false" below.
        const QString choice = choices.contains(plugin.fileName) ? choices.value(plugin.fileName)
                                                                 : choicesFolded.value(plugin.fileName.toLower());
        const QString value = choice == QStringLiteral("優先") ? QStringLiteral("true") : QStringLiteral("false");
        for (const PluginFileType &type : plugin.fileTypes) {
            for (QString piece : patternPieces(type.pattern)) {
                // "*.JPG" becomes ".jpg", while a bare "*" leaves nothing and is skipped.
                piece.remove(QLatin1Char('*'));
                piece = piece.trimmed().toLower();
                if (piece.isEmpty()) continue;
                const QString entry = piece + QLatin1Char('=') + value;
                bool replaced = false;
                for (QString &existing : exts) {
                    if (QStringView(existing).left(existing.indexOf(QLatin1Char('='))) == piece) {
                        existing = entry;
                        replaced = true;
                        break;
                    }
                }
                if (!replaced) exts << entry;
            }
        }
    }
    return exts;
}

// A code without a case of its own still shows its number: 42 gives "error 42".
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
