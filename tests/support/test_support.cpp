/*
 * Builds the pictures, albums and folders tests work on, byte by byte where the exact layout
 * matters, and runs code under limits. Two static initialisers run before main: one sets the
 * module folder and album covers, the other registers a guard that compares the build's program
 * folder before and after the tests. The picture helpers stack: orientedPhoto encodes a JPEG and
 * hands it to withMetadata, which takes its thumbnail from makeJpeg. runTool and
 * runWithFileSizeLimit share limitFileSize, which they apply in a child process so the test
 * program's own limits stay as they were.
 */
#include "support/test_support.h"

#include "album/album_cover.h"
#include "base/program_environment.h"
#include "settings/configuration.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>

#include <algorithm>
#include <random>
#include <vector>

#include <gif_lib.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <gtest/gtest.h>

namespace qm::test {

namespace {
// Test programs start as the programs do: the codec modules in the build's program folder,
// album files shown by their covers.
const bool kProgramEnvironmentSet = [] {
    SetModuleFolder(QStringLiteral(QM_PROGRAM_DIR "/lib"));
    RegisterAlbumCovers();
    return true;
}();

// The build's program folder is what `./run.sh` starts: a test that wrote its settings (the recent
// folders), cache or temporary files would show a new user folders they never opened. Every test
// program fails when it changed them; tests that run the viewer use a copy (makeProgramFolder).
class BuiltProgramFolderUntouched : public ::testing::Environment {
public:
    // Googletest sets a global environment up once, before the first test, and tears it down after
    // the last, so one pair of snapshots spans the whole run.
    void SetUp() override { before_ = snapshot(); }
    void TearDown() override {
        EXPECT_EQ(snapshot(), before_) << "a test wrote the build's program folder " QM_PROGRAM_DIR
                                          "; run the viewer on a copy (test::makeProgramFolder)";
    }

private:
    // The state is a list of strings, so a failed comparison prints what differs. Entries are
    // sorted by name because the order a folder lists them in is not fixed.
    static QStringList snapshot() {
        const QDir program(QStringLiteral(QM_PROGRAM_DIR));
        const QFileInfo settings(program.filePath(QStringLiteral("config/config_quillmere_viewer.dat")));
        // The settings are compared by content, so rewriting the same bytes does not count as a
        // change. A missing file reads as empty.
        QStringList state{
            QStringLiteral("settings %1").arg(QString::fromLatin1(readFile(settings.filePath()).toHex()))};
        // Here size and modification time stand in for content. The listing does not descend: a
        // file added inside a subfolder shows through that subfolder's own time.
        for (const char *folder : {"cache", "temp"})
            for (const QFileInfo &entry :
                 QDir(program.filePath(QString::fromLatin1(folder)))
                     .entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name))
                state.append(QStringLiteral("%1 %2 %3")
                                 .arg(entry.filePath())
                                 .arg(entry.size())
                                 .arg(entry.lastModified().toMSecsSinceEpoch()));
        return state;
    }
    QStringList before_;
};
// Googletest takes ownership of the environment and deletes it. The pointer exists to make the
// registration run during static initialisation, ahead of RUN_ALL_TESTS.
[[maybe_unused]] ::testing::Environment *const kBuiltProgramFolderGuard =
    ::testing::AddGlobalTestEnvironment(new BuiltProgramFolderUntouched);
}  // namespace

Sandbox::Sandbox() {
    EXPECT_TRUE(dir_.isValid());
}

// Builds the path without creating anything; `name` may contain subfolders.
QString Sandbox::path(const QString &name) const {
    return QDir(dir_.path()).filePath(name);
}

// Makes missing parent folders first, so a name like "a/p0.jpg" works in an empty sandbox. An
// existing file is replaced, and the file is closed on return, so the caller can read it back at
// once.
QString Sandbox::write(const QString &name, const QByteArray &bytes) const {
    const QString file = path(name);
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    return file;
}

QByteArray Sandbox::read(const QString &name) const {
    return readFile(path(name));
}

