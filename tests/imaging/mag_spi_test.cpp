// The MAG plug-in through its C entry points: hand-made files whose pixels
// were worked out by hand, pictures from the test encoder, and damaged files,
// which must give their failure code (never a crash, a hang or a leak).

#include "imaging/mag_test_encoder.h"
#include "quillmere_spi.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <array>
#include <cstring>
#include <functional>
#include <vector>

namespace qm {
namespace {

// Holds the plug-in's entry points as function pointers, found at run time by name. If the library
// cannot be loaded or a name is missing, the pointer concerned stays null, and complete() is what
// turns that into a visible failure.
struct MagSpi {
    void *handle = nullptr;
    SpiGetPluginInfoFn getInfo = nullptr;
    SpiIsSupportedFn isSupported = nullptr;
    SpiGetPictureInfoFn getPictureInfo = nullptr;
    SpiGetPictureFn getPicture = nullptr;
    SpiFreeFn spiFree = nullptr;
    SpiBlockSizeFn blockSize = nullptr;

    // The function-local static is built on the first call and then shared by all tests, so the
    // library is opened once. The handle is not closed here, which keeps the function pointers
    // valid for as long as the tests run.
    static const MagSpi &get() {
        static const MagSpi spi = [] {
            MagSpi s;
            s.handle = dlopen(QM_MAG_SPI_PATH, RTLD_NOW | RTLD_LOCAL);
            // Returning early leaves all six pointers null, so complete() reports false and no
            // lookup is made on a null handle.
            if (!s.handle) return s;
            s.getInfo = reinterpret_cast<SpiGetPluginInfoFn>(dlsym(s.handle, "GetPluginInfo"));
            s.isSupported = reinterpret_cast<SpiIsSupportedFn>(dlsym(s.handle, "IsSupported"));
            s.getPictureInfo = reinterpret_cast<SpiGetPictureInfoFn>(dlsym(s.handle, "GetPictureInfo"));
            s.getPicture = reinterpret_cast<SpiGetPictureFn>(dlsym(s.handle, "GetPicture"));
            s.spiFree = reinterpret_cast<SpiFreeFn>(dlsym(s.handle, "SpiFree"));
            s.blockSize = reinterpret_cast<SpiBlockSizeFn>(dlsym(s.handle, "SpiBlockSize"));
            return s;
        }();
        return spi;
    }
    bool complete() const { return getInfo && isSupported && getPictureInfo && getPicture && spiFree && blockSize; }
};

class MagSpiTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test calls through a
    // null pointer.
    void SetUp() override { ASSERT_TRUE(MagSpi::get().complete()) << "cannot load " << QM_MAG_SPI_PATH; }
    const MagSpi &spi = MagSpi::get();
};

// A decoded picture read back from the DIB by the test itself.
struct Decoded {
    int32_t rc = -100;
    int width = 0, height = 0, depth = 0;
    std::vector<std::array<int, 3>> palette;  // red, green, blue
    std::vector<std::vector<int>> rows;       // indices, top line first
};

// Checks one call's outcome against the rules for its result code and copies the picture out. It
// takes over both blocks: after a success they are released here, so callers must not touch info
// or bits again. The checks are EXPECT, not ASSERT, because GoogleTest's ASSERT macros cannot be
// used in a function that returns a value.
Decoded readResult(const MagSpi &spi, int32_t rc, void *info, void *bits) {
    Decoded d;
    d.rc = rc;
    if (rc != SPI_OK) {
        EXPECT_EQ(info, nullptr) << "a failed call must hand nothing out";
        EXPECT_EQ(bits, nullptr);
        return d;
    }
    EXPECT_NE(info, nullptr);
    EXPECT_NE(bits, nullptr);
    if (!info || !bits) return d;
    SpiBitmapInfoHeader h;
    // Copying the header out avoids assuming that the block is aligned for the struct.
    std::memcpy(&h, info, sizeof h);
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biPlanes, 1);
    EXPECT_EQ(h.biCompression, SPI_BI_RGB);
    EXPECT_GT(h.biHeight, 0) << "rows run bottom-up";
    d.width = h.biWidth;
    d.height = h.biHeight;
    d.depth = h.biBitCount;
    EXPECT_TRUE(d.depth == 4 || d.depth == 8);
    EXPECT_EQ(h.biClrUsed, d.depth == 4 ? 16u : 256u);
    // Each DIB row is padded to a multiple of four bytes. A 10-pixel row at 4 bits has 40 bits:
    // (40 + 31) / 32 * 4 = 8 bytes, of which 5 hold pixels.
    const int64_t stride = (int64_t{d.depth} * d.width + 31) / 32 * 4;
    EXPECT_EQ(h.biSizeImage, static_cast<uint32_t>(stride * d.height));
    // The info block must hold the 40-byte header and four bytes per colour: at least 104 bytes
    // for 16 colours and 1064 for 256. A larger block is accepted.
    EXPECT_GE(spi.blockSize(info), int64_t{40} + int64_t{h.biClrUsed} * 4);
    EXPECT_GE(spi.blockSize(bits), stride * d.height);
    const auto *quads = static_cast<const uint8_t *>(info) + 40;
    // DIB colours lie as blue, green, red and a spare byte, so bytes 2, 1, 0 give the red, green,
    // blue order of Decoded.
    for (uint32_t i = 0; i < h.biClrUsed; ++i) d.palette.push_back({quads[i * 4 + 2], quads[i * 4 + 1], quads[i * 4]});
    const auto *pixels = static_cast<const uint8_t *>(bits);
    for (int y = 0; y < d.height; ++y) {
        // The last row in memory is the top line of the picture, so y = 0 reads row height - 1.
        const uint8_t *row = pixels + (d.height - 1 - y) * stride;
        std::vector<int> line;
        // At 4 bits the left pixel of each pair is in the high half of the byte: x = 4 reads the
        // high half of byte 2, x = 5 the low half.
        for (int x = 0; x < d.width; ++x)
            line.push_back(d.depth == 8 ? row[x] : (x % 2 ? row[x / 2] & 0x0F : row[x / 2] >> 4));
        d.rows.push_back(line);
    }
    spi.spiFree(info);
    spi.spiFree(bits);
    return d;
}

