// The tool on a full disk and with hostile inputs: exit 1 with the reason,
// nothing lost, nothing written where it must not be, no wait on a pipe.

#include "album/album.h"
#include "album/album_writer.h"
#include "settings/theme_file.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

namespace qm {
namespace {

// Runs the tool through test::runTool on files built in a fresh sandbox, then checks three things:
// the exit code, the reason it printed and what is left on disk. Full disks are imitated by a file
// size limit on the tool's run, or made real with a small tmpfs. Blocking inputs are FIFOs and a
// device, run under a timeout so that a hang becomes a failed check. Most checks compare whole
// folder listings or whole file contents, so a stray partial file fails a test just as a damaged
// one does.
const QString kShippedSettings = QStringLiteral(QM_PROGRAM_DIR "/config/config_quillmere_viewer.dat");

// Hidden and system entries are listed too, so a leftover temporary file with a leading dot would
// show up. Sorting by name gives a fixed order, which lets the tests compare the result with a
// literal list.
QStringList filesIn(const QString &folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Arguments for a settings change that must make the file grow: the new value is 3003 characters
// long, "/h/" and 3000 times "y". The tests on a full disk rely on that growth, so a short value
// here would let the write succeed.
QStringList setLongFolder(const QString &settings) {
    return {QStringLiteral("settings"),
            QStringLiteral("set"),
            settings,
            QStringLiteral("/system_config"),
            QStringLiteral("default_folder"),
            QStringLiteral("/h/") + QString(3000, QLatin1Char('y'))};
}

TEST(ToolTrust, SettingsSetOnAFullDiskKeepsTheFile) {
    test::Sandbox box;
    const QByteArray shipped = test::readFile(kShippedSettings);
    ASSERT_FALSE(shipped.isEmpty());
    const QString settings = box.write(QStringLiteral("config.dat"), shipped);
    // The limit leaves 1000 bytes above the shipped size. The old content would fit, but the
    // roughly 3000 added characters do not, so the write must fail because of the growth alone.
    const auto r = test::runTool(setLongFolder(settings), test::withFileLimit(shipped.size() + 1000));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("File too large")) << r.err.toStdString();
    EXPECT_EQ(test::readFile(settings), shipped);
    // The listing holds config.dat alone, so a failed save must also clean up whatever it wrote
    // beside the file.
    EXPECT_EQ(filesIn(box.path(QString())), QStringList{QStringLiteral("config.dat")});
    EXPECT_EQ(test::runTool(setLongFolder(settings)).exitCode, 0);  // with room it is stored
}

// A real full file system where the test may mount one (as root).
TEST(ToolTrust, SettingsSetOnAFullTmpfsKeepsTheFile) {
    test::Sandbox box;
    const QString mountPoint = box.path(QStringLiteral("small"));
    // The folder must exist before mount can use it as a mount point.
    QDir().mkpath(mountPoint);
    if (::mount("tmpfs", QFile::encodeName(mountPoint).constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a 64 KiB tmpfs here (needs root): the RLIMIT_FSIZE test covers the full disk";
    // Declared after box and therefore destroyed before it, so the tmpfs is detached before the
    // sandbox goes, on an early return as well. MNT_DETACH detaches the mount even while something
    // still has it open. The path is held as a member so that its bytes are still there when the
    // destructor runs.
    struct Unmount {
        QByteArray path;
        ~Unmount() { ::umount2(path.constData(), MNT_DETACH); }
    } unmount{QFile::encodeName(mountPoint)};
    const QByteArray shipped = test::readFile(kShippedSettings);
    // Written only after the mount, otherwise the file would lie hidden under the tmpfs. It also
    // comes before the filler, so that it is stored whole while there is room.
    const QString settings = box.write(QStringLiteral("small/config.dat"), shipped);
    // tmpfs hands out whole pages: with 4 KiB pages the 64 KiB are 16 pages, and 58 KiB of filler
    // need 15 of them. The settings file takes what remains, so no room is left for a longer copy.
    box.write(QStringLiteral("small/filler"), QByteArray(58 * 1024, 'f'));
    const auto r = test::runTool(setLongFolder(settings));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("No space left")) << r.err.toStdString();
    EXPECT_EQ(test::readFile(settings), shipped);
    EXPECT_EQ(filesIn(mountPoint), (QStringList{QStringLiteral("config.dat"), QStringLiteral("filler")}));
}

TEST(ToolTrust, AlbumExtractOnAFullDiskReportsAndLeavesNoPartialFile) {
    test::Sandbox box;
    TQuillmereAlbum album;
    test::fillAlbum(album, 3);
    // Only the middle picture, at 96 KiB, is over the 64 KiB limit used below. The limit applies
    // to each file by itself, not to their sum, so the pictures around it can still be written.
    album.AlbumItems[1]->JpgImage.bytes = QByteArray(96 * 1024, 'x');
    const QString path = box.path(QStringLiteral("a.albm"));
    ASSERT_TRUE(WriteAlbum(path, album, {}));
    const QString out = box.path(QStringLiteral("out"));
    QDir().mkpath(out);
    const auto r =
        test::runTool({QStringLiteral("album"), QStringLiteral("extract"), path, out}, test::withFileLimit(64 * 1024));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("photo_1.jpg")) << r.err.toStdString();
    // photo_2.jpg is there although photo_1.jpg failed before it: one refused picture does not end
    // the extraction, it only turns the exit code to 1.
    EXPECT_EQ(filesIn(out), (QStringList{QStringLiteral("photo_0.jpg"), QStringLiteral("photo_2.jpg")}));
}

TEST(ToolTrust, AlbumExtractMakesStoredNamesSafe) {
    test::Sandbox box;
    TQuillmereAlbum album;
    test::fillAlbum(album, 2);
    // The explicit length, 15 + 1 + 6 = 22, keeps the NUL inside the name; without it the string
    // would end at "payload.desktop". The next name is counted the same way, 11 + 1 + 4 = 16.
    album.AlbumItems[0]->FileName = QString::fromUtf8("payload.desktop\0zz.jpg", 22);
    album.AlbumItems[1]->FileName = QString::fromUtf8("../.profile\0.jpg", 16);
    const QString path = box.path(QStringLiteral("a.albm"));
    ASSERT_TRUE(WriteAlbum(path, album, {}));
    const QString out = box.path(QStringLiteral("out"));
    // These two files hold the names that would result if a stored name were cut at its NUL, and
    // for the second also stripped of its folder. Their unchanged content shows that neither was
    // written over.
    box.write(QStringLiteral("out/payload.desktop"), "mine");
    box.write(QStringLiteral("out/.profile"), "mine");
    ASSERT_EQ(test::runTool({QStringLiteral("album"), QStringLiteral("extract"), path, out}).exitCode, 0);
    EXPECT_EQ(filesIn(out), (QStringList{QStringLiteral(".profile"), QStringLiteral("_.profile.jpg"),
                                         QStringLiteral("payload.desktop"), QStringLiteral("payload.desktopzz.jpg")}));
    EXPECT_EQ(box.read(QStringLiteral("out/.profile")), QByteArray("mine"));
    EXPECT_EQ(box.read(QStringLiteral("out/payload.desktop")), QByteArray("mine"));
}

// The tool and the viewer extract alike: a taken name is never replaced.
TEST(ToolTrust, AlbumExtractReplacesNothingAndSaysWhatWasRenamed) {
    test::Sandbox box;
    TQuillmereAlbum album;
    test::fillAlbum(album, 3);
    album.AlbumItems[0]->FileName = QStringLiteral("existing.jpg");
    // Two items share a name within the album itself. The first keeps dup.jpg and the second
    // becomes dup_2.jpg, by the same numbering that a file already in the folder causes.
    album.AlbumItems[1]->FileName = QStringLiteral("dup.jpg");
    album.AlbumItems[2]->FileName = QStringLiteral("dup.jpg");
    const QString path = box.path(QStringLiteral("a.albm"));
    ASSERT_TRUE(WriteAlbum(path, album, {}));
    const QString out = box.path(QStringLiteral("out"));
    box.write(QStringLiteral("out/existing.jpg"), "mine");
    const auto r = test::runTool({QStringLiteral("album"), QStringLiteral("extract"), path, out});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(filesIn(out), (QStringList{"dup.jpg", "dup_2.jpg", "existing.jpg", "existing_2.jpg"}));
    EXPECT_EQ(box.read(QStringLiteral("out/existing.jpg")), QByteArray("mine"));
    // Comparing the bytes with the item proves that each renamed file holds its own picture and
    // that the pictures were not swapped.
    EXPECT_EQ(box.read(QStringLiteral("out/existing_2.jpg")), album.AlbumItems[0]->JpgImage.bytes);
    EXPECT_EQ(box.read(QStringLiteral("out/dup_2.jpg")), album.AlbumItems[2]->JpgImage.bytes);
    EXPECT_TRUE(r.err.contains("existing.jpg saved as existing_2.jpg")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("dup.jpg saved as dup_2.jpg")) << r.err.toStdString();
}

// Opening a FIFO for reading normally waits until someone opens it for writing, and nobody does
// here. A reader that does not check the file type first would hang until the timeout.
TEST(ToolTrust, ReadersOfAFifoFailAtOnce) {
    test::Sandbox box;
    const struct {
        const char *name;
        QStringList arguments;  // the FIFO's path is appended
    } cases[] = {
        {"y.albm", {QStringLiteral("album"), QStringLiteral("info")}},
        {"config.dat", {QStringLiteral("settings"), QStringLiteral("decode")}},
        {"x.jpg", {QStringLiteral("load")}},
        {"x.png", {QStringLiteral("load")}},
        {"theme.dat", {QStringLiteral("theme"), QStringLiteral("info")}},
        {"s.dat", {QStringLiteral("stream"), QStringLiteral("dump")}},
    };
    for (const auto &c : cases) {
        const QString fifo = box.path(QString::fromLatin1(c.name));
        ASSERT_TRUE(test::makeFifo(fifo));
        const auto r = test::runTool(c.arguments + QStringList{fifo}, test::withTimeout(15000));
        // An exit code of -1 stands for a run that did not end by itself in time. It is checked
        // apart from 0 so that a hang is told from a wrong success.
        EXPECT_NE(r.exitCode, -1) << c.name << " blocked the tool";
        EXPECT_NE(r.exitCode, 0) << c.name;
    }
}

// Readers of files named inside other arguments: a FIFO is an unreadable file
// and a device is refused, never read until memory runs out.
TEST(ToolTrust, SettingsEncodeAndThemePackReadRegularFilesOnly) {
    test::Sandbox box;
    const QString out = box.path(QStringLiteral("out.dat"));
    // Builds a theme folder with the FIFO in one of two places: as theme.json itself, or as the
    // picture that a regular theme.json names. The second form tests the later read, after the
    // manifest was accepted. EXPECT is used because ASSERT returns without a value, which a lambda
    // returning a string does not allow.
    const auto themeFolder = [&](const QString &name, bool manifestIsFifo) {
        const QString folder = box.path(name);
        QDir().mkpath(folder);
        const QString manifest = QDir(folder).filePath(QStringLiteral("theme.json"));
        if (manifestIsFifo) {
            EXPECT_TRUE(test::makeFifo(manifest));
        } else {
            // The location is taken from kThemeLocations, so the manifest names a known place and
            // packing gets as far as opening p.bmp.
            const QByteArray json = "{\"ThemeName\":\"t\",\"files\":[{\"Location\":\"" +
                                    kThemeLocations.front().toUtf8() + "\",\"FileName\":\"p.bmp\"}]}";
            box.write(name + QStringLiteral("/theme.json"), json);
            EXPECT_TRUE(test::makeFifo(QDir(folder).filePath(QStringLiteral("p.bmp"))));
        }
        return folder;
    };
    ASSERT_TRUE(test::makeFifo(box.path(QStringLiteral("settings.xml"))));
    const struct {
        const char *name;
        QStringList arguments;
        const char *reason;
    } cases[] = {
        {"settings from a FIFO",
         {QStringLiteral("settings"), QStringLiteral("encode"), box.path(QStringLiteral("settings.xml")), out},
         "a pipe"},
        {"settings from /dev/zero",
         {QStringLiteral("settings"), QStringLiteral("encode"), QStringLiteral("/dev/zero"), out},
         "a device"},
        {"theme.json a FIFO",
         {QStringLiteral("theme"), QStringLiteral("pack"), themeFolder(QStringLiteral("t1"), true), out},
         "a pipe"},
        {"theme picture a FIFO",
         {QStringLiteral("theme"), QStringLiteral("pack"), themeFolder(QStringLiteral("t2"), false), out},
         "a pipe"},
    };
    for (const auto &c : cases) {
        const auto r = test::runTool(c.arguments, test::withTimeout(10000));
        EXPECT_NE(r.exitCode, -1) << c.name << " blocked the tool";
        EXPECT_EQ(r.exitCode, 1) << c.name;
        EXPECT_TRUE(r.err.contains(c.reason)) << c.name << ": " << r.err.toStdString();
        // All cases share one output path, so a file left by one case would make the later ones
        // fail here too.
        EXPECT_FALSE(QFileInfo::exists(out)) << c.name;
    }
}

// A cache write the disk refuses is said on standard error, once per folder;
// a rebuild that cannot write its thumbnails fails.
TEST(ToolTrust, CacheWritesTheDiskRefusesAreSaid) {
    test::Sandbox box;
    for (int i = 0; i < 3; ++i) box.write(QStringLiteral("pics/p%1.jpg").arg(i), test::makeJpeg(64, 48, i));
    const QString pictures = box.path(QStringLiteral("pics"));
    const auto thumbs = [&](const QString &cache, const test::ToolOptions &options) {
        return test::runTool({QStringLiteral("thumbs"), pictures, QStringLiteral("--size"), QStringLiteral("32"),
                              QStringLiteral("--cache"), cache},
                             options);
    };
    // A run without a limit first makes a good cache file for the rebuild below.
    ASSERT_EQ(thumbs(box.path(QStringLiteral("cache")), {}).exitCode, 0);
    const QStringList made = QDir(box.path(QStringLiteral("cache"))).entryList({QStringLiteral("*.dat")}, QDir::Files);
    ASSERT_EQ(made.size(), 1);
    const QString file = QDir(box.path(QStringLiteral("cache"))).filePath(made.front());
    // The file must be larger than the 200 bytes allowed below, or the limit would never be
    // reached and the rebuild would rightly succeed.
    ASSERT_GT(test::readFile(file).size(), 200);

    const auto rebuilt =
        test::runTool({QStringLiteral("cache"), QStringLiteral("rebuild"), file}, test::withFileLimit(200));
    EXPECT_EQ(rebuilt.exitCode, 1);
    EXPECT_TRUE(rebuilt.err.contains("File too large")) << rebuilt.err.toStdString();

    // A new cache folder, so no thumbnail can come from the earlier run and the tool has to try to
    // write. The exit code stays 0 here because the thumbnails are the result and the cache only
    // an aid, while for a rebuild the cache file is the result.
    const auto full = thumbs(box.path(QStringLiteral("full")), test::withFileLimit(200));
    EXPECT_EQ(full.exitCode, 0) << "the thumbnails are made all the same";
    EXPECT_EQ(full.err.count("not kept in the cache"), 1) << full.err.toStdString();
    EXPECT_TRUE(full.err.contains("File too large")) << full.err.toStdString();
}

// The tool is started inside "work" and given just "pics". A relative path in the cache would
// point elsewhere as soon as the tool ran from another folder.
TEST(ToolTrust, ThumbsOfARelativeFolderStoreAbsolutePaths) {
    test::Sandbox box;
    box.write(QStringLiteral("work/pics/a.jpg"), test::makeJpeg(64, 48));
    const QString cache = box.path(QStringLiteral("cache"));
    const auto r = test::runTool({QStringLiteral("thumbs"), QStringLiteral("pics"), QStringLiteral("--size"),
                                  QStringLiteral("32"), QStringLiteral("--cache"), cache},
                                 test::inFolder(box.path(QStringLiteral("work"))));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList files = QDir(cache).entryList({QStringLiteral("*.dat")}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const QByteArray bytes = test::readFile(QDir(cache).filePath(files.front()));
    // Searches the raw cache file for the path in the file system's encoding, so this check
    // depends on paths being stored as plain bytes.
    EXPECT_TRUE(bytes.contains(QFile::encodeName(box.path(QStringLiteral("work/pics/a.jpg")))));
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

// A 3000 × 3000 picture has 9 million pixels, about 27 million bytes at three bytes each. The same
// load is run with three budgets: 16 is accepted but too small for the picture, the default is
// enough, and 1 ends with exit code 2 instead of 1.
TEST(ToolTrust, MaxMemoryRefusesALargerPictureWithItsReason) {
    test::Sandbox box;
    const QString picture = box.write(QStringLiteral("big.jpg"), test::makeJpeg(3000, 3000));
    const QStringList load{QStringLiteral("load"), picture, QStringLiteral("--mode"), QStringLiteral("normal")};
    const auto refused = test::runTool(load + QStringList{QStringLiteral("--max-memory"), QStringLiteral("16")});
    EXPECT_EQ(refused.exitCode, 1);
    // The reason is looked for on standard output here, unlike in the tests above, which read
    // standard error.
    EXPECT_TRUE(refused.out.contains("too large for the memory budget")) << refused.out.toStdString();
    EXPECT_EQ(test::runTool(load).exitCode, 0);  // the default budget holds it
    EXPECT_EQ(test::runTool(load + QStringList{QStringLiteral("--max-memory"), QStringLiteral("1")}).exitCode, 2);
}

}  // namespace
}  // namespace qm
