#pragma once
// Shared test helpers: a sandbox folder, small picture and album fixtures,
// and running the command-line tool.

#include "album/album.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <functional>
#include <vector>

namespace qm::test {

// A fresh temporary folder for one test.
class Sandbox {
public:
    Sandbox();
    QString path(const QString &name) const;
    QString write(const QString &name, const QByteArray &bytes) const;  // returns the path
    QByteArray read(const QString &name) const;

private:
    QTemporaryDir dir_;
};

// Makes a folder and its files matching `files` unwritable for as long as it
// lives: by permissions, or where they do not bind (root) by the immutable
// attribute. active() is false where neither binds.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString &folder, const QStringList &files = {});
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;
    bool active() const { return active_; }

private:
    bool writable() const;
    QString folder_;
    QStringList paths_;
    bool immutable_ = false;
    bool active_ = true;
};

QByteArray readFile(const QString &path);
QString testDataPath(const QString &name);

// A picture of seeded random bytes in the given format.
QImage noiseImage(int width, int height, unsigned seed, QImage::Format format);

// A small real JPEG (w × h, a colour gradient).
QByteArray makeJpeg(int width, int height, int seed = 0);

// What a camera adds to a JPEG: an Exif block with the orientation (0: no
// orientation entry), a second directory pointing at a small thumbnail, an
// XMP packet and an ICC profile segment.
struct PhotoMetadata {
    int orientation = 1;
    uint16_t orientationType = 3;  // SHORT; some cameras write LONG (4) or SLONG (9)
    bool bigEndian = false;
    bool xmp = true;
    bool icc = true;
};
// `jpeg` with the segments of `metadata` inserted after its start.
QByteArray withMetadata(const QByteArray &jpeg, const PhotoMetadata &metadata);
// The XMP packet and ICC profile texts withMetadata writes, to find them again.
inline constexpr char kTestXmpPacket[] = "<x:xmpmeta xmlns:x='adobe:ns:meta/'>quillmere-test</x:xmpmeta>";
inline constexpr char kTestIccProfile[] = "test-icc-profile-bytes";
// A photo stored as `stored` (its left column red, the rest blue) with the Exif orientation given,
// written in the TIFF integer type `orientationType`.
QByteArray orientedPhoto(QSize stored, int orientation, bool bigEndian = false, uint16_t orientationType = 3);

// An album in memory with `items` pictures; each item's IndexNo is its
// index, FileName "photo_N.jpg" and Text1 "caption N".
void fillAlbum(TQuillmereAlbum &album, int items, TQuillmereAlbumDisp type = adThumb);

// A program folder of the test's own (the shipped settings and the built theme), so that settings,
// caches and temporary files a test writes touch no one else's. Tests never hand the viewer the
// build's program folder itself: every test program fails when it changed it.
QString makeProgramFolder(const Sandbox &box);

struct ToolResult {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};
struct ToolOptions {
    qint64 maxFileBytes = 0;   // RLIMIT_FSIZE of the tool (SIGXFSZ ignored): a full disk without privileges
    QString workingDirectory;  // the test's own when empty
    int timeoutMs = 60000;     // then the tool is killed and the result's exitCode stays -1
};
ToolResult runTool(const QStringList &arguments, const ToolOptions &options = {});
inline ToolOptions withFileLimit(qint64 maxFileBytes) {
    ToolOptions options;
    options.maxFileBytes = maxFileBytes;
    return options;
}
inline ToolOptions inFolder(const QString &workingDirectory) {
    ToolOptions options;
    options.workingDirectory = workingDirectory;
    return options;
}
inline ToolOptions withTimeout(int timeoutMs) {
    ToolOptions options;
    options.timeoutMs = timeoutMs;
    return options;
}

// Runs `body` in a forked child whose files may grow to `maxFileBytes` at
// most (writes beyond fail with EFBIG, as on a full disk); the child's exit
// status: 0 when `body` returned true, 1 when false, -1 when it died.
int runWithFileSizeLimit(qint64 maxFileBytes, const std::function<bool()> &body);

// A named pipe at `path`; false when it cannot be made.
bool makeFifo(const QString &path);

// A GIF89a written with giflib: the palette, then frames of palette indices
// (width × height each, rows top to bottom), each with its delay in
// hundredths of a second and its transparent index (−1 for none).
struct GifFrame {
    std::vector<uint8_t> indices;
    int delay = 0;
    int transparent = -1;
};
QByteArray makeGif(int width, int height, const std::vector<QRgb> &palette, const std::vector<GifFrame> &frames);

// The picture encoded by Qt in `format` ("PNG", "BMP", …).
QByteArray encodedAs(const QImage &image, const char *format);

// Transparency fixtures: a GIF whose every pixel is its transparent index,
// stored as bright green; a 32-bit BMP (alpha bit fields) of one colour
// with that colour's alpha.
QByteArray transparentGreenGif(int width, int height);
QByteArray alphaBmp(int width, int height, QRgb argb);

// Bytes as a hex string ("54 50 46 30") for readable failure messages.
QString hex(const QByteArray &bytes);

}  // namespace qm::test