// Decodes from memory. Both out pointers start as a non-null dummy, so the null checks in
// readResult prove that a failing call cleared them itself rather than left them alone.
Decoded decodeBytes(const QByteArray &bytes, SpiProgress progress = nullptr, intptr_t data = 0) {
    const MagSpi &spi = MagSpi::get();
    void *info = reinterpret_cast<void *>(1);  // must be cleared by the plug-in
    void *bits = reinterpret_cast<void *>(1);
    const int32_t rc = spi.getPicture(bytes.constData(), bytes.size(), SPI_INPUT_MEMORY, &info, &bits, progress, data);
    return readResult(spi, rc, info, bits);
}

// Decodes from a named file. For file input the second argument of GetPicture is the offset at
// which the picture starts, not a length.
Decoded decodeFile(const QString &path, int64_t offset) {
    const MagSpi &spi = MagSpi::get();
    void *info = nullptr;
    void *bits = nullptr;
    const QByteArray name = QFile::encodeName(path);
    const int32_t rc = spi.getPicture(name.constData(), offset, SPI_INPUT_FILE, &info, &bits, nullptr, 0);
    return readResult(spi, rc, info, bits);
}

QByteArray fixture(const char *name) {
    // An unreadable fixture is recorded as a failure under its name, and the test goes on with an
    // empty array.
    QFile file(QDir(QStringLiteral(QM_TEST_DATA_DIR "/mag")).filePath(QString::fromLatin1(name)));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

QString writeTemp(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes) {
    // The QFile is closed, and so flushed, when it goes out of scope on return, which means the
    // plug-in sees the whole file. Writing to a name used before replaces its contents.
    const QString path = dir.filePath(name);
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    return path;
}

// ---- Entry points -------------------------------------------------------

TEST_F(MagSpiTest, PluginInfoTexts) {
    struct Case {
        int32_t infono;
        int32_t buflen;
        const char *text;  // nullptr: no text, result 0
    };
    // The texts are UTF-8, in which "画" takes three bytes. "MAG (MAKI-chan) " is 16 bytes, so the
    // character fits only when buflen reaches 16 + 3 + 1 = 20; at 18 or 19 one or two of its bytes
    // would fit, and it must be dropped whole. With buflen 1 there is room for the NUL alone,
    // which must still be written.
    const Case cases[] = {
        {0, 64, "00IN"},
        {1, 64, "Quillmere MAG plug-in"},
        {2, 64, "*.mag"},
        {3, 64, "MAG (MAKI-chan) 画像"},
        {4, 64, nullptr},
        {-1, 64, nullptr},
        {2, 4, "*.m"},                // cut to buflen - 1 with its NUL
        {3, 18, "MAG (MAKI-chan) "},  // "画" would be split: left out whole
        {3, 19, "MAG (MAKI-chan) "},
        {3, 20, "MAG (MAKI-chan) 画"},
        {0, 1, ""},
        {0, 0, nullptr},
    };
    for (const Case &c : cases) {
        char buf[80];
        // With no zero byte in the buffer beforehand, a terminator the plug-in failed to write
        // cannot be mistaken for one it did.
        std::memset(buf, 'x', sizeof buf);
        const int32_t n = spi.getInfo(c.infono, buf, c.buflen);
        if (!c.text) {
            EXPECT_EQ(n, 0) << c.infono << " " << c.buflen;
            continue;
        }
        EXPECT_EQ(n, static_cast<int32_t>(std::strlen(c.text))) << c.infono << " " << c.buflen;
        EXPECT_STREQ(buf, c.text) << c.infono << " " << c.buflen;
    }
    EXPECT_EQ(spi.getInfo(0, nullptr, 10), 0);
}

TEST_F(MagSpiTest, IsSupportedLooksAtTheSignatureOnly) {
    // The file names contradict the contents on purpose: a .bin name with the right signature must
    // be accepted, and a .mag name with a wrong one refused, so a decision based on the name fails
    // either way.
    uint8_t head[SPI_HEAD_SIZE] = {};
    std::memcpy(head, "MAKI02  ", 8);
    EXPECT_NE(spi.isSupported("anything.bin", head), 0);
    // The second entry differs from the real signature in its eighth byte alone, a NUL instead of
    // a space. memcpy with a fixed 8 is needed to carry that NUL over, as a string copy would not
    // show the difference reliably.
    for (const char *other : {"MAKI01A ", "MAKI02 \x00", "maki02  ", "\x89PNG\r\n\x1a\n"}) {
        std::memcpy(head, other, 8);
        EXPECT_EQ(spi.isSupported("picture.mag", head), 0) << other;
    }
    EXPECT_EQ(spi.isSupported("picture.mag", nullptr), 0);
}

TEST_F(MagSpiTest, BlocksAndNullArguments) {
    // Freeing null must do nothing, and the size of a null block is -1, which cannot be confused
    // with a real size.
    spi.spiFree(nullptr);
    EXPECT_EQ(spi.blockSize(nullptr), -1);
    const QByteArray bytes = fixture("literal16_8x2.mag");
    void *info = nullptr;
    // The place for the info block is null while the one for the pixels is valid. The call must
    // fail and leave the valid one null, so nothing has been allocated that the caller would have
    // to free.
    EXPECT_EQ(spi.getPicture(bytes.constData(), bytes.size(), SPI_INPUT_MEMORY, nullptr, &info, nullptr, 0),
              SPI_INTERNAL_ERROR);
    EXPECT_EQ(info, nullptr);
    EXPECT_EQ(spi.getPictureInfo(bytes.constData(), bytes.size(), SPI_INPUT_MEMORY, nullptr), SPI_INTERNAL_ERROR);
}

// ---- Hand-made files ----------------------------------------------------

std::vector<int> span(int from, int to) {
    // Both ends are included: span(3, 12) gives ten values.
    std::vector<int> v;
    for (int i = from; i <= to; ++i) v.push_back(i);
    return v;
}

// vectors256_32x17.mag: lines 0 … 15 hold unit u of line y as bytes v, v ^ 255
// (v = 16 y + u); line 16 copies with each flag once. Worked out by hand from
// the copy table: the (line, unit) each unit of line 16 comes from.
std::vector<std::vector<int>> vectorRows() {
    std::vector<std::vector<int>> rows;
    // Unit (15, 0) has v = 240 and gives the bytes 240 and 15. No two units share a v, so a copy
    // from the wrong place shows up in the pixels.
    const auto unit = [](int y, int u) { return std::array<int, 2>{y * 16 + u, (y * 16 + u) ^ 0xFF}; };
    for (int y = 0; y < 16; ++y) {
        std::vector<int> row;
        for (int u = 0; u < 16; ++u)
            for (int b : unit(y, u)) row.push_back(b);
        rows.push_back(row);
    }
    const std::array<int, 2> from[15] = {
        {15, 0},   // flag 4: one line up
        {14, 1},   // flag 6: two up
        {12, 2},   // flag 9: four up
        {8, 3},    // flag 12: eight up
        {0, 4},    // flag 15: sixteen up
        {0, 4},    // flag 1: one unit left (unit 4 of this line, itself line 0's)
        {0, 4},    // flag 2: two left
        {8, 3},    // flag 3: four left (unit 3 of this line)
        {15, 7},   // flag 5: one left, one up
        {14, 8},   // flag 7: one left, two up
        {14, 8},   // flag 8: two left, two up
        {12, 10},  // flag 10: one left, four up
        {12, 10},  // flag 11: two left, four up
        {8, 12},   // flag 13: one left, eight up
        {8, 12},   // flag 14: two left, eight up
    };
    std::vector<int> last;
    for (const auto &f : from)
        for (int b : unit(f[0], f[1])) last.push_back(b);
    last.push_back(0xEE);  // flag 0: from the pixel stream
    last.push_back(0xEF);
    rows.push_back(last);
    return rows;
}

// A fixture with the result expected of it. Rows and height describe the decoded picture, so
// doubled 200-line rows are counted twice; depth is in bits per pixel.
struct HandMade {
    const char *file;
    int left, top, width, height, depth;
    std::vector<std::vector<int>> rows;
};

std::vector<HandMade> handMade() {
    // These are the rows of the 200-line fixture. Its two stored lines must each appear twice,
    // which is why it is listed with a height of 4.
    const std::vector<int> ramp = span(0x10, 0x15);
    const std::vector<int> copied = {0x10, 0x11, 0x10, 0x11, 0x12, 0x13};
    const std::vector<int> carried = {1, 1, 2, 2, 3, 3, 4, 4};
    return {
        {"literal16_8x2.mag", 0, 0, 8, 2, 4, {span(0, 7), {0, 1, 2, 3, 0, 1, 2, 3}}},
        {"crop16_x3_w10.mag", 3, 0, 10, 1, 4, {span(3, 12)}},
        {"lines200_256_w6.mag", 0, 0, 6, 4, 8, {ramp, ramp, copied, copied}},
        {"carry16_8x4.mag", 0, 0, 8, 4, 4, {carried, carried, carried, {1, 1, 2, 2, 9, 10, 11, 12}}},
        {"gap16_8x1.mag", 0, 0, 8, 1, 4, {{15, 14, 13, 12, 11, 10, 9, 8}}},
        {"outside16_8x2.mag", 0, 0, 8, 2, 4, {{1, 2, 3, 4, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}}},
        {"vectors256_32x17.mag", 0, 0, 32, 17, 8, vectorRows()},
    };
}

TEST_F(MagSpiTest, HandMadeFilesDecodeToTheirKnownPixels) {
    // The trace adds the fixture's name to any failure inside the loop body, including those
    // raised in readResult.
    for (const HandMade &f : handMade()) {
        SCOPED_TRACE(f.file);
        const Decoded d = decodeBytes(fixture(f.file));
        ASSERT_EQ(d.rc, SPI_OK);
        EXPECT_EQ(d.width, f.width);
        EXPECT_EQ(d.height, f.height);
        EXPECT_EQ(d.depth, f.depth);
        EXPECT_EQ(d.rows, f.rows);
    }
}

TEST_F(MagSpiTest, PaletteIsGreenRedBlueInTheFile) {
    // The three channels follow different formulas, so swapping any two is noticed. Colour 1 of
    // the first file must be red 239, green 16, blue 8; colour 37 of the second has blue 37 * 7 =
    // 259, which wraps to 3.
    const Decoded d16 = decodeBytes(fixture("literal16_8x2.mag"));
    ASSERT_EQ(d16.palette.size(), 16u);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(d16.palette[i], (std::array<int, 3>{255 - i * 16, i * 16, i * 8})) << i;
    const Decoded d256 = decodeBytes(fixture("vectors256_32x17.mag"));
    ASSERT_EQ(d256.palette.size(), 256u);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(d256.palette[i], (std::array<int, 3>{255 - i, i, (i * 7) & 255})) << i;
}

TEST_F(MagSpiTest, PictureInfoMatchesThePicture) {
    for (const HandMade &f : handMade()) {
        SCOPED_TRACE(f.file);
        const QByteArray bytes = fixture(f.file);
        SpiPictureInfo info;
        // Filling the struct with 0x55 first makes a field that the plug-in forgets to set fail
        // its comparison, the two densities that must be 0 included.
        std::memset(&info, 0x55, sizeof info);
        ASSERT_EQ(spi.getPictureInfo(bytes.constData(), bytes.size(), SPI_INPUT_MEMORY, &info), SPI_OK);
        EXPECT_EQ(info.left, f.left);
        EXPECT_EQ(info.top, f.top);
        EXPECT_EQ(info.width, f.width);
        EXPECT_EQ(info.height, f.height);
        EXPECT_EQ(info.colorDepth, f.depth);
        EXPECT_EQ(info.x_density, 0);
        EXPECT_EQ(info.y_density, 0);
    }
}

// Decodes each fixture once from a file of its own and once from behind 100 filler bytes. The
// second pass succeeds only if reading starts at the given offset and the positions stored in the
// picture are counted from there too.
TEST_F(MagSpiTest, FileInputWithAndWithoutOffset) {
    QTemporaryDir dir;
    for (const HandMade &f : handMade()) {
        SCOPED_TRACE(f.file);
        const QByteArray bytes = fixture(f.file);
        const Decoded plain = decodeFile(writeTemp(dir, QStringLiteral("plain.mag"), bytes), 0);
        EXPECT_EQ(plain.rc, SPI_OK);
        EXPECT_EQ(plain.rows, f.rows);
        const Decoded inside =
            decodeFile(writeTemp(dir, QStringLiteral("inside.bin"), QByteArray(100, 'j') + bytes), 100);
        EXPECT_EQ(inside.rc, SPI_OK);
        EXPECT_EQ(inside.rows, f.rows);
    }
}

TEST_F(MagSpiTest, InputKindsAndUnreadableInput) {
    QTemporaryDir dir;
    const QByteArray bytes = fixture("literal16_8x2.mag");
    // The cases below keep raw pointers into these byte arrays, so the arrays must be named
    // variables that live until the loop has ended.
    const QByteArray path = QFile::encodeName(writeTemp(dir, QStringLiteral("a.mag"), bytes));
    const QByteArray missing = QFile::encodeName(dir.filePath(QStringLiteral("missing.mag")));
    const QByteArray folder = QFile::encodeName(dir.path());
    const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("pipe.mag")));
    // Opening a FIFO for reading normally blocks until somebody opens it for writing. Nobody does
    // here, so a plug-in that simply opened it would hang the test.
    ASSERT_EQ(mkfifo(fifo.constData(), 0600), 0);
    struct Case {
        const char *what;
        const char *buf;
        int64_t len;
        uint32_t flag;
        int32_t rc;
    };
    // The meaning of len depends on the flag: a byte count for memory, a start offset for a file.
    // An offset exactly at the end is valid but leaves no bytes, so the signature check fails with
    // SPI_UNKNOWN_FORMAT; one byte further is a read error. The 0x100 row shows that bits above
    // the input kind must not change the result.
    const Case cases[] = {
        {"memory", bytes.constData(), bytes.size(), SPI_INPUT_MEMORY, SPI_OK},
        {"reserved bits ignored", bytes.constData(), bytes.size(), SPI_INPUT_MEMORY | 0x100, SPI_OK},
        {"input kind 2", bytes.constData(), bytes.size(), 2, SPI_NOT_IMPLEMENTED},
        {"input kind 7", bytes.constData(), bytes.size(), 7, SPI_NOT_IMPLEMENTED},
        {"memory without buffer", nullptr, 10, SPI_INPUT_MEMORY, SPI_FILE_READ_ERROR},
        {"negative length", bytes.constData(), -1, SPI_INPUT_MEMORY, SPI_FILE_READ_ERROR},
        {"file", path.constData(), 0, SPI_INPUT_FILE, SPI_OK},
        {"missing file", missing.constData(), 0, SPI_INPUT_FILE, SPI_FILE_READ_ERROR},
        {"no file name", nullptr, 0, SPI_INPUT_FILE, SPI_FILE_READ_ERROR},
        {"negative offset", path.constData(), -1, SPI_INPUT_FILE, SPI_FILE_READ_ERROR},
        {"offset past the end", path.constData(), bytes.size() + 1, SPI_INPUT_FILE, SPI_FILE_READ_ERROR},
        {"offset at the end", path.constData(), bytes.size(), SPI_INPUT_FILE, SPI_UNKNOWN_FORMAT},
        {"a folder", folder.constData(), 0, SPI_INPUT_FILE, SPI_FILE_READ_ERROR},
        {"a FIFO (never waited on)", fifo.constData(), 0, SPI_INPUT_FILE, SPI_FILE_READ_ERROR},
    };
    // Both GetPicture and GetPictureInfo get the same arguments and must give the same code. This
    // loop calls the plug-in directly, not through readResult, so it has to free the blocks
    // itself.
    for (const Case &c : cases) {
        void *info = nullptr;
        void *bits = nullptr;
        EXPECT_EQ(spi.getPicture(c.buf, c.len, c.flag, &info, &bits, nullptr, 0), c.rc) << c.what;
        if (info) spi.spiFree(info);
        if (bits) spi.spiFree(bits);
        if (c.rc != SPI_OK) {
            EXPECT_TRUE(!info && !bits) << c.what;
        }
        SpiPictureInfo pi;
        EXPECT_EQ(spi.getPictureInfo(c.buf, c.len, c.flag, &pi), c.rc) << c.what;
    }
}