// Tries the mildest means first and measures the result: permissions, then a probe, then the
// immutable attribute, then a second probe that decides active_. `files` are name patterns; left
// empty, just the folder itself is locked.
ReadOnlyFolder::ReadOnlyFolder(const QString &folder, const QStringList &files) : folder_(folder) {
    if (!files.isEmpty()) paths_ = QDir(folder).entryList(files, QDir::Files);
    for (QString &name : paths_) name = QDir(folder).filePath(name);
    paths_.append(folder);
    // Read and execute stay, so the folder can still be listed and its files opened for reading.
    for (const QString &path : paths_) QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
    if (!writable()) return;
    // `execute` gives the exit code, or a negative number when chattr cannot be started, so 0
    // alone means the attribute was set and has to be taken off again.
    immutable_ = QProcess::execute(QStringLiteral("chattr"), QStringList{QStringLiteral("+i")} + paths_) == 0;
    active_ = !writable();
}

// The attribute goes first, because permissions of an immutable file cannot be changed. The owner
// then gets full access, whatever the modes were before, so that an enclosing temporary folder can
// be deleted.
ReadOnlyFolder::~ReadOnlyFolder() {
    if (immutable_) QProcess::execute(QStringLiteral("chattr"), QStringList{QStringLiteral("-i")} + paths_);
    for (const QString &path : paths_)
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Creates a real file instead of reading the permission bits, since root may write in spite of
// them.
bool ReadOnlyFolder::writable() const {
    QFile probe(QDir(folder_).filePath(QStringLiteral("probe")));
    if (!probe.open(QIODevice::WriteOnly)) return false;
    probe.remove();
    return true;
}

// A file that is missing or cannot be opened gives the same empty result as an empty file.
QByteArray readFile(const QString &path) {
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

QString testDataPath(const QString &name) {
    return QDir(QStringLiteral(QM_TEST_DATA_DIR)).filePath(name);
}

// The generator's sequence is fixed by the C++ standard, so equal arguments give equal pixels.
// Whole scan lines are filled, padding and alpha bytes included.
QImage noiseImage(int width, int height, unsigned seed, QImage::Format format) {
    std::mt19937 rng(seed);
    QImage image(width, height, format);
    for (int y = 0; y < height; ++y) {
        uchar *p = image.scanLine(y);
        for (int x = 0; x < image.bytesPerLine(); ++x) p[x] = static_cast<uchar>(rng() & 0xFF);
    }
    return image;
}

// Red rises from left to right and green from top to bottom; the seed shifts red and sets a
// constant blue. With width 16 and seed 3, x = 8 gives red 136 + 3 = 139, x = 15 wraps from 258 to
// 2, and blue is 111. The max keeps a picture one pixel wide or high from dividing by zero.
QByteArray makeJpeg(int width, int height, int seed) {
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y,
                           qRgb((x * 255 / std::max(1, width - 1) + seed) & 0xFF,
                                (y * 255 / std::max(1, height - 1)) & 0xFF, (seed * 37) & 0xFF));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

namespace {

// Appends integers in the byte order chosen by bigEndian, which has to be set before the first
// write.
struct ByteWriter {
    QByteArray bytes;
    bool bigEndian = false;
    void u16(uint32_t v) {
        if (bigEndian)
            bytes.append(char(v >> 8)).append(char(v & 0xFF));
        else
            bytes.append(char(v & 0xFF)).append(char(v >> 8));
    }
    // Splits the value into halves whose order follows the byte order too: 8 becomes 00 00 00 08
    // or 08 00 00 00.
    void u32(uint32_t v) {
        if (bigEndian) {
            u16(v >> 16);
            u16(v & 0xFFFF);
        } else {
            u16(v & 0xFFFF);
            u16(v >> 16);
        }
    }
};

// The length field counts its own two bytes but not the marker, so a 10-byte payload is announced
// as 12. It has 16 bits, which limits the payload to 65533 bytes.
QByteArray segment(uchar marker, const QByteArray &payload) {
    QByteArray s;
    s.append(char(0xFF)).append(char(marker));
    s.append(char((payload.size() + 2) >> 8)).append(char((payload.size() + 2) & 0xFF));
    return s + payload;
}

}  // namespace

// Writes the TIFF block front to back, so each offset has to be worked out before the bytes it
// points at exist. Offsets count from the "II" or "MM" mark, not from the start of the JPEG. A
// change in the number or size of entries must be carried into ifd1 and thumbAt.
QByteArray withMetadata(const QByteArray &jpeg, const PhotoMetadata &metadata) {
    ByteWriter tiff;
    tiff.bigEndian = metadata.bigEndian;
    tiff.bytes = metadata.bigEndian ? "MM" : "II";
    tiff.u16(42);
    tiff.u32(8);  // the first directory follows the header
    const int entries = metadata.orientation != 0 ? 2 : 1;
    // Header, entry count, 12 bytes per entry and the link to the next directory: 8 + 2 + 24 + 4 =
    // 38 with an orientation entry, 26 without.
    const uint32_t ifd1 = 8 + 2 + entries * 12 + 4;
    const QByteArray thumbnail = makeJpeg(8, 6, 3);
    tiff.u16(uint32_t(entries));
    // Entries stand in ascending tag order, as TIFF requires, so this one comes before the
    // orientation.
    tiff.u16(0x010F);  // Make, ASCII, 4 bytes in place
    tiff.u16(2);
    tiff.u32(4);
    tiff.bytes += QByteArray("Cam\0", 4);
    if (metadata.orientation != 0) {
        tiff.u16(0x0112);
        tiff.u16(metadata.orientationType);
        tiff.u32(1);
        // A SHORT fills the first half of the four-byte value field and is padded behind.
        // Orientation 6 in big-endian order is 00 06 00 00 as SHORT but 00 00 00 06 as LONG.
        if (metadata.orientationType == 3) {
            tiff.u16(uint32_t(metadata.orientation));
            tiff.u16(0);
        } else {
            tiff.u32(uint32_t(metadata.orientation));
        }
    }
    // This link closes the first directory and leads to the second, which describes the thumbnail.
    tiff.u32(ifd1);
    // The thumbnail follows the second directory's two entries: 38 + 2 + 24 + 4 = 68 with an
    // orientation entry, 56 without.
    const uint32_t thumbAt = ifd1 + 2 + 2 * 12 + 4;
    tiff.u16(2);
    tiff.u16(0x0201);  // JPEGInterchangeFormat
    tiff.u16(4);
    tiff.u32(1);
    tiff.u32(thumbAt);
    tiff.u16(0x0202);  // JPEGInterchangeFormatLength
    tiff.u16(4);
    tiff.u32(1);
    tiff.u32(uint32_t(thumbnail.size()));
    // A zero link ends the chain of directories.
    tiff.u32(0);
    tiff.bytes += thumbnail;
    // The explicit length keeps the NUL bytes, at which a plain C string would stop.
    QByteArray inserted = segment(0xE1, QByteArray("Exif\0\0", 6) + tiff.bytes);
    if (metadata.xmp)
        inserted += segment(0xE1, QByteArray("http://ns.adobe.com/xap/1.0/\0", 29) + QByteArray(kTestXmpPacket));
    if (metadata.icc) inserted += segment(0xE2, QByteArray("ICC_PROFILE\0\x01\x01", 14) + QByteArray(kTestIccProfile));
    // The first two bytes are the JPEG's start marker, which must stay in front; the picture's own
    // segments follow the inserted ones.
    return jpeg.left(2) + inserted + jpeg.mid(2);
}

// The red strip shows which way a reader turned the picture: with orientation 6, a quarter turn
// clockwise, it ends up along the top. It is an eighth of the width but at least one pixel. The
// XMP and ICC segments are added too, by the defaults of PhotoMetadata.
QByteArray orientedPhoto(QSize stored, int orientation, bool bigEndian, uint16_t orientationType) {
    QImage image(stored, QImage::Format_RGB888);
    image.fill(Qt::blue);
    for (int y = 0; y < stored.height(); ++y)
        for (int x = 0; x < std::max(1, stored.width() / 8); ++x) image.setPixel(x, y, qRgb(255, 0, 0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 95);
    PhotoMetadata metadata;
    metadata.orientation = orientation;
    metadata.orientationType = orientationType;
    metadata.bigEndian = bigEndian;
    return withMetadata(bytes, metadata);
}

// Appends to whatever the album already holds. The index seeds both pictures and widens the main
// one, so items can be told apart by content and size. FileSize is a made-up 1000 + i, not the
// length of the JPEG.
void fillAlbum(TQuillmereAlbum &album, int items, TQuillmereAlbumDisp type) {
    album.AlbumInfo.AlbumName = QStringLiteral("テストアルバム");
    album.AlbumInfo.AlbumDispType = type;
    for (int i = 0; i < items; ++i) {
        auto item = std::make_unique<TQuillmereAlbumItem>();
        item->IndexNo = i;
        item->FileName = QStringLiteral("photo_%1.jpg").arg(i);
        item->FileSize = 1000 + i;
        item->JpgImage.bytes = makeJpeg(16 + i, 12, i);
        item->ThumbImage.bytes = makeJpeg(8, 6, i);
        item->Text1 = QStringLiteral("caption %1").arg(i);
        album.AlbumItems.push_back(std::move(item));
    }
}

QString makeProgramFolder(const Sandbox &box) {
    const QString folder = box.path(QStringLiteral("program"));
    // The folders come first because the copy below does not create them.
    QDir().mkpath(folder + QStringLiteral("/config"));
    QDir().mkpath(folder + QStringLiteral("/data/resources"));
    // The settings the program ships with, not the build's file: that one is the user's once the
    // viewer has run from the build.
    TQuillmereViewerConfigration shipped(folder);
    // In a fresh sandbox there is no settings file here yet, so nothing from the build's own
    // settings can slip in.
    shipped.Load();
    EXPECT_TRUE(shipped.Save()) << shipped.saveError().toStdString();
    QFile::copy(QStringLiteral(QM_PROGRAM_DIR "/data/resources/standard.dat"),
                folder + QStringLiteral("/data/resources/standard.dat"));
    return folder;
}

namespace {
// Meant for a child process, as the lowered hard limit cannot be raised again without privileges.
// Ignoring the signal matters: by default SIGXFSZ kills the process, whereas ignored it lets the
// write fail with EFBIG. Both settings survive exec, so they also bind a tool started afterwards.
void limitFileSize(qint64 maxFileBytes) {
    const rlimit limit{static_cast<rlim_t>(maxFileBytes), static_cast<rlim_t>(maxFileBytes)};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::signal(SIGXFSZ, SIG_IGN);
}
}  // namespace

ToolResult runTool(const QStringList &arguments, const ToolOptions &options) {
    QProcess process;
    // The modifier runs in the child between fork and exec.
    if (options.maxFileBytes > 0)
        process.setChildProcessModifier([limit = options.maxFileBytes] { limitFileSize(limit); });
    if (!options.workingDirectory.isEmpty()) process.setWorkingDirectory(options.workingDirectory);
    process.start(QStringLiteral(QM_TOOL_PATH), arguments);
    ToolResult result;
    // False on a timeout and also when the tool could not be started. Either way the default
    // result goes back, with exitCode -1 and no output.
    if (!process.waitForFinished(options.timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    // A crash gives -1 as well, but what the tool printed until then is kept.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// The child works on a copy of the test's memory, so variables that `body` changes and googletest
// failures it records do not reach the parent; the outcome has to travel in the returned bool.
int runWithFileSizeLimit(qint64 maxFileBytes, const std::function<bool()> &body) {
    const pid_t child = ::fork();
    if (child == 0) {
        // `_exit` skips exit handlers and the flushing of stdio buffers inherited from the parent,
        // which would otherwise run or print twice.
        limitFileSize(maxFileBytes);
        ::_exit(body() ? 0 : 1);
    }
    int status = 0;
    // A failed fork, a failed wait and a child killed by a signal all end here.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

bool makeFifo(const QString &path) {
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// Each frame covers the full screen and must bring at least width × height indices. The order of
// calls is the order of the file: screen, then a control block and an image per frame, then the
// trailer.
QByteArray makeGif(int width, int height, const std::vector<QRgb> &palette, const std::vector<GifFrame> &frames) {
    QByteArray out;
    int error = 0;
    // giflib takes a plain function pointer, so the lambda cannot capture `out` and gets it
    // through UserData. Returning less than `length` would count as a write error.
    GifFileType *gif = EGifOpen(
        &out,
        [](GifFileType *g, const GifByteType *data, int length) {
            static_cast<QByteArray *>(g->UserData)->append(reinterpret_cast<const char *>(data), length);
            return length;
        },
        &error);
    // Padded with black until the size has a single bit set: 3 colours become 4, while 4 stay as
    // they are.
    std::vector<GifColorType> colours;
    for (QRgb c : palette) colours.push_back({GifByteType(qRed(c)), GifByteType(qGreen(c)), GifByteType(qBlue(c))});
    while (colours.size() & (colours.size() - 1)) colours.push_back({0, 0, 0});  // giflib wants a power of two
    ColorMapObject *map = GifMakeMapObject(int(colours.size()), colours.data());
    // Has to precede the screen descriptor, which writes the version mark.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, width, height, 1, 0, map);
    for (const GifFrame &frame : frames) {
        // Flag bit 0 switches the transparent index on; the delay is stored low byte first, so 300
        // becomes 2C 01. With no transparent index (−1), flag and index are both 0.
        const GifByteType control[4] = {GifByteType(frame.transparent >= 0 ? 1 : 0), GifByteType(frame.delay & 0xFF),
                                        GifByteType(frame.delay >> 8), GifByteType(std::max(frame.transparent, 0))};
        // The control block applies to the image that follows it.
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control);
        EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr);
        std::vector<GifPixelType> row(static_cast<size_t>(width));
        for (int y = 0; y < height; ++y) {
            // Copied because EGifPutLine wants a writable row and the frame is const. With width
            // 4, row 2 starts at index 8.
            std::copy_n(frame.indices.begin() + qsizetype(y) * width, width, row.begin());
            EGifPutLine(gif, row.data(), width);
        }
    }
    // Closing writes the trailer, so `out` is complete from here on. giflib made its own copy of
    // the colour map, so ours is freed separately.
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

// Uses the format's default quality; a format Qt cannot write leaves the result empty.
QByteArray encodedAs(const QImage &image, const char *format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A reader that ignores transparency shows green, so the mistake is easy to see.
QByteArray transparentGreenGif(int width, int height) {
    return makeGif(width, height, {qRgb(0, 0, 0), qRgb(0, 255, 0)},
                   {{std::vector<uint8_t>(size_t(width) * size_t(height), 1), 0, 1}});
}

// One colour throughout, so the order of rows makes no difference, and four bytes per pixel need
// no row padding. Header fields not set below keep the zeros of the initial fill.
QByteArray alphaBmp(int width, int height, QRgb argb) {
    constexpr int kHeader = 108;  // BITMAPV4HEADER
    QByteArray bmp(14 + kHeader, '\0');
    // Writes the low `bytes` bytes of v, lowest first, as BMP stores its integers.
    auto put = [&](int at, quint32 v, int bytes) {
        for (int i = 0; i < bytes; ++i) bmp[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    const quint32 pixels = quint32(width) * quint32(height) * 4;
    bmp[0] = 'B', bmp[1] = 'M';
    // The whole file's size: a 2 × 2 picture takes 14 + 108 + 16 = 138 bytes.
    put(2, 14 + kHeader + pixels, 4);
    put(10, 14 + kHeader, 4);
    put(14, kHeader, 4);
    put(18, quint32(width), 4);
    put(22, quint32(height), 4);
    put(26, 1, 2);
    put(28, 32, 2);
    put(30, 3, 4);  // bit fields
    put(34, pixels, 4);
    // Masks for red, green, blue and alpha. Read as little-endian numbers they put blue in a
    // pixel's first byte, which is why the loop below appends blue, green, red, alpha.
    put(54, 0x00FF0000, 4), put(58, 0x0000FF00, 4), put(62, 0x000000FF, 4), put(66, 0xFF000000, 4);
    for (quint32 i = 0; i < pixels / 4; ++i)
        bmp += char(qBlue(argb)), bmp += char(qGreen(argb)), bmp += char(qRed(argb)), bmp += char(qAlpha(argb));
    return bmp;
}

QString hex(const QByteArray &bytes) {
    return QString::fromLatin1(bytes.toHex(' '));
}

}  // namespace qm::test
