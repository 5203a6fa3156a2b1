// The cache file format: header, index lines and size texts, and damaged
// or cut files, which are started afresh and never trusted.

#include "stream/component_writer.h"
#include "thumbs/cache_fixture.h"

#include <functional>

namespace qm {
namespace {

using test::looksLike;

// The two sides are read independently: one that is missing, not a number or too large for an int
// becomes 0 and leaves the other intact. The "px" ending may be absent.
TEST(CacheRecords, SizeText) {
    const struct {
        const char *text;
        QSize size;
    } cases[] = {
        {"640 x 480 px", {640, 480}}, {"1 x 2 px", {1, 2}}, {"12 x 34", {12, 34}}, {"abc x 5 px", {0, 5}},
        {"7 x px", {7, 0}},           {"", {0, 0}},         {"no size", {0, 0}},   {"99999999999 x 3 px", {0, 3}},
    };
    for (const auto &c : cases) EXPECT_EQ(ParseSizeText(QString::fromLatin1(c.text)), c.size) << c.text;
    EXPECT_EQ(SizeText(640, 480), QStringLiteral("640 x 480 px"));
}

// File names may contain equals signs but offsets cannot, so the last sign is the one that
// separates them.
TEST(CacheRecords, IndexLinesSplitAtTheLastEqualsSign) {
    QString name, value;
    ASSERT_TRUE(SplitIndexLine(QStringLiteral("a=b.jpg=123"), name, value));
    EXPECT_EQ(name, QStringLiteral("a=b.jpg"));
    EXPECT_EQ(value, QStringLiteral("123"));
    EXPECT_FALSE(SplitIndexLine(QStringLiteral("no sign"), name, value));

    // The two numbers bound valid offsets: 35, the length of the header, is the lowest allowed and
    // 100 is already too high. An unknown name gives -1, which no valid entry can have.
    const auto index = CacheIndex::fromLines({QStringLiteral("a=b.jpg=35"), QStringLiteral("c.jpg=90")}, 35, 100);
    ASSERT_TRUE(index);
    EXPECT_EQ(index->offsetOf(QStringLiteral("a=b.jpg")), 35);
    EXPECT_EQ(index->offsetOf(QStringLiteral("a")), -1);
    // One bad line rejects the whole index: offsets just outside either bound, an empty or
    // non-decimal number, an empty name, and no sign.
    const QStringList bad[] = {{QStringLiteral("x.jpg=34")},  {QStringLiteral("x.jpg=100")}, {QStringLiteral("x.jpg=")},
                               {QStringLiteral("x.jpg=1e3")}, {QStringLiteral("=40")},       {QStringLiteral("x.jpg")}};
    for (const QStringList &lines : bad)
        EXPECT_FALSE(CacheIndex::fromLines(lines, 35, 100)) << lines.front().toStdString();
}

// The header is 35 digits without separators: 5 for the width, 10 for the entry count and 20 for
// the index offset, here 100, 2 and 900. The rejected texts are one character short or hold a
// space, a letter or a minus sign.
TEST(CacheRecords, HeaderDigits) {
    const auto header = ParseCacheHeader("00100000000000200000000000000000900");
    ASSERT_TRUE(header);
    EXPECT_EQ(*header, (CacheHeader{100, 2, 900}));
    EXPECT_EQ(EncodeCacheHeader(*header), QByteArray("00100000000000200000000000000000900"));
    for (const char *bad : {"0010000000000020000000000000000090", "00100000000000200000000000000000 90",
                            "0010000000000020000000000000000090x", "-0100000000000200000000000000000900"})
        EXPECT_FALSE(ParseCacheHeader(bad)) << bad;
    // Twenty digits beyond 64 bits parse, as an offset no file has.
    const auto huge = ParseCacheHeader("00100000000000199999999999999999999");
    ASSERT_TRUE(huge);
    // Negative, so a later range check turns it down.
    EXPECT_LT(huge->indexOffset, 0);
}

// Keeps the bytes of one cache file after its first and second picture. The second entry starts
// where the first index stood, and a new index follows it; the damage below is built from these
// two states.
class DamagedCache : public test::CacheFixture {
protected:
    // A folder with two pictures cached (entries at 35 and after it).
    void SetUp() override {
        red = writePicture(QStringLiteral("red.jpg"), qRgb(220, 30, 30), {64, 48});
        blue = writePicture(QStringLiteral("blue.jpg"), qRgb(30, 30, 220), {64, 48});
        auto ctrl = makeCtrl(16);
        thumbnail(*ctrl, red);
        // Flushed before reading, so that the file on disk holds the entry together with its
        // index.
        ctrl->Flush();
        file = onlyCacheFile();
        afterFirst = test::readFile(file);
        thumbnail(*ctrl, blue);
        ctrl->Flush();
        afterSecond = test::readFile(file);
    }

    // Replaces the whole file and closes it on return, so the next controller sees exactly these
    // bytes.
    void writeCache(const QByteArray &bytes) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
    }