// ---- Pictures from the test encoder --------------------------------------

struct RoundTrip {
    // The height counts stored lines, before any doubling by lines200. The width is the visible
    // one, starting at x = left.
    int colors, left, width, height, pattern;
    bool lines200 = false;
    bool literalOnly = false;
};

// The x starts cover each position inside a flag byte's span: 0 to 7 for 16 colours and 0 to 3 for
// 256. The entry with left 3 and width 2 at 256 colours has its pixels at x = 3 and 4, on both
// sides of a span border. Heights above 16 are needed for flag 15, which copies from sixteen lines
// up.
const RoundTrip kRoundTrips[] = {
    {16, 0, 1, 1, 0},           {16, 0, 7, 3, 0},
    {16, 1, 9, 5, 1},           {16, 3, 17, 20, 2},
    {16, 7, 33, 40, 1},         {16, 5, 64, 33, 2},
    {16, 0, 640, 24, 3},        {16, 2, 31, 18, 1, true},
    {16, 6, 3, 2, 0, true},     {16, 4, 25, 9, 2, false, true},
    {256, 0, 1, 1, 0},          {256, 1, 5, 4, 0},
    {256, 3, 17, 20, 2},        {256, 2, 33, 40, 1},
    {256, 0, 100, 34, 2, true}, {256, 1, 30, 17, 0, false, true},
    {256, 3, 2, 3, 1, true},    {16, 0, 64, 40, 4},
    {16, 3, 45, 30, 4, true},   {256, 1, 50, 40, 4},
};

