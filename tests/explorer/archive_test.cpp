/*
 * Checks listing and extraction of archives, with LZH and CAB fixtures and with ZIP files that
 * MakeZip builds in a sandbox, whole, cut short or altered byte by byte. Listing tests look at the
 * columns and at the error status; extraction tests pick an entry by its index and look at the
 * result's status, its path and the files on disk. An ExtractionLedger goes along with the
 * extraction calls of a test and carries what was written from one call to the next. The path
 * rules and size limits also have tables of their own.
 */
#include "explorer/archive_extraction.h"
#include "explorer/archive_listing.h"
#include "explorer/zip_directory.h"
#include "explorer/zip_maker.h"
#include "support/test_support.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace qm::explorer {
namespace {

using test::MakeZip;
using test::ZipMember;

// Turns a UTC time into the text expected on the machine running the test, so the result follows
// its time zone: in Japan 10:20:30Z becomes 19:20:30.
QString localDate(const char *utc) {
    return QDateTime::fromString(QString::fromLatin1(utc), Qt::ISODate)
        .toLocalTime()
        .toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}

// Rebuilds the content of readme.txt in both fixtures: 27 bytes a line, 20 times, makes the 540
// that the listing test expects.
QByteArray text540() {
    QByteArray text;
    for (int i = 0; i < 20; ++i) text += "hello from the lzh fixture\n";
    return text;
}

TEST(ArchiveListing, StoredFixturesOfEachFormat) {
    struct Case {
        const char *file;
        const char *method;
        bool packedKnown;
    };
    // No packed size is expected for the CAB entry, so the checks of packed size and ratio run for
    // the LZH file only.
    const Case cases[] = {{"archives/sample.lzh", "-lh5-", true}, {"archives/sample.cab", "MSZIP", false}};
    for (const Case &c : cases) {
        const ArchiveListing listing = ListArchive(test::testDataPath(c.file));
        ASSERT_EQ(listing.status, ArchiveListing::Status::Ok) << c.file << listing.error.toStdString();
        ASSERT_EQ(listing.entries.size(), 2) << c.file;
        const ArchiveEntry &text = listing.entries[0];
        EXPECT_EQ(text.name, "readme.txt");
        EXPECT_EQ(text.path, "");
        EXPECT_EQ(text.sizeText(), "540");
        EXPECT_EQ(listing.entries[1].name, "red.bmp");
        EXPECT_EQ(listing.entries[1].size, 90);
        EXPECT_EQ(text.dateText(), localDate("2026-12-15T10:20:30Z")) << c.file;
        EXPECT_EQ(text.method, c.method) << c.file;
        if (c.packedKnown) {
            EXPECT_GT(text.packedSize, 0);
            EXPECT_LT(text.packedSize, 540);
            EXPECT_FALSE(text.ratioText().isEmpty());
        }
    }
}

TEST(ArchiveListing, ZipColumns) {
    test::Sandbox box;
    const QByteArray content(1000, 'a');
    // The members are given as name, content and whether to deflate. The 1000 bytes make the size
    // text show its thousands separator, and the last name checks that Japanese characters come
    // through.
    const QString zip = box.write(
        "photos.zip",
        MakeZip({{"folder/sub/long.txt", content, true}, {"stored.txt", "12345", false}, {"日本語.txt", "x", false}}));
    const ArchiveListing listing = ListArchive(zip);
    ASSERT_EQ(listing.status, ArchiveListing::Status::Ok) << listing.error.toStdString();
    ASSERT_EQ(listing.entries.size(), 3);
    const ArchiveEntry &first = listing.entries[0];
    EXPECT_EQ(first.name, "long.txt");
    EXPECT_EQ(first.path, "folder/sub");
    EXPECT_EQ(first.sizeText(), "1,000");
    // The expected size comes from deflating the same content here instead of a fixed number, so
    // it does not depend on how well the zlib in use compresses. The ratio is packed x 100 / size
    // with one decimal, so 5 stored bytes of 5 give 100.0%.
    EXPECT_EQ(first.packedSize, test::RawDeflate(content).size());
    EXPECT_EQ(first.method, "Deflate");
    EXPECT_EQ(first.dateText(), "2026/12/15 10:20:30");  // ZIP keeps local time
    EXPECT_EQ(first.ratioText(),
              QString::number(double(test::RawDeflate(content).size()) * 100.0 / 1000.0, 'f', 1) + "%");
    EXPECT_EQ(listing.entries[1].method, "Stored");
    EXPECT_EQ(listing.entries[1].packedSizeText(), "5");
    EXPECT_EQ(listing.entries[1].ratioText(), "100.0%");
    EXPECT_EQ(listing.entries[2].name, "日本語.txt");
    EXPECT_EQ(ArchiveColumnCaptions().size(), 7);
}

TEST(ArchiveListing, FilesNoFormatTakesAreUnreadable) {
    test::Sandbox box;
    // The extension alone does not make an archive; the content has to be recognised.
    const QString fake = box.write("notes.zip", "plain text pretending to be an archive\n");
    const ArchiveListing listing = ListArchive(fake);
    EXPECT_EQ(listing.status, ArchiveListing::Status::Unreadable) << listing.error.toStdString();
    EXPECT_EQ(UnreadableArchiveMessage("notes.zip"),
              "notes.zipを解凍するのに必要なＤＬＬがインストールされていません。");
    EXPECT_EQ(QString::fromUtf8(kUnreadableArchiveTitle), "DLLロードエラー");
}

TEST(ArchiveListing, DamagedArchivesShowWhatTheyCanAndAnError) {
    test::Sandbox box;
    const QByteArray whole = MakeZip({{"a.txt", QByteArray(3000, 'a'), true}, {"b.txt", QByteArray(3000, 'b'), true}});
    // Cuts the file at 1, 8, 15 and so on, which falls into headers, data and directory in turn.
    // Whatever is left, an Ok listing must have entries and any other status must come with an
    // error text.
    for (qsizetype cut = 1; cut < whole.size(); cut += 7) {
        const QString path = box.write(QStringLiteral("cut%1.zip").arg(cut), whole.left(cut));
        const ArchiveListing listing = ListArchive(path);
        EXPECT_LE(listing.entries.size(), 2);
        if (listing.status == ArchiveListing::Status::Ok)
            EXPECT_FALSE(listing.entries.isEmpty());
        else
            EXPECT_FALSE(listing.error.isEmpty()) << cut;
    }
    // Garbage after a valid local header.
    QByteArray garbage = whole.left(40) + QByteArray(500, '\x5A');
    const ArchiveListing listing = ListArchive(box.write("garbage.zip", garbage));
    EXPECT_NE(listing.status, ArchiveListing::Status::Ok);
    // A file that does not exist has to report an error too, not just an empty list.
    EXPECT_FALSE(ListArchive(box.path("missing.zip")).error.isEmpty());
}

TEST(ZipDirectory, PackedSizesAndDamagedDirectories) {
    test::Sandbox box;
    const QByteArray whole = MakeZip({{"a.txt", QByteArray(3000, 'a'), true}, {"b.txt", "bb", false}});
    const auto sizes = ZipPackedSizes(box.write("whole.zip", whole));
    EXPECT_EQ(sizes.value("a.txt"), test::RawDeflate(QByteArray(3000, 'a')).size());
    EXPECT_EQ(sizes.value("b.txt"), 2);
    // Starts at 0, so an empty file is covered as well. A shortened directory may lose entries but
    // must not yield more than the two that exist.
    for (qsizetype cut = 0; cut < whole.size(); cut += 5)
        EXPECT_LE(ZipPackedSizes(box.write("cut.zip", whole.left(cut))).size(), 2) << cut;
    QByteArray farAway = whole;
    // Without an archive comment the end record is the last 22 bytes of the file. The directory's
    // offset lies 6 bytes before the end and its size 10 bytes before it, both little-endian, so
    // these bytes read as 0x7FFFFFF0.
    farAway.replace(whole.size() - 6, 4, QByteArray("\xF0\xFF\xFF\x7F", 4));  // directory offset past the end
    EXPECT_TRUE(ZipPackedSizes(box.write("far.zip", farAway)).isEmpty());
    QByteArray huge = whole;
    huge.replace(whole.size() - 10, 4, QByteArray("\xFF\xFF\xFF\xFF", 4));  // directory size of 4 GB
    EXPECT_TRUE(ZipPackedSizes(box.write("huge.zip", huge)).isEmpty());
    QByteArray longName = whole;  // a record whose name runs past the directory
    // Finds the first central directory record by its signature. The length of its name is the
    // two-byte field at offset 28, set to 65535 here. As that breaks the first record, the one
    // behind it is not reported either.
    const qsizetype record = whole.indexOf(QByteArray("PK\x01\x02", 4));
    longName.replace(record + 28, 2, QByteArray("\xFF\xFF", 2));
    EXPECT_LE(ZipPackedSizes(box.write("long.zip", longName)).size(), 0);
}

TEST(ArchiveListing, ArchiveExtensionsIgnoreCase) {
    const QStringList list{"zip", "lzh", "cab", "rar"};
    EXPECT_TRUE(OpensAsArchive("/p/a.ZIP", list));
    EXPECT_TRUE(OpensAsArchive("/p/a.lzh", list));
    EXPECT_FALSE(OpensAsArchive("/p/a.7z", list));
    // Only a real suffix counts, so a file simply called zip is no archive, and with an empty list
    // nothing is.
    EXPECT_FALSE(OpensAsArchive("/p/zip", list));
    EXPECT_FALSE(OpensAsArchive("/p/a.zip", {}));
}

TEST(ArchiveExtraction, SafeEntryPathTable) {
    struct Case {
        const char *stored;
        const char *safe;
    };
    // An empty result means the entry is refused: paths that climb out, absolute ones, shares,
    // drive letters and the empty name. The others are normalised: backslashes become slashes,
    // single dots and empty parts drop out, and a leading dot gets an underscore in front so that
    // the file is not hidden.
    const Case cases[] = {
        {"a.txt", "a.txt"},
        {"dir/b.txt", "dir/b.txt"},
        {"dir\\win.txt", "dir/win.txt"},
        {"./c.txt", "c.txt"},
        {"../evil.txt", ""},
        {"a/../../evil.txt", ""},
        {"/etc/passwd", ""},
        {"\\\\server\\share\\x", ""},
        {"C:\\evil.txt", ""},
        {"", ""},
        {".hidden", "_.hidden"},
        {"d//e.txt", "d/e.txt"},
    };
    for (const Case &c : cases) EXPECT_EQ(SafeEntryPath(QString::fromUtf8(c.stored)), c.safe) << c.stored;
}

TEST(ArchiveExtraction, LimitTable) {
    // The arguments are the unpacked and the packed size. A size is too large when it is past 64
    // MiB and also past 200 times the packed size, or when it is past 1 GiB; reaching a limit
    // exactly is still allowed. In the second case 64 KiB x 200 is only 12.5 MiB, so 64 MiB + 1
    // exceeds both.
    constexpr int64_t MiB = int64_t(1) << 20;
    EXPECT_FALSE(ExceedsExtractionLimit(64 * MiB, 1));                // not past 64 MiB
    EXPECT_TRUE(ExceedsExtractionLimit(64 * MiB + 1, 64 * 1024));     // past both
    EXPECT_FALSE(ExceedsExtractionLimit(200 * MiB, 1 * MiB));         // 200 × packed only
    EXPECT_TRUE(ExceedsExtractionLimit(1024 * MiB + 1, 1024 * MiB));  // past 1 GiB whatever the ratio
    EXPECT_FALSE(ExceedsExtractionLimit(1024 * MiB, 1024 * MiB));
    EXPECT_FALSE(ExceedsExtractionLimit(100 * MiB, -1));  // unknown packed size: the cap only
}

TEST(ArchiveExtraction, ExtractsIntoTheFolderAndOnlyReplacesItsOwnFiles) {
    test::Sandbox box;
    const QString zip = box.write("a.zip", MakeZip({{"dir/photo.txt", "first", true}, {"top.txt", "top", false}}));
    const QString folder = box.path("archivetmp");
    // One ledger for all three calls: it is how the second call knows dir/photo.txt as its own. A
    // new one would have no record of the first extraction.
    ExtractionLedger ledger;
    ExtractionResult result = ExtractArchiveEntry(zip, 0, folder, ledger);
    ASSERT_EQ(result.status, ExtractionResult::Status::Extracted) << result.message.toStdString();
    EXPECT_EQ(result.path, folder + "/dir/photo.txt");
    EXPECT_EQ(test::readFile(result.path), "first");
    // Its own file again: replaced in place.
    result = ExtractArchiveEntry(zip, 0, folder, ledger);
    EXPECT_EQ(result.path, folder + "/dir/photo.txt");
    // A file it did not write: left alone, the entry takes the next free name.
    box.write("archivetmp/top.txt", "the user's own");
    result = ExtractArchiveEntry(zip, 1, folder, ledger);
    ASSERT_EQ(result.status, ExtractionResult::Status::Extracted);
    // The number goes before the extension, so the file keeps its type.
    EXPECT_EQ(result.path, folder + "/top_2.txt");
    EXPECT_EQ(box.read("archivetmp/top.txt"), "the user's own");
    EXPECT_EQ(test::readFile(result.path), "top");
}

TEST(ArchiveExtraction, StoredFixturesExtract) {
    test::Sandbox box;
    ExtractionLedger ledger;
    for (const char *file : {"archives/sample.lzh", "archives/sample.cab"}) {
        // Both archives hold a readme.txt, so each is extracted into a folder named after its
        // suffix, lzh or cab, and the two never meet.
        const ExtractionResult result =
            ExtractArchiveEntry(test::testDataPath(file), 0, box.path(QFileInfo(file).suffix()), ledger);
        ASSERT_EQ(result.status, ExtractionResult::Status::Extracted) << file << result.message.toStdString();
        EXPECT_EQ(test::readFile(result.path), text540()) << file;
    }
}

TEST(ArchiveExtraction, RefusesNamesAndKindsThatLeaveTheFolder) {
    test::Sandbox box;
    // The last two members carry Unix modes in octal: 0120777 marks a symbolic link, whose content
    // is its target, and 0040755 a directory. Their names are harmless, so it is the kind of entry
    // that gets them refused.
    const QString zip = box.write("evil.zip", MakeZip({{"../evil.txt", "x", false},
                                                       {"/tmp/quillmere-absolute-evil.txt", "x", false},
                                                       {"a/../../evil2.txt", "x", false},
                                                       {"link", "/etc/passwd", false, 0120777},
                                                       {"dir/", "", false, 0040755}}));
    // The folder lies two levels down, so that ../evil.txt would land in out, still inside the
    // sandbox where the check below can find it.
    const QString folder = box.path("out/archivetmp");
    ExtractionLedger ledger;
    for (int i = 0; i < 5; ++i) {
        const ExtractionResult result = ExtractArchiveEntry(zip, i, folder, ledger);
        EXPECT_EQ(result.status, ExtractionResult::Status::Refused) << i << result.path.toStdString();
        EXPECT_TRUE(result.message.contains("展開しませんでした")) << i;
    }
    EXPECT_FALSE(QFileInfo::exists(box.path("out/evil.txt")));
    EXPECT_FALSE(QFileInfo::exists(box.path("evil2.txt")));
    EXPECT_FALSE(QFileInfo::exists("/tmp/quillmere-absolute-evil.txt"));
    EXPECT_FALSE(QFileInfo::exists(folder + "/link"));
}

TEST(ArchiveExtraction, AFolderLinkInsideTheFolderIsNotFollowed) {
    test::Sandbox box;
    const QString folder = box.path("archivetmp");
    QDir().mkpath(folder);
    // The link's target has to exist; a dangling link would make the extraction fail for another
    // reason and prove nothing.
    QDir().mkpath(box.path("elsewhere"));
    ASSERT_TRUE(QFile::link(box.path("elsewhere"), folder + "/dir"));
    const QString zip = box.write("a.zip", MakeZip({{"dir/x.txt", "x", false}}));
    ExtractionLedger ledger;
    const ExtractionResult result = ExtractArchiveEntry(zip, 0, folder, ledger);
    // The entry's name is an ordinary one, so it is not Refused by the name rules; the attempt to
    // write through the link is what fails.
    EXPECT_EQ(result.status, ExtractionResult::Status::Failed);
    EXPECT_FALSE(QFileInfo::exists(box.path("elsewhere/x.txt")));
}

TEST(ArchiveExtraction, BombsAreStoppedWithAMessage) {
    test::Sandbox box;
    // The stream is tiny, but the header claims almost 4 GiB, so the claimed size alone must be
    // enough to stop it. 0xFFFFFFFF is avoided because in ZIP that value refers to a Zip64 field.
    ZipMember claims4GB{"claims.bin", {}, true};
    claims4GB.rawData = test::RawDeflate("tiny");
    claims4GB.claimedSize = 0xFFFFFFFE;
    // The opposite case: the claimed 1 MiB is within the limits, so the excess can only be noticed
    // by counting the bytes as they are unpacked.
    ZipMember expands{"expands.bin", {}, true};
    expands.rawData = test::ZeroBombStream(2048);  // 2 GiB from about 2 MB
    expands.claimedSize = 1 << 20;                 // claims 1 MB
    const QString zip = box.write("bomb.zip", MakeZip({claims4GB, expands}));
    const QString folder = box.path("archivetmp");
    ExtractionLedger ledger;
    for (int i = 0; i < 2; ++i) {
        const ExtractionResult result = ExtractArchiveEntry(zip, i, folder, ledger);
        EXPECT_EQ(result.status, ExtractionResult::Status::TooLarge) << i << result.message.toStdString();
        EXPECT_TRUE(result.message.contains("大きすぎる")) << i;
    }
    // Hidden names are listed as well, so a partly written file left under a dotted name would be
    // noticed.
    EXPECT_TRUE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

}  // namespace
}  // namespace qm::explorer
