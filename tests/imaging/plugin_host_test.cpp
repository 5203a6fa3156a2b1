// The picture plug-in host: loading and listing plug-ins, decoding through
// the MAG plug-in, refusing every bad answer of a hostile plug-in (and giving
// back every block it handed out), and the extension list of the settings.
// The plug-ins run in the helper process of the build's program folder.

#include "imaging/plugin_files.h"
#include "imaging/plugins/susie_host.h"
#include "quillmere_spi.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace qm::imaging {
namespace {

using test::copyInto;
using test::writeFile;

// A fixture that cannot be opened marks the test as failed but does not stop it; the caller then
// gets an empty array.
QByteArray magFixture(const char *name) {
    QFile in(QDir(QStringLiteral(QM_TEST_DATA_DIR "/mag")).filePath(QString::fromLatin1(name)));
    EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << name;
    return in.readAll();
}

// Reads palette indices rather than colours, so a wrong index is noticed even where two palette
// entries look alike. The image must be an indexed one.
std::vector<int> indices(const QImage &image, int y) {
    std::vector<int> row;
    for (int x = 0; x < image.width(); ++x) row.push_back(image.pixelIndex(x, y));
    return row;
}

// ---- Loading and listing --------------------------------------------------

TEST(SusiePluginHost, LoadsTheSpiFilesOfAFolder) {
    QTemporaryDir dir;
    copyInto(dir, QM_MAG_SPI_PATH, QStringLiteral("mag.spi"));
    copyInto(dir, QM_MAG_SPI_PATH, QStringLiteral("mag.so"));  // not "*.spi": passed over
    writeFile(dir, QStringLiteral("broken.spi"), "not a shared object");
    writeFile(dir, QStringLiteral("notes.txt"), "");
    // A directory whose name fits the pattern must be passed over as well, so just one of the five
    // entries made here can load.
    QDir(dir.path()).mkdir(QStringLiteral("folder.spi"));

    SusiePluginHost host{QStringLiteral(QM_PROGRAM_DIR)};
    // The result counts the plug-ins newly loaded by this call, not those held; the repeated call
    // further down therefore gives 0 while count() stays 1.
    EXPECT_EQ(host.loadFolder(dir.path()), 1);
    const QList<PluginDescription> list = host.plugins();
    ASSERT_EQ(list.size(), 1);
    const PluginDescription &mag = list.at(0);
    EXPECT_EQ(mag.fileName, QStringLiteral("mag.spi"));
    // The host reports the canonical path, so the expectation resolves links too; the temporary
    // folder may itself be reached through one.
    EXPECT_EQ(mag.path, QFileInfo(dir.filePath(QStringLiteral("mag.spi"))).canonicalFilePath());
    EXPECT_EQ(mag.apiVersion, QStringLiteral("00IN"));
    EXPECT_TRUE(mag.isPicture());
    EXPECT_EQ(mag.name, QStringLiteral("Quillmere MAG plug-in"));
    ASSERT_EQ(mag.fileTypes.size(), 1);
    EXPECT_EQ(mag.fileTypes.at(0).pattern, QStringLiteral("*.mag"));
    EXPECT_EQ(mag.fileTypes.at(0).description, QStringLiteral("MAG (MAKI-chan) 画像"));

    EXPECT_EQ(host.loadFolder(dir.path()), 0) << "nothing is loaded twice";
    EXPECT_EQ(host.count(), 1);
    QString error;
    EXPECT_FALSE(host.loadFile(dir.filePath(QStringLiteral("broken.spi")), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(host.loadFile(dir.filePath(QStringLiteral("missing.spi")), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("no such file"))) << qPrintable(error);
    // A folder that does not exist and an empty folder name both simply load nothing.
    EXPECT_EQ(host.loadFolder(dir.filePath(QStringLiteral("nowhere"))), 0);
    EXPECT_EQ(host.loadFolder(QString()), 0);

    host.unloadAll();
    EXPECT_EQ(host.count(), 0);
    EXPECT_TRUE(host.plugins().isEmpty());
    EXPECT_EQ(host.loadFolder(dir.path()), 1) << "loads again after unloading";
}

TEST(SusiePluginHost, FolderOrderIgnoresLetterCase) {
    QTemporaryDir dir;
    // By character code "B" (0x42) sorts before "a" (0x61), so a case-sensitive order would put
    // B.SPI first. The capital extension must also be accepted.
    copyInto(dir, QM_MAG_SPI_PATH, QStringLiteral("B.SPI"));
    copyInto(dir, QM_HOSTILE_SPI_PATH, QStringLiteral("a.spi"));
    SusiePluginHost host{QStringLiteral(QM_PROGRAM_DIR)};
    ASSERT_EQ(host.loadFolder(dir.path()), 2);
    EXPECT_EQ(host.plugins().at(0).fileName, QStringLiteral("a.spi"));
    EXPECT_EQ(host.plugins().at(1).fileName, QStringLiteral("B.SPI"));
}

TEST(SusiePluginHost, VersionTextDecidesTheKind) {
    QTemporaryDir dir;
    SusiePluginHost host{QStringLiteral(QM_PROGRAM_DIR)};
    struct Case {
        const char *version;
        bool loads;
        bool picture;
    };
    // Both accepted texts end in a known kind: AM loads but is no picture plug-in, IN loads as
    // one. An unknown or empty version makes the load fail.
    const Case cases[] = {{"00AM", true, false}, {"XXYY", false, false}, {"", false, false}, {"00IN", true, true}};
    for (const Case &c : cases) {
        // The hostile plug-in takes its version text from its file name.
        const QString path =
            copyInto(dir, QM_HOSTILE_SPI_PATH, QStringLiteral("v_%1.spi").arg(QLatin1String(c.version)));
        QString error;
        EXPECT_EQ(host.loadFile(path, &error), c.loads) << c.version << " " << qPrintable(error);
        if (c.loads) {
            // A newly loaded plug-in is appended, so the last entry is the one from this round.
            EXPECT_EQ(host.plugins().last().isPicture(), c.picture) << c.version;
        }
    }
    EXPECT_EQ(host.count(), 2);
    EXPECT_EQ(host.plugins().at(0).apiVersion, QStringLiteral("00AM"));
    // An archive plug-in is never asked for pictures; the picture one after it is.
    QImage image;
    // The archive plug-in was loaded first and is the same binary, so it comes first in the list;
    // the decode has to pass it by and reach the 00IN one.
    EXPECT_TRUE(host.decode(writeFile(dir, QStringLiteral("ok_8bit.hst"), "HOST"), image));
}

// ---- Decoding MAG pictures ---------------------------------------------------

class MagThroughHost : public ::testing::Test {
protected:
    // The ASSERT ends SetUp when the plug-in does not load, and the test body is then not run
    // against an empty host.
    void SetUp() override {
        copyInto(dir, QM_MAG_SPI_PATH, QStringLiteral("mag.spi"));
        ASSERT_EQ(host.loadFolder(dir.path()), 1);
    }
    // The folder is declared before the host. Members are destroyed in reverse order, so the host
    // is gone before the folder with its plug-in is deleted.
    QTemporaryDir dir;
    SusiePluginHost host{QStringLiteral(QM_PROGRAM_DIR)};
};

TEST_F(MagThroughHost, SixteenColoursBecomeIndexed8WithTheirPalette) {
    // The plug-in announces "*.mag", so all three spellings show that extensions are matched
    // without regard to case.
    for (const char *name : {"pic.mag", "PIC.MAG", "Pic.Mag"}) {
        QImage image;
        QString error;
        ASSERT_TRUE(
            host.decode(writeFile(dir, QString::fromLatin1(name), magFixture("literal16_8x2.mag")), image, &error))
            << qPrintable(error);
        EXPECT_EQ(image.format(), QImage::Format_Indexed8);
        ASSERT_EQ(image.size(), QSize(8, 2));
        EXPECT_EQ(indices(image, 0), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
        EXPECT_EQ(indices(image, 1), (std::vector<int>{0, 1, 2, 3, 0, 1, 2, 3}));
        ASSERT_EQ(image.colorCount(), 16);
        // Each channel follows its own formula, so swapped channels cannot pass: entry 1 is (239,
        // 16, 8) and entry 15 is (15, 240, 120).
        for (int i = 0; i < 16; ++i) EXPECT_EQ(image.color(i), qRgb(255 - i * 16, i * 16, i * 8)) << i;
    }
}

TEST_F(MagThroughHost, OddWidthsAndTheTwoHundredLineFlag) {
    QImage image;
    ASSERT_TRUE(host.decode(writeFile(dir, QStringLiteral("crop.mag"), magFixture("crop16_x3_w10.mag")), image));
    EXPECT_EQ(image.size(), QSize(10, 1));
    // The row starts at index 3 and ends at 12, exactly 10 pixels: neither leading pixels nor
    // filling at the end may slip into the picture.
    EXPECT_EQ(indices(image, 0), (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));

    ASSERT_TRUE(host.decode(writeFile(dir, QStringLiteral("tall.mag"), magFixture("lines200_256_w6.mag")), image));
    ASSERT_EQ(image.size(), QSize(6, 4));
    EXPECT_EQ(image.colorCount(), 256);
    EXPECT_EQ(indices(image, 1), (std::vector<int>{0x10, 0x11, 0x12, 0x13, 0x14, 0x15}));
    EXPECT_EQ(indices(image, 2), (std::vector<int>{0x10, 0x11, 0x10, 0x11, 0x12, 0x13}));
    // Rows 2 and 3 must be equal while row 1 differs from them, so a repeated row is told apart
    // from a picture that is the same all over.
    EXPECT_EQ(indices(image, 3), indices(image, 2));
    // For index 0x12, which is 18, this gives (237, 18, 126); the mask matters only for products
    // above 255, from index 37 on.
    EXPECT_EQ(image.color(0x12), qRgb(255 - 0x12, 0x12, (0x12 * 7) & 255));
}

TEST_F(MagThroughHost, FilesItCannotReadFailWithAReason) {
    const QByteArray good = magFixture("carry16_8x4.mag");
    struct Case {
        const char *what;
        QString name;
        // Null and empty are different here: QByteArray() creates no file, while QByteArray("")
        // creates one of zero length.
        QByteArray bytes;  // null: no file
        const char *reason;
    };
    // The reasons show how far each file got. A wrong extension or signature means no plug-in
    // takes it. With both right, as in the cut file and the bare signature, the plug-in accepts it
    // and its own error 3 is reported. Missing files and things that are not regular files are
    // turned away with a reason of their own.
    const Case cases[] = {
        {"missing file", QStringLiteral("missing.mag"), QByteArray(), "missing.mag"},
        {"other extension", QStringLiteral("pic.png"), good, "no picture plug-in"},
        {"no extension", QStringLiteral("pic"), good, "no picture plug-in"},
        {"not a MAG", QStringLiteral("fake.mag"), QByteArray("GIF89a").leftJustified(100, '\0'), "no picture plug-in"},
        {"empty file", QStringLiteral("empty.mag"), QByteArray(""), "no picture plug-in"},
        {"cut short", QStringLiteral("cut.mag"), good.left(good.size() - 1), "data broken (3)"},
        {"just the signature", QStringLiteral("sig.mag"), QByteArray("MAKI02  "), "data broken (3)"},
        {"a folder", QStringLiteral("folder.mag"), QByteArray(), "not a file"},
        {"a FIFO (never waited on)", QStringLiteral("pipe.mag"), QByteArray(), "not a file"},
    };
    // The folder and the FIFO are made before the loop, whose null bytes then leave them alone.
    // Opening a FIFO for reading normally blocks until someone writes, so a host that opened it
    // first would hang the test.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.mag")));
    ASSERT_EQ(mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe.mag"))).constData(), 0600), 0);
    for (const Case &c : cases) {
        if (!c.bytes.isNull()) writeFile(dir, c.name, c.bytes);
        // The image starts out filled, so the null check afterwards proves that a failed decode
        // clears what the caller passed in.
        QImage image(4, 4, QImage::Format_RGB32);
        QString error;
        EXPECT_FALSE(host.decode(dir.filePath(c.name), image, &error)) << c.what;
        EXPECT_TRUE(image.isNull()) << c.what;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << c.what << ": " << qPrintable(error);
    }
    // With no plug-in left, even the good file under the right name must fail.
    host.unloadAll();
    QImage image;
    EXPECT_FALSE(host.decode(writeFile(dir, QStringLiteral("pic.mag"), good), image));
}

// ---- A hostile plug-in -----------------------------------------------------

class HostileAnswers : public ::testing::Test {
protected:
    void SetUp() override {
        // The plug-in runs in the helper, which inherits this from the test when it starts.
        setenv("HOSTILE_SPI_COUNT_FILE", QFile::encodeName(dir.filePath(QStringLiteral("live-blocks"))).constData(), 1);
        copyInto(dir, QM_HOSTILE_SPI_PATH, QStringLiteral("hostile.spi"));
        ASSERT_EQ(host.loadFolder(dir.path()), 1);
    }
    // The variable belongs to the whole test process, so it is removed before other tests start
    // helpers of their own.
    void TearDown() override { unsetenv("HOSTILE_SPI_COUNT_FILE"); }
    // The blocks the plug-in handed out and has not got back.
    int liveBlocks() const {
        // The plug-in runs in another process, so its count can reach the test only through a
        // file. If that file cannot be opened, the result is 0.
        QFile count(dir.filePath(QStringLiteral("live-blocks")));
        return count.open(QIODevice::ReadOnly) ? count.readAll().toInt() : 0;
    }
    // The file name selects the answer the plug-in gives, and the content "HOST" makes it accept
    // the file. Passing other bytes tests the refusal by content.
    bool decode(const char *name, QImage &image, QString *error = nullptr, const QByteArray &bytes = "HOST") {
        return host.decode(writeFile(dir, QString::fromLatin1(name), bytes), image, error);
    }
    QTemporaryDir dir;
    SusiePluginHost host{QStringLiteral(QM_PROGRAM_DIR)};
};

TEST_F(HostileAnswers, GoodAnswersAreConverted) {
    struct Case {
        const char *file;
        QImage::Format format;
        QSize size;
        // Each case brings its own pixel checks, which run after the common ones on format and
        // size have passed, so they may index the rows freely.
        std::function<void(const QImage &)> check;
    };
    const Case cases[] = {
        {"ok_8bit.hst",
         QImage::Format_Indexed8,
         {3, 2},
         [](const QImage &i) {
             EXPECT_EQ(indices(i, 0), (std::vector<int>{3, 2, 1}));  // the last row in memory is the top
             EXPECT_EQ(indices(i, 1), (std::vector<int>{1, 2, 3}));
             ASSERT_EQ(i.colorCount(), 256) << "padded to every index 8 bits can hold";
             EXPECT_EQ(i.color(1), qRgb(255, 0, 0));
             EXPECT_EQ(i.color(3), qRgb(0, 0, 255));
             EXPECT_EQ(i.color(4), qRgb(0, 0, 0));
         }},
        {"ok_4bit_topdown.hst",
         QImage::Format_Indexed8,
         {3, 2},
         [](const QImage &i) {
             // Here the first row in memory is also the top row, unlike in the case before, so the
             // two together pin both row orders.
             EXPECT_EQ(indices(i, 0), (std::vector<int>{1, 2, 3}));
             EXPECT_EQ(indices(i, 1), (std::vector<int>{4, 5, 6}));
             EXPECT_EQ(i.colorCount(), 16);
         }},
        {"ok_1bit.hst",
         QImage::Format_Indexed8,
         {9, 1},
         [](const QImage &i) {
             // Nine pixels need a second byte: the last index comes from the highest bit of that
             // byte, which shows that bits are taken from the top down.
             EXPECT_EQ(indices(i, 0), (std::vector<int>{1, 0, 1, 0, 1, 0, 1, 0, 1}));
             EXPECT_EQ(i.colorCount(), 2);
         }},
        {"ok_24.hst",
         QImage::Format_BGR888,
         {2, 2},
         [](const QImage &i) {
             EXPECT_EQ(i.pixel(0, 0), qRgb(0, 0, 255));
             EXPECT_EQ(i.pixel(1, 0), qRgb(255, 255, 255));
             EXPECT_EQ(i.pixel(0, 1), qRgb(255, 0, 0));
             EXPECT_EQ(i.pixel(1, 1), qRgb(0, 255, 0));
         }},
        {"ok_32.hst",
         QImage::Format_RGB32,
         {1, 1},
         [](const QImage &i) {
             // The raw word is compared, not just the colour: 0xFF1E140A is (30, 20, 10) with full
             // alpha, so the filler byte of the source must not end up as transparency.
             EXPECT_EQ(reinterpret_cast<const QRgb *>(i.constScanLine(0))[0], 0xFF1E140Au) << "opaque";
         }},
        {"ok_565.hst",
         QImage::Format_RGB32,
         {1, 1},
         [](const QImage &i) { EXPECT_EQ(i.pixel(0, 0), qRgb(255, 0, 0)); }},
        {"ok_555.hst",
         QImage::Format_RGB32,
         {1, 1},
         [](const QImage &i) { EXPECT_EQ(i.pixel(0, 0), qRgb(255, 0, 0)) << "the unused top bit ignored"; }},
        {"ok_rgbx_masks.hst",
         QImage::Format_RGB32,
         {1, 1},
         [](const QImage &i) { EXPECT_EQ(i.pixel(0, 0), qRgb(30, 20, 10)); }},
        {"ok_unknown_sizes.hst",
         QImage::Format_Indexed8,
         {3, 2},
         [](const QImage &i) {
             EXPECT_EQ(indices(i, 1), (std::vector<int>{1, 2, 3}));
         }},
        {"ok_8bit.HOSTILE", QImage::Format_Indexed8, {3, 2}, [](const QImage &) {}},  // second pattern, any case
    };
    for (const Case &c : cases) {
        QImage image;
        QString error;
        ASSERT_TRUE(decode(c.file, image, &error)) << c.file << ": " << qPrintable(error);
        EXPECT_EQ(image.format(), c.format) << c.file;
        ASSERT_EQ(image.size(), c.size) << c.file;
        c.check(image);
        // Blocks must be given back after a success too, since the image has to stand on its own
        // once they are gone.
        EXPECT_EQ(liveBlocks(), 0) << c.file;
    }
}

TEST_F(HostileAnswers, BadAnswersAreRefused) {
    // Each case with the reason it must be refused for: the first check that
    // catches it, so that every check is pinned by a case of its own.
    const struct {
        const char *name;
        // The sizes needed can be recomputed: 52 is a 40-byte header plus three 4-byte masks, and
        // 1064 is 40 plus 256 palette entries of 4 bytes. Counts are shown unsigned, so a header
        // size of -1 reads 4294967295. A height of -2147483648 has no positive counterpart in 32
        // bits and is refused as a size.
        const char *reason;
    } cases[] = {
        {"zero_width", "size 0 x 2"},
        {"zero_height", "size 2 x 0"},
        {"negative_width", "size -2 x 2"},
        {"min_height", "size 2 x -2147483648"},
        {"huge_width", "40000 x 1 beyond the limits"},
        {"huge_height", "1 x 40000 beyond the limits"},
        {"huge_pixels", "20000 x 20000 beyond the limits"},
        {"max_everything", "more pixels than the memory budget holds"},
        {"negative_everything", "header size 4294967295"},
        {"bits_0", "0 bits per pixel"},
        {"bits_7", "7 bits per pixel"},
        {"bits_64", "64 bits per pixel"},
        {"planes_0", "0 planes"},
        {"planes_2", "2 planes"},
        {"rle8", "compression 1"},
        {"jpeg", "compression 4"},
        {"bitfields_24", "colour masks with 24 bits"},
        {"bad_masks_16", "colour masks f000 f00 f0"},
        {"bad_masks_32", "colour masks ffffffff 0 0"},
        {"masks_short_header", "header size 44"},
        {"masks_outside", "header block of 40 bytes, 52 needed"},
        {"header_12", "header size 12"},
        {"header_huge", "header size 2147483647"},
        {"palette_300", "300 palette entries for 8 bits"},
        {"palette_17_at_4_bits", "17 palette entries for 4 bits"},
        {"palette_huge_at_24_bits", "4294967295 palette entries for 24 bits"},
        {"palette_outside", "header block of 56 bytes, 1064 needed"},
        {"info_block_tiny", "header block of 20 bytes"},
        {"bits_too_small", "pixel block of 64 bytes, 96 needed"},
        {"size_image_small", "image size 8, 96 needed"},
        {"null_info", "no bitmap header"},
        {"null_bits", "no pixel block"},
        {"error_with_blocks", "data broken (3)"},
        {"cancelled", "cancelled (1)"},
        {"odd_code", "error 77"},
        {"no_such_case", "unknown format (2)"},
    };
    for (const auto &c : cases) {
        QImage image(2, 2, QImage::Format_RGB32);
        QString error;
        // The case name becomes the file name, by which the plug-in chooses its answer; a name it
        // does not know is the last case, answered with code 2.
        EXPECT_FALSE(decode((QByteArray(c.name) + ".hst").constData(), image, &error)) << c.name;
        EXPECT_TRUE(image.isNull()) << c.name;
        // The start of the message must name the picture and the plug-in, and its end the exact
        // reason, so a longer or different text behind the reason also fails.
        EXPECT_TRUE(error.startsWith(QStringLiteral("%1.hst (hostile.spi): ").arg(QString::fromLatin1(c.name))))
            << qPrintable(error);
        EXPECT_TRUE(error.endsWith(QString::fromLatin1(c.reason))) << c.name << ": " << qPrintable(error);
        // Whatever the plug-in handed out has to go back, even when it reported an error along
        // with the blocks.
        EXPECT_EQ(liveBlocks(), 0) << c.name << ": blocks not given back";
    }
}

TEST_F(HostileAnswers, OneBlockForBothIsFreedOnce) {
    // One block serves as both header and pixels here. The result of the decode is left open on
    // purpose; what is pinned is the count afterwards.
    QImage image;
    decode("same_block.hst", image);  // readable either way; it must not be freed twice
    EXPECT_EQ(liveBlocks(), 0);
}

TEST_F(HostileAnswers, ContentThePluginRefusesIsNotDecoded) {
    QImage image;
    QString error;
    // The extension fits but the content does not, and both must agree. The message is the same as
    // for an extension no plug-in knows.
    EXPECT_FALSE(decode("ok_8bit.hst", image, &error, "NOPE"));
    EXPECT_TRUE(error.contains(QStringLiteral("no picture plug-in"))) << qPrintable(error);
    EXPECT_EQ(liveBlocks(), 0);
}

// ---- Checks on a bitmap in memory -----------------------------------------------

struct Dib {
    // Holds the header and whatever follows it, masks or palette. The pixels are a separate block,
    // since the converter takes the two with a size for each.
    std::vector<uint8_t> info;
    std::vector<uint8_t> bits;
};

Dib makeDib(uint32_t headerSize, int32_t w, int32_t h, uint16_t depth, uint32_t compression,
            const std::vector<uint32_t> &afterHeader, const std::vector<uint8_t> &bits) {
    Dib d;
    SpiBitmapInfoHeader x{};
    x.biSize = headerSize;
    x.biWidth = w;
    x.biHeight = h;
    x.biPlanes = 1;
    x.biBitCount = depth;
    x.biCompression = compression;
    // The vector is zero-filled, so header bytes beyond the 40 copied below are 0. headerSize must
    // be at least 40, or that copy would run past a block without extra entries.
    d.info.resize(headerSize + afterHeader.size() * 4);
    std::memcpy(d.info.data(), &x, sizeof x);
    // The guard is needed because an empty vector may return a null pointer, which memcpy must not
    // be given even for zero bytes.
    if (!afterHeader.empty()) std::memcpy(d.info.data() + headerSize, afterHeader.data(), afterHeader.size() * 4);
    d.bits = bits;
    return d;
}

TEST(ConvertPluginBitmap, LongerHeadersHoldTheirMasksAndPushThePalette) {
    // A 124-byte header: masks inside it at bytes 40 … 51, nothing after.
    Dib v5 = makeDib(124, 1, 1, 32, SPI_BI_BITFIELDS, {}, {1, 2, 3, 0});
    const uint32_t masks[3] = {0xFF0000, 0xFF00, 0xFF};
    // Written after makeDib because the masks lie inside the longer header, not behind it. The
    // pixel bytes 1, 2, 3, 0 form 0x00030201, so the masks pick red 3, green 2 and blue 1.
    std::memcpy(v5.info.data() + 40, masks, sizeof masks);
    QImage image;
    QString error;
    ASSERT_TRUE(ConvertPluginBitmap(v5.info.data(), v5.info.size(), v5.bits.data(), v5.bits.size(), image, &error))
        << qPrintable(error);
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    EXPECT_EQ(image.pixel(0, 0), qRgb(3, 2, 1));

    // An 8-bit picture with a 108-byte header: the palette starts at byte 108.
    std::vector<uint32_t> palette(256, 0);
    // Stored little-endian, the entry has the bytes 56 34 12 00, which are blue, green and red.
    // Only entry 7 is set, so a palette read from the wrong offset cannot give this colour.
    palette[7] = 0x00123456;
    const Dib v4 = makeDib(108, 1, 1, 8, SPI_BI_RGB, palette, {7, 0, 0, 0});
    ASSERT_TRUE(ConvertPluginBitmap(v4.info.data(), v4.info.size(), v4.bits.data(), v4.bits.size(), image, &error))
        << qPrintable(error);
    EXPECT_EQ(image.color(7), qRgb(0x12, 0x34, 0x56));
    // The full block has 108 + 4 × 256 = 1132 bytes; 1128 are claimed here, so the last entry
    // falls outside although the picture does not use it.
    EXPECT_FALSE(ConvertPluginBitmap(v4.info.data(), 108 + 4 * 255, v4.bits.data(), 4, image, &error))
        << "one palette entry outside the block";
    // One 8-bit pixel still takes a row of 4 bytes, because rows are padded to a multiple of four.
    // Three bytes are therefore refused even though the pixel itself is there.
    EXPECT_FALSE(ConvertPluginBitmap(v4.info.data(), v4.info.size(), v4.bits.data(), 3, image, &error))
        << "one pixel byte outside the block";
}

TEST(ConvertPluginBitmap, MissingBlocksAreRefused) {
    const Dib d = makeDib(40, 1, 1, 24, SPI_BI_RGB, {}, {1, 2, 3, 0});
    QImage image;
    QString error;
    // A size of -1 means unknown, which is allowed, but a null pointer is not. The header is
    // tested first, and the next call has a good header so that the pixel check is reached.
    EXPECT_FALSE(ConvertPluginBitmap(nullptr, -1, d.bits.data(), -1, image, &error));
    EXPECT_EQ(error, QStringLiteral("no bitmap header"));
    EXPECT_FALSE(ConvertPluginBitmap(d.info.data(), -1, nullptr, -1, image, &error));
    EXPECT_EQ(error, QStringLiteral("no pixel block"));
    EXPECT_TRUE(ConvertPluginBitmap(d.info.data(), -1, d.bits.data(), -1, image, &error)) << "sizes unknown";
}

// ---- The extension list ------------------------------------------------------

PluginDescription plugin(const char *file, const char *version, std::initializer_list<const char *> patterns) {
    PluginDescription d;
    d.fileName = QString::fromUtf8(file);
    d.apiVersion = QString::fromUtf8(version);
    // Each text becomes one file type of its own, and may itself hold several patterns joined by
    // semicolons.
    for (const char *p : patterns) d.fileTypes.append({QString::fromUtf8(p), QStringLiteral("desc")});
    return d;
}

// Builds the settings list: each item is a plug-in file name followed by the choice made for it.
// An item may lack the choice, which one of the cases below uses.
QList<QStringList> use(std::initializer_list<std::initializer_list<const char *>> items) {
    QList<QStringList> list;
    for (const auto &item : items) {
        QStringList pair;
        for (const char *text : item) pair << QString::fromUtf8(text);
        list << pair;
    }
    return list;
}

TEST(BuildSusiePluginExts, Cases) {
    struct Case {
        const char *what;
        QList<PluginDescription> plugins;
        // Matched to the plug-ins by file name, ignoring case. Only the choice 優先 gives true;
        // another choice, a missing one or no item at all gives false.
        QList<QStringList> usePlugin;
        QStringList expected;
    };
    const auto L = [](std::initializer_list<const char *> items) {
        QStringList list;
        for (const char *i : items) list << QString::fromUtf8(i);
        return list;
    };
    // Extensions come out in lower case, without stars and blanks, and a lone "*" yields nothing.
    // When two plug-ins name the same extension, the later one sets the value but the entry keeps
    // its first position: with *.pic;*.a from a.spi and *.b;*.PIC from b.spi, .pic stays in front
    // yet takes the false of b.spi. Versions ending in AM add nothing.
    const Case cases[] = {
        {"no plug-in", {}, use({{"mag.spi", "優先"}}), {}},
        {"not preferred", {plugin("mag.spi", "00IN", {"*.mag"})}, {}, L({".mag=false"})},
        {"preferred", {plugin("mag.spi", "00IN", {"*.mag"})}, use({{"mag.spi", "優先"}}), L({".mag=true"})},
        {"other choice", {plugin("mag.spi", "00IN", {"*.mag"})}, use({{"mag.spi", "使用"}}), L({".mag=false"})},
        {"other plug-in preferred",
         {plugin("mag.spi", "00IN", {"*.mag"})},
         use({{"pi.spi", "優先"}}),
         L({".mag=false"})},
        {"file name in another case",
         {plugin("mag.spi", "00IN", {"*.mag"})},
         use({{"MAG.SPI", "優先"}}),
         L({".mag=true"})},
        {"item without choice", {plugin("mag.spi", "00IN", {"*.mag"})}, use({{"mag.spi"}}), L({".mag=false"})},
        {"archive skipped",
         {plugin("zip.spi", "00AM", {"*.zip"}), plugin("mag.spi", "00IN", {"*.mag"})},
         {},
         L({".mag=false"})},
        {"any archive version", {plugin("x.spi", "T0AM", {"*.x"})}, {}, {}},
        {"several patterns",
         {plugin("pi.spi", "00IN", {"*.PIC;*.pi;", "*.Pic2"})},
         use({{"pi.spi", "優先"}}),
         L({".pic=true", ".pi=true", ".pic2=true"})},
        {"stars and blanks", {plugin("p.spi", "00IN", {"**.jpg; *.bmp ;*"})}, {}, L({".jpg=false", ".bmp=false"})},
        {"later plug-in overwrites",
         {plugin("a.spi", "00IN", {"*.pic;*.a"}), plugin("b.spi", "00IN", {"*.b;*.PIC"})},
         use({{"a.spi", "優先"}}),
         L({".pic=false", ".a=true", ".b=false"})},
        {"later plug-in overwrites with true",
         {plugin("a.spi", "00IN", {"*.pic"}), plugin("b.spi", "00IN", {"*.pic"})},
         use({{"b.spi", "優先"}}),
         L({".pic=true"})},
    };
    // The lists are compared as texts in order, so a changed position fails as well as a changed
    // value.
    for (const Case &c : cases) EXPECT_EQ(buildSusiePluginExts(c.plugins, c.usePlugin).texts(), c.expected) << c.what;
}

TEST(BuildSusiePluginExts, FromTheLoadedMagPlugin) {
    QTemporaryDir dir;
    copyInto(dir, QM_MAG_SPI_PATH, QStringLiteral("mag.spi"));
    SusiePluginHost host{QStringLiteral(QM_PROGRAM_DIR)};
    ASSERT_EQ(host.loadFolder(dir.path()), 1);
    // Runs the list on what a real plug-in reports about itself, so the pattern and file name the
    // host delivers are shown to have the form the cases above assume.
    EXPECT_EQ(buildSusiePluginExts(host.plugins(), use({{"mag.spi", "優先"}})).texts(),
              QStringList{QStringLiteral(".mag=true")});
}

}  // namespace
}  // namespace qm::imaging