TEST_F(MagSpiTest, EncodedPicturesComeBackUnchanged) {
    for (const RoundTrip &c : kRoundTrips) {
        SCOPED_TRACE(testing::Message() << c.colors << " colours, x " << c.left << ", " << c.width << " x " << c.height
                                        << ", pattern " << c.pattern << (c.lines200 ? ", 200 lines" : ""));
        test::MagPicture p = test::patternPicture(c.colors, c.left, c.width, c.height, c.pattern, c.lines200);
        p.literalOnly = c.literalOnly;
        const Decoded d = decodeBytes(test::encodeMag(p).file);
        ASSERT_EQ(d.rc, SPI_OK);
        EXPECT_EQ(d.width, c.width);
        EXPECT_EQ(d.depth, c.colors == 256 ? 8 : 4);
        // The 200-line bit gives every line twice, for the 2:1 dots of its screen.
        ASSERT_EQ(d.height, c.lines200 ? c.height * 2 : c.height);
        for (int y = 0; y < d.height; ++y) {
            const int source = c.lines200 ? y / 2 : y;
            const std::vector<int> expected(p.indices.begin() + source * c.width,
                                            p.indices.begin() + (source + 1) * c.width);
            ASSERT_EQ(d.rows[y], expected) << "line " << y;
        }
        // The encoder keeps green first, so red is byte 1, green byte 0 and blue byte 2 of each
        // entry.
        for (int i = 0; i < c.colors; ++i)
            ASSERT_EQ(d.palette[i], (std::array<int, 3>{p.grb[i * 3 + 1], p.grb[i * 3], p.grb[i * 3 + 2]})) << i;
    }
}

