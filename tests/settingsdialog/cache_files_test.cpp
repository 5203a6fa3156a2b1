// The cache page's work against a fixture cache folder, and which drives
// count as other than fixed disks.

#include "settingsdialog/cache_files.h"
#include "settingsdialog/removable_drives.h"
#include "thumbs/cache_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace qm::settingsdialog {
namespace {

using test::CacheFixture;

// Builds real cache files through the controller, so the tests cover the format that the viewer
// writes. The base fixture supplies the sandbox and the picture and cache folders.
class CacheFiles : public CacheFixture {
protected:
    // A cache file for a folder of `pictures` pictures, made by the controller.
    QString cacheFor(const QString &folder, int pictures) {
        // writePicture takes a path relative to pictureDir(), while GetThumbnail below gets the
        // full path.
        for (int i = 0; i < pictures; ++i) writePicture(folder + QStringLiteral("/p%1.jpg").arg(i));
        auto ctrl = makeCtrl();
        QImage bitmap;
        TZekImgCacheInfo info;
        // Only p0 is asked for. The controller then works on the cache file of that picture's
        // folder, whose path is returned at the end.
        ctrl->GetThumbnail(bitmap, pictureDir() + QLatin1Char('/') + folder + QStringLiteral("/p0.jpg"), info, 100);
        // Flush comes before the path is handed out, so that the file is on disk when a test
        // measures or deletes it.
        ctrl->Flush();
        return ctrl->CurrentCacheFile();
    }
    QList<CacheFileRow> rows() const {
        QList<CacheFileRow> out;
        // Read from disk on each call, so a test must call rows() again after files have been
        // removed.
        for (const QString &file : CacheFilesOf(cacheDir())) out.append(DescribeCacheFile(file));
        return out;
    }
};

TEST_F(CacheFiles, RowsNameTheFolderFileAndSize) {
    const QString file = cacheFor(QStringLiteral("a"), 2);
    ASSERT_FALSE(file.isEmpty());
    // CacheFilesOf lists this file too, as it does not look inside; the row then shows a name and
    // a size but no folder.
    box.write(QStringLiteral("cache/zz_not_a_cache.dat"), "junk");
    const QList<CacheFileRow> listed = rows();
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0].folder, pictureDir() + QStringLiteral("/a"));
    EXPECT_EQ(listed[0].fileName, QFileInfo(file).fileName());
    EXPECT_EQ(listed[0].sizeText, FormatFileSize(QFileInfo(file).size()));
    EXPECT_TRUE(listed[1].folder.isEmpty());  // names no folder
    EXPECT_EQ(listed[1].sizeText, QStringLiteral("4 Byte"));
}