    // A fresh controller must hand out the right pictures and leave a
    // consistent file behind.
    void expectServedAndConsistent() {
        // A new controller remembers nothing of the earlier ones, so it has to judge the file by
        // its content.
        auto ctrl = makeCtrl(16);
        EXPECT_TRUE(looksLike(thumbnail(*ctrl, red), qRgb(220, 30, 30)));
        EXPECT_TRUE(looksLike(thumbnail(*ctrl, blue), qRgb(30, 30, 220)));
        ctrl->Flush();
        // The controller is gone before the files are examined, so anything it does on destruction
        // is included.
        ctrl.reset();
        const QStringList files = cacheFiles();
        // No file at all is accepted, but a second one beside the damaged file is not.
        ASSERT_LE(files.size(), 1);
        if (files.size() == 1) {
            EXPECT_TRUE(isConsistent(files.front()));
        }
    }

    QString red, blue, file;
    QByteArray afterFirst, afterSecond;
};

// Each case breaks one part and keeps the rest as it was, so a failure points at the check
// concerned. The colours matter as much as the file: an index that swaps two valid offsets would
// otherwise serve the wrong picture unnoticed.
TEST_F(DamagedCache, DamagedFilesAreStartedAfreshNeverTrusted) {
    const int64_t firstIndex = ParseCacheHeader(afterFirst.left(35))->indexOffset;
    const int64_t secondIndex = ParseCacheHeader(afterSecond.left(35))->indexOffset;
    auto withHeader = [&](const QByteArray &header) { return header + afterSecond.mid(35); };
    // The first 15 digits, width and count, stay; the offset is padded to its 20 digits, so the
    // header keeps its length and the entries do not shift.
    auto withIndexOffset = [&](int64_t offset) {
        return withHeader(afterSecond.left(15) + QByteArray::number(offset).rightJustified(20, '0'));
    };
    // The new index is a well-formed stream at the same offset, so the reader gets past decoding
    // and has to find the fault in the lines themselves.
    auto withIndexLines = [&](const QStringList &lines) {
        TZekImgCacheItemPosition index;
        index.ItemPosition = lines;
        return afterSecond.left(secondIndex) + stream::WriteComponent(index);
    };
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"empty file", QByteArray()},
        {"header only", afterSecond.left(35)},
        {"count not digits", withHeader(afterSecond.left(5) + "00000000x2" + afterSecond.mid(15, 20))},
        {"width not digits", withHeader("0a016" + afterSecond.mid(5, 30))},
        {"index offset beyond the end", withIndexOffset(afterSecond.size() + 10)},
        {"index offset at the end", withIndexOffset(afterSecond.size())},
        {"index offset inside the header", withIndexOffset(3)},
        {"index offset at an entry", withIndexOffset(35)},
        {"index offset at the first index", withIndexOffset(firstIndex)},
        {"index stream garbage", afterSecond.left(secondIndex) + QByteArray(40, '\x7F')},
        {"trailing bytes after the index", afterSecond + "xyz"},
        {"entry offset beyond the entries",
         withIndexLines({QStringLiteral("red.jpg=35"), QStringLiteral("blue.jpg=%1").arg(secondIndex + 5)})},
        {"entry offset inside an entry",
         withIndexLines({QStringLiteral("red.jpg=40"), QStringLiteral("blue.jpg=%1").arg(firstIndex)})},
        {"entry offset not a number", withIndexLines({QStringLiteral("red.jpg=abc")})},
        {"a name twice", withIndexLines({QStringLiteral("red.jpg=35"), QStringLiteral("red.jpg=35")})},
        {"entries swapped",
         withIndexLines({QStringLiteral("red.jpg=%1").arg(firstIndex), QStringLiteral("blue.jpg=35")})},
        {"more names than entries counted", withHeader(afterSecond.left(5) + "0000000001" + afterSecond.mid(15, 20))},
        {"entry bytes overwritten", afterSecond.left(40) + QByteArray(60, '\x01') + afterSecond.mid(100)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeCache(c.bytes);
        expectServedAndConsistent();
        // The controller may have left a file under another name; removing what is there keeps it
        // out of the next case.
        for (const QString &left : cacheFiles()) QFile::remove(left);
        writeCache(afterSecond);  // the next case starts from the sound file
    }
}

// Each cut is tried under both headers, with the folder emptied in between, and the pictures must
// come out right each time.
TEST_F(DamagedCache, FileCutAnywhereInItsLastAppendIsNeverTrusted) {
    // The second append starts here, over the old index, so cuts begin at this offset.
    const int64_t firstIndex = ParseCacheHeader(afterFirst.left(35))->indexOffset;
    // A crash may leave the new bytes cut short under the new header (the
    // header is written last, but a copy or a full disk can still cut the
    // file), or cut short under the old header.
#ifdef QM_SANITIZED
    constexpr int64_t kCutStep =
        13;  // every offset takes many minutes under the sanitizers; a spread still covers each part
#else
    constexpr int64_t kCutStep = 1;
#endif
    for (int64_t cut = firstIndex; cut < afterSecond.size(); cut += kCutStep) {
        SCOPED_TRACE(cut);
        writeCache(afterSecond.left(cut));
        expectServedAndConsistent();
        for (const QString &left : cacheFiles()) QFile::remove(left);
        // The old header over new bytes up to the cut, then what remains of the old file. At the
        // first cut this is the old file itself; past the old file's end the last part is empty.
        writeCache(afterFirst.left(35) + afterSecond.mid(35, cut - 35) + afterFirst.mid(cut));
        expectServedAndConsistent();
        for (const QString &left : cacheFiles()) QFile::remove(left);
        // Stops at the first failing offset, since the following ones would mostly repeat the same
        // report.
        if (HasFailure()) break;
    }
}

}  // namespace
}  // namespace qm