TEST_F(MagSpiTest, EncodedPicturesUseEveryCopyFlag) {
    // Adds up how often the encoder chose each flag over the table of pictures; nothing is decoded
    // here. It guards the round-trip test: if a change to the patterns or the table stopped a flag
    // from being chosen, that test would still pass without covering it.
    std::array<int, 16> use{};
    for (const RoundTrip &c : kRoundTrips) {
        const auto encoded = test::encodeMag(test::patternPicture(c.colors, c.left, c.width, c.height, c.pattern));
        for (int f = 0; f < 16; ++f) use[f] += encoded.flagUse[f];
    }
    for (int f = 0; f < 16; ++f) EXPECT_GT(use[f], 0) << "flag " << f << " never tested";
}

// ---- Progress -------------------------------------------------------------

struct ProgressLog {
    // Records each (num, denom) pair in order. stopAt is the zero-based number of the call that
    // asks for a stop; -1 matches no call, so the decode runs to its end.
    std::vector<std::array<int32_t, 2>> calls;
    int stopAt = -1;
};

// The log travels through the plug-in as an integer and is turned back into a pointer here, so it
// must outlive the decode. The call is recorded before the comparison, which makes size - 1 its
// own number: with stopAt = 1 the first call returns 0 and the second returns 1, which stops the
// decode.
int32_t logProgress(int32_t num, int32_t denom, intptr_t data) {
    auto *log = reinterpret_cast<ProgressLog *>(data);
    log->calls.push_back({num, denom});
    return static_cast<int>(log->calls.size()) - 1 == log->stopAt ? 1 : 0;
}