TEST_F(CacheFiles, WorkerHandsRowsToTheReceiversThread) {
    cacheFor(QStringLiteral("a"), 1);
    cacheFor(QStringLiteral("b"), 1);
    // Declared before the worker, as are got and done: locals are destroyed in reverse order, so
    // the worker goes first and its callbacks cannot outlive what they write to.
    QObject receiver;
    QList<CacheFileRow> got;
    bool done = false;
    // The callbacks change got and done without a lock. That is correct only because they run on
    // the receiver's thread, which is this one.
    CacheListWorker worker(
        cacheDir(), &receiver, [&](const CacheFileRow &row) { got.append(row); }, [&] { done = true; });
    worker.start();
    // The rows arrive through this thread's event loop, so the test has to pump it; sleeping would
    // block the delivery. The ten seconds only bound a run that never finishes.
    QElapsedTimer timer;
    timer.start();
    while (!done && timer.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(done);
    ASSERT_EQ(got.size(), 2);
    EXPECT_TRUE(got[0].folder.endsWith(QStringLiteral("/a")));
    EXPECT_TRUE(got[1].folder.endsWith(QStringLiteral("/b")));
}

TEST_F(CacheFiles, OptimiseRebuildsReachableFoldersAndDeletesGoneOnes) {
    const QString kept = cacheFor(QStringLiteral("here"), 3);
    const QString gone = cacheFor(QStringLiteral("gone"), 1);
    const QString removable = cacheFor(QStringLiteral("stick"), 1);
    // Both folders are now gone and differ only in what isRemovable says about them, so that
    // answer alone decides which cache file is deleted.
    QDir(pictureDir() + QStringLiteral("/gone")).removeRecursively();
    QDir(pictureDir() + QStringLiteral("/stick")).removeRecursively();
    OptimiseOptions options;
    options.isRemovable = [](const QString &folder) { return folder.endsWith(QStringLiteral("/stick")); };
    QList<OptimiseProgress> seen;
    // The empty last argument is the stop test; without one the run goes through to the end.
    ASSERT_TRUE(OptimiseCacheFiles(rows(), options, [&](const OptimiseProgress &p) { seen.append(p); }, {}));
    EXPECT_TRUE(QFileInfo::exists(kept));
    EXPECT_FALSE(QFileInfo::exists(gone));
    EXPECT_TRUE(QFileInfo::exists(removable));  // kept: its drive is not a fixed disk
    CacheSnapshot state;
    ASSERT_EQ(LoadCacheSnapshot(kept, state), CacheLoad::Ok);
    // cacheFor asked for p0 alone, so a count of 3 shows that the rebuild goes through the folder
    // and not just through the old entries.
    EXPECT_EQ(state.header.count, 3);  // every picture of the folder, made anew
    ASSERT_FALSE(seen.isEmpty());
    // Three files were listed, and the total still counts the one that was deleted.
    EXPECT_EQ(seen.last().rows, 3);
    bool sawLastPicture = false;
    // Progress counts pictures from 1 up to and including the total, so the last picture of the
    // kept folder is reported as 3 of 3.
    for (const OptimiseProgress &p : seen) sawLastPicture |= p.picture == 3 && p.pictures == 3 && p.cacheFile == kept;
    EXPECT_TRUE(sawLastPicture);

    options.keepRemovable = false;  // "HDD以外のキャッシュは削除しない" unticked
    // rows() is read anew, since the file of the gone folder no longer exists. The stick folder is
    // now treated like any other missing one.
    ASSERT_TRUE(OptimiseCacheFiles(rows(), options, {}, {}));
    EXPECT_FALSE(QFileInfo::exists(removable));
}

TEST_F(CacheFiles, OptimiseStopsWhenAsked) {
    const QString a = cacheFor(QStringLiteral("a"), 1);
    QDir(pictureDir() + QStringLiteral("/a")).removeRecursively();
    // The stop test answers true from the start. The folder is gone, so its cache file would have
    // been deleted had the run reached it.
    EXPECT_FALSE(OptimiseCacheFiles(rows(), {}, {}, [] { return true; }));
    EXPECT_TRUE(QFileInfo::exists(a));  // nothing done
}

TEST_F(CacheFiles, DeleteAllRemovesOnlyCacheFiles) {
    cacheFor(QStringLiteral("a"), 1);
    cacheFor(QStringLiteral("b"), 1);
    box.write(QStringLiteral("cache/mine.dat"), "not a cache file");
    // The listing also contains mine.dat, so deletion has to check that a file really is a cache
    // file. The result counts the files removed.
    EXPECT_EQ(DeleteAllCacheFiles(cacheDir()), 2);
    EXPECT_EQ(CacheFilesOf(cacheDir()), QStringList{cacheDir() + QStringLiteral("/mine.dat")});
}

// Lines in the form of Linux's /proc/self/mountinfo: the third field is major:minor, the fifth the
// mount point, and the file system type follows a lone dash. Optional fields such as shared:1 may
// stand before the dash or be absent, so the type has to be found by the dash and not by position.
// The last two lines are malformed on purpose.
const QByteArray kMountInfo =
    "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
    "30 22 8:17 / /media/u/STICK rw shared:5 - vfat /dev/sdb1 rw\n"
    "31 22 0:50 / /srv/share rw - nfs4 server:/share rw\n"
    "32 22 8:2 / /home/u/my\\040disk rw - ext4 /dev/sda2 rw\n"
    "33 22 8:3 / /mnt/backup rw - ext4 /dev/sda3 rw\n"
    "garbage line\n"
    "34 22 x:y / /bad rw - ext4 /dev/x rw\n";

TEST(RemovableDrives, MountInfoIsParsedWithEscapes) {
    const QList<MountEntry> mounts = ParseMountInfo(kMountInfo);
    // Seven lines go in; the garbage line and the one with x:y as device number are skipped
    // without spoiling their neighbours.
    ASSERT_EQ(mounts.size(), 5);
    // The kernel writes a blank in a path as the octal escape \040.
    EXPECT_EQ(mounts[3].mountPoint, QStringLiteral("/home/u/my disk"));
    EXPECT_EQ(mounts[1].fsType, QStringLiteral("vfat"));
    EXPECT_EQ(mounts[1].major, 8);
    EXPECT_EQ(mounts[1].minor, 17);
    // A run of backslashes holds no complete escape and no fields; the decoder must not read past
    // its end.
    EXPECT_TRUE(ParseMountInfo(QByteArray(5000, '\\')).isEmpty());
    EXPECT_TRUE(ParseMountInfo("1 2 3:4 / /x -\n").isEmpty());  // no file system after the dash
}

struct DriveCase {
    const char *folder;
    bool removable;
};

class RemovableFolder : public ::testing::TestWithParam<DriveCase> {};

TEST_P(RemovableFolder, IsJudgedByItsMount) {
    const QList<MountEntry> mounts = ParseMountInfo(kMountInfo);
    // Stands in for the sysfs lookup, so the result does not depend on the machine. 8:17, the
    // stick, counts as removable; 8:1 to 8:3 do not.
    const DeviceTest sdbIsRemovable = [](int major, int minor) { return major == 8 && minor >= 16; };
    EXPECT_EQ(IsOnRemovableOrNetworkDrive(QString::fromUtf8(GetParam().folder), mounts, sdbIsRemovable),
              GetParam().removable);
}

// The deepest mount that contains the folder decides: /home/u/pics falls to / on 8:1,
// /media/u/STICK/pics to the stick on 8:17. A medium that is not mounted would fall to / as well
// and look fixed, so /media and /run/media paths without a mount of their own are judged by their
// path. Mount points match whole path steps only, which keeps /srv/sharepoint apart from
// /srv/share.
INSTANTIATE_TEST_SUITE_P(Folders, RemovableFolder,
                         ::testing::Values(DriveCase{"/home/u/pics", false},
                                           DriveCase{"/media/u/STICK/pics", true},     // removable device
                                           DriveCase{"/srv/share/pics", true},         // network
                                           DriveCase{"/home/u/my disk/pics", false},   // fixed, escaped name
                                           DriveCase{"/mnt/backup/pics", false},       // a fixed disk mounted there
                                           DriveCase{"/media/u/OTHER/pics", true},     // medium not mounted now
                                           DriveCase{"/run/media/u/CARD/DCIM", true},  // likewise
                                           DriveCase{"/srv/sharepoint", false}));      // not below /srv/share

TEST(RemovableDrives, SysfsRemovableFlagAndPartitions) {
    test::Sandbox box;
    const QString sys = box.path(QStringLiteral("sys"));
    // A disk with one partition that is removable, and a fixed one.
    QDir().mkpath(sys + QStringLiteral("/devices/pci/usbx/block/sdb/sdb1"));
    // The disk's own flag says 0, so only usbx in its path can make sdb1 count as removable.
    box.write(QStringLiteral("sys/devices/pci/usbx/block/sdb/removable"), "0\n");
    box.write(QStringLiteral("sys/devices/pci/usbx/block/sdb/sdb1/partition"), "1\n");
    QDir().mkpath(sys + QStringLiteral("/devices/pci/ata/block/sdc"));
    // The opposite case: no USB in the path, but the flag is set.
    box.write(QStringLiteral("sys/devices/pci/ata/block/sdc/removable"), "1\n");
    QDir().mkpath(sys + QStringLiteral("/devices/pci/ata/block/sda"));
    box.write(QStringLiteral("sys/devices/pci/ata/block/sda/removable"), "0\n");
    QDir().mkpath(sys + QStringLiteral("/dev/block"));
    // As in the real sysfs, dev/block maps major:minor to a device directory by a symbolic link.
    // The link's target has to be resolved, because the bus name appears only there.
    QFile::link(sys + QStringLiteral("/devices/pci/usbx/block/sdb/sdb1"), sys + QStringLiteral("/dev/block/8:17"));
    QFile::link(sys + QStringLiteral("/devices/pci/ata/block/sdc"), sys + QStringLiteral("/dev/block/8:32"));
    QFile::link(sys + QStringLiteral("/devices/pci/ata/block/sda"), sys + QStringLiteral("/dev/block/8:0"));
    EXPECT_TRUE(BlockDeviceIsRemovable(8, 17, sys));  // on a USB bus
    EXPECT_TRUE(BlockDeviceIsRemovable(8, 32, sys));  // removable flag
    EXPECT_FALSE(BlockDeviceIsRemovable(8, 0, sys));
    // No link exists for 9:9, and an unknown device counts as fixed.
    EXPECT_FALSE(BlockDeviceIsRemovable(9, 9, sys));  // unknown device
}

TEST(RemovableDrives, ThisMachinesRootIsAFixedDisk) {
    // Uses the mounts and sysfs of the machine running the test, so it holds only where / is on a
    // fixed local disk.
    EXPECT_FALSE(IsOnRemovableOrNetworkDrive(QStringLiteral("/")));
}

}  // namespace
}  // namespace qm::settingsdialog