TEST_F(MagSpiTest, ProgressIsReportedAndCanStopTheDecode) {
    const QByteArray bytes = test::encodeMag(test::patternPicture(16, 0, 40, 50, 1)).file;
    ProgressLog log;
    ASSERT_EQ(decodeBytes(bytes, &logProgress, reinterpret_cast<intptr_t>(&log)).rc, SPI_OK);
    ASSERT_GE(log.calls.size(), 2u);
    // The picture has 50 lines, so reporting must open with 0 of 50 and close with 50 of 50.
    EXPECT_EQ(log.calls.front(), (std::array<int32_t, 2>{0, 50}));
    EXPECT_EQ(log.calls.back(), (std::array<int32_t, 2>{50, 50}));
    for (int stopAt : {0, 1, 4}) {
        ProgressLog stopping;
        stopping.stopAt = stopAt;
        // A stop request must end the decode at once: with stopAt = 4 there are exactly five calls
        // and none after the one that returned 1. readResult also checks that the aborted call
        // hands out no blocks.
        EXPECT_EQ(decodeBytes(bytes, &logProgress, reinterpret_cast<intptr_t>(&stopping)).rc, SPI_ABORTED) << stopAt;
        EXPECT_EQ(static_cast<int>(stopping.calls.size()), stopAt + 1);
    }
}

// ---- Damaged files ----------------------------------------------------------

qsizetype headerAt(const QByteArray &bytes) {
    // The comment text ends at the first 0x1A after the 8-byte signature, and the header starts on
    // the next byte. If there is none, indexOf gives -1 and the result is 0, which the caller
    // rejects by asserting a value above 8.
    return bytes.indexOf('\x1a', 8) + 1;
}

void setLe(QByteArray &bytes, qsizetype at, uint32_t value, int size) {
    // Writes the lowest byte first: 39999 is 0x9C3F, so its two bytes become 3F 9C. The bytes must
    // already exist, as the array is not extended.
    for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Tries each proper prefix of each file. This works only because the files end with the last byte
// that decoding needs: a file with spare bytes at its end would still decode when cut there, and
// the test would fail.
TEST_F(MagSpiTest, EveryCutOffFileFails) {
    std::vector<QByteArray> files;
    for (const HandMade &f : handMade()) files.push_back(fixture(f.file));
    files.push_back(test::encodeMag(test::patternPicture(16, 3, 29, 21, 2)).file);
    files.push_back(test::encodeMag(test::patternPicture(256, 1, 13, 18, 1, true)).file);
    for (const QByteArray &file : files) {
        for (qsizetype n = 0; n < file.size(); ++n) {
            const Decoded d = decodeBytes(file.left(n));
            // Below 8 bytes the signature itself is incomplete, so the format is unknown. From 8
            // on the file is recognised as MAG and must be reported as broken.
            ASSERT_EQ(d.rc, n < 8 ? SPI_UNKNOWN_FORMAT : SPI_BROKEN_DATA) << "cut at " << n << " of " << file.size();
        }
    }
}

TEST_F(MagSpiTest, DamagedFilesGiveTheirFailureCode) {
    const QByteArray good = test::encodeMag(test::patternPicture(16, 0, 24, 6, 1)).file;
    const qsizetype h = headerAt(good);
    ASSERT_GT(h, 8);
    // Each damage function edits a fresh copy of one good file. Places are given from the header
    // start h: the screen mode at 3, x and y start at 4 and 6, x and y end at 8 and 10, the flag A
    // offset at 12, the flag B offset and size at 16 and 20, and the pixel offset and size at 24
    // and 28.
    struct Case {
        const char *what;
        std::function<void(QByteArray &)> damage;
        int32_t rc;
        bool seenByInfo = true;  // GetPictureInfo reads the header only
    };
    // The two "runs out" cases carry sizes that are possible in themselves, so the header passes
    // and only the decode notices. The 20000-line case is refused because doubling makes it 40000
    // high. At 32768 x 8192, each line needs 4096 flag A bits, 4 MiB in all, far more than the
    // file holds. Cutting at h + 300 leaves at most 268 bytes for a 256-colour palette that needs
    // 768.
    const Case cases[] = {
        {"other signature", [](QByteArray &b) { b.replace(0, 8, "MAKI01A "); }, SPI_UNKNOWN_FORMAT},
        {"lower-case signature", [](QByteArray &b) { b.replace(0, 8, "maki02  "); }, SPI_UNKNOWN_FORMAT},
        {"empty", [](QByteArray &b) { b.clear(); }, SPI_UNKNOWN_FORMAT},
        {"no comment end", [](QByteArray &b) { b = QByteArray("MAKI02  ") + QByteArray(200, 'A'); }, SPI_BROKEN_DATA},
        {"header cut short", [h](QByteArray &b) { b.truncate(h + 10); }, SPI_BROKEN_DATA},
        {"x end before x start", [h](QByteArray &b) { setLe(b, h + 4, 10, 2), setLe(b, h + 8, 2, 2); },
         SPI_BROKEN_DATA},
        {"y end before y start", [h](QByteArray &b) { setLe(b, h + 6, 3, 2), setLe(b, h + 10, 1, 2); },
         SPI_BROKEN_DATA},
        {"flag A far away", [h](QByteArray &b) { setLe(b, h + 12, 0xFFFFFFFF, 4); }, SPI_BROKEN_DATA},
        {"flag A at the end", [h](QByteArray &b) { setLe(b, h + 12, static_cast<uint32_t>(b.size() - h), 4); },
         SPI_BROKEN_DATA},
        {"flag B far away", [h](QByteArray &b) { setLe(b, h + 16, 0xFFFFFFF0, 4); }, SPI_BROKEN_DATA},
        {"flag B oversized", [h](QByteArray &b) { setLe(b, h + 20, 0xFFFFFFFF, 4); }, SPI_BROKEN_DATA},
        {"flag B runs out", [h](QByteArray &b) { setLe(b, h + 20, 0, 4); }, SPI_BROKEN_DATA, false},
        {"pixels far away", [h](QByteArray &b) { setLe(b, h + 24, 0x7FFFFFFF, 4); }, SPI_BROKEN_DATA},
        {"pixels oversized", [h](QByteArray &b) { setLe(b, h + 28, 0xFFFFFFFF, 4); }, SPI_BROKEN_DATA},
        {"pixels run out", [h](QByteArray &b) { setLe(b, h + 28, 1, 4); }, SPI_BROKEN_DATA, false},
        {"65536 wide", [h](QByteArray &b) { setLe(b, h + 4, 0, 2), setLe(b, h + 8, 0xFFFF, 2); }, SPI_NO_MEMORY},
        {"40000 high", [h](QByteArray &b) { setLe(b, h + 6, 0, 2), setLe(b, h + 10, 39999, 2); }, SPI_NO_MEMORY},
        {"200-line 20000 high", [h](QByteArray &b) { b[h + 3] = 1, setLe(b, h + 10, 19999, 2); }, SPI_NO_MEMORY},
        // Within the limits, but flag A cannot hold its bits: refused before any allocation.
        {"32768 x 8192 in a small file",
         [h](QByteArray &b) { setLe(b, h + 4, 0, 2), setLe(b, h + 8, 32767, 2), setLe(b, h + 10, 8191, 2); },
         SPI_BROKEN_DATA},
        {"256 colours without their palette",
         [h](QByteArray &b) { b[h + 3] = static_cast<char>(0x80), b.truncate(h + 300); }, SPI_BROKEN_DATA},
    };
    for (const Case &c : cases) {
        QByteArray bytes = good;
        c.damage(bytes);
        EXPECT_EQ(decodeBytes(bytes).rc, c.rc) << c.what;
        SpiPictureInfo info;
        const int32_t infoRc = spi.getPictureInfo(bytes.constData(), bytes.size(), SPI_INPUT_MEMORY, &info);
        EXPECT_EQ(infoRc, c.seenByInfo ? c.rc : SPI_OK) << c.what;
    }
}

// Any byte of a file changed: the result is a picture or a failure code, never
// a crash or a read outside the data (the sanitizer builds watch for those).
TEST_F(MagSpiTest, GarbledFilesNeverCrash) {
    std::vector<QByteArray> files = {fixture("vectors256_32x17.mag"), fixture("carry16_8x4.mag"),
                                     test::encodeMag(test::patternPicture(16, 5, 37, 19, 2)).file,
                                     test::encodeMag(test::patternPicture(256, 2, 21, 18, 1, true)).file};
    // Both counters must end above zero, or the test would have exercised only one of the two
    // outcomes.
    int decoded = 0, refused = 0;
    for (const QByteArray &file : files) {
        for (qsizetype i = 0; i < file.size(); ++i) {
            for (int variant : {0x00, 0xFF, 0x80}) {
                QByteArray bytes = file;
                // The value 0x80 marks the variant that flips the top bit instead of storing a
                // constant, so that one always changes the byte. The other two may write the value
                // that was already there.
                bytes[i] = static_cast<char>(variant == 0x80 ? bytes[i] ^ 0x80 : variant);
                const Decoded d = decodeBytes(bytes);
                (d.rc == SPI_OK ? decoded : refused)++;
                // Other codes, such as SPI_INTERNAL_ERROR, count as failures: damaged data must be
                // recognised as such.
                ASSERT_TRUE(d.rc == SPI_OK || d.rc == SPI_UNKNOWN_FORMAT || d.rc == SPI_BROKEN_DATA ||
                            d.rc == SPI_NO_MEMORY)
                    << d.rc;
            }
        }
    }
    // The fixed seed makes each run garble the same bytes, so a failure can be repeated. The shift
    // drops the low bits, which repeat quickly in this kind of generator.
    uint32_t seed = 2024;
    const auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
    for (int round = 0; round < 2000; ++round) {
        QByteArray bytes = files[round % files.size()];
        // Changes between one and eight bytes at random places, so that several header fields or
        // streams can be wrong together.
        for (int k = 1 + next() % 8; k > 0; --k) bytes[next() % bytes.size()] = static_cast<char>(next());
        const Decoded d = decodeBytes(bytes);
        (d.rc == SPI_OK ? decoded : refused)++;
    }
    EXPECT_GT(decoded, 0);
    EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace qm
