// The thumbnail cache controller: what it writes, when it appends, which
// folders it leaves alone, and two controllers on one file.

#include "base/common_helpers.h"
#include "thumbs/cache_fixture.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <functional>
#include <limits>

#include <sys/inotify.h>
#include <unistd.h>

namespace qm {
namespace {

using test::looksLike;

// The tests lean on the fixture's defaults: a picture is 320 x 240, coloured (200, 40, 40) and
// stamped 2024/05/01 12:00:00 unless told otherwise, and a controller makes thumbnails with an
// edge of 100. So the usual result is 100 x 75, since 240 * 100 / 320 = 75. Changing a default
// breaks the literal numbers below.
class ImgCache : public test::CacheFixture {};

// Reads the file back by hand, piece by piece, so this test pins the layout on disk: a header of
// 35 bytes, the entries, then the index up to the end of the file.
TEST_F(ImgCache, FirstVisitWritesHeaderEntryAndIndex) {
    const QString picture = writePicture(QStringLiteral("p.jpg"));
    {
        auto ctrl = makeCtrl();
        TZekImgCacheInfo info;
        const QImage image = thumbnail(*ctrl, picture, &info);
        EXPECT_EQ(image.size(), QSize(100, 75));
        EXPECT_TRUE(looksLike(image, qRgb(200, 40, 40)));
        EXPECT_EQ(info.OrgWidth, 320);
        EXPECT_EQ(info.OrgHeight, 240);
        EXPECT_EQ(info.FileSize, QFileInfo(picture).size());
        EXPECT_TRUE(info.CreateDate.isEmpty());
    }  // destruction writes the batch
    const QByteArray bytes = test::readFile(onlyCacheFile());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^cache_\\d{14}\\.dat$"))
                    .match(QFileInfo(onlyCacheFile()).fileName())
                    .hasMatch());
    // Five digits of thumbnail edge (00100) followed by ten digits of entry count (0000000001).
    EXPECT_EQ(bytes.left(15), QByteArray("001000000000001"));

    stream::MemorySource source(bytes);
    TZekImgCacheItem entry;
    // 15 digits of edge and count plus 20 digits of index offset make 35, the place of the first
    // entry.
    ASSERT_TRUE(source.seek(35));
    ASSERT_TRUE(stream::ReadComponent(source, entry));
    // Reading the entry leaves the source just behind it, which is where the index must begin. The
    // header has to hold that same number, padded with zeros to 20 digits.
    const int64_t indexOffset = source.position();
    EXPECT_EQ(bytes.mid(15, 20), QByteArray::number(indexOffset).rightJustified(20, '0'));
    EXPECT_EQ(entry.FileName, picture);
    EXPECT_EQ(entry.TimeStamp, QStringLiteral("2024/05/01 12:00:00"));
    EXPECT_EQ(entry.ImageInfo, QStringLiteral("320 x 240 px"));
    EXPECT_EQ(entry.CacheInfo, QStringLiteral("100 x 75 px"));
    EXPECT_EQ(entry.FileSize, QFileInfo(picture).size());
    // FF D8 are the two bytes that open a JPEG stream, so the thumbnail is stored as JPEG.
    EXPECT_TRUE(entry.CacheImg.bytes.startsWith("\xFF\xD8"));
    // The picture has no creation date and no tag, and such empty properties are left out of the
    // stream altogether, name included.
    EXPECT_FALSE(bytes.contains("CreateDate"));
    EXPECT_FALSE(bytes.contains("Tag"));

    TZekImgCacheItemPosition index;
    ASSERT_TRUE(stream::ReadComponent(source, index));
    // The index is the last thing in the file; leftover bytes would mean that an older, longer
    // index was not cut off.
    EXPECT_EQ(source.remaining(), 0);
    // An index line is the bare file name, an equals sign and the offset of the entry. The folder
    // is not repeated there, as the entry itself holds the full path.
    EXPECT_EQ(index.ItemPosition, QStringList{QStringLiteral("p.jpg=35")});
}

TEST_F(ImgCache, UnchangedRevisitLeavesTheFileByteIdentical) {
    const QString picture = writePicture(QStringLiteral("p.jpg"));
    QImage first;
    {
        auto ctrl = makeCtrl();
        first = thumbnail(*ctrl, picture);
    }
    const QByteArray before = test::readFile(onlyCacheFile());
    // A new controller has nothing pending, so its first answer has to come from the file.
    auto ctrl = makeCtrl();
    for (int visit = 0; visit < 2; ++visit) {
        TZekImgCacheInfo info;
        const QImage again = thumbnail(*ctrl, picture, &info);
        EXPECT_EQ(again.size(), first.size());
        EXPECT_TRUE(looksLike(again, qRgb(200, 40, 40)));
        EXPECT_EQ(info.OrgWidth, 320);
        // Nothing is pending after a hit, so flushing must not rewrite even the header.
        ctrl->Flush();
    }
    // Destruction writes too, so the comparison has to wait until the controller is gone.
    ctrl.reset();
    EXPECT_EQ(test::readFile(onlyCacheFile()), before);
}

// The file grows by appending: the outdated entry stays where it is and still counts, and only the
// index forgets it.
TEST_F(ImgCache, TouchedPictureGetsASecondEntryAndTheIndexNamesOnlyIt) {
    const QString picture = writePicture(QStringLiteral("p.jpg"), qRgb(200, 40, 40));
    auto ctrl = makeCtrl();
    thumbnail(*ctrl, picture);
    ctrl->Flush();
    CacheSnapshot before;
    ASSERT_TRUE(isConsistent(onlyCacheFile(), &before));

    // The later date is what makes the stored entry stale; the new colour shows which picture the
    // thumbnail was made from.
    writePicture(QStringLiteral("p.jpg"), qRgb(40, 40, 200), {320, 240}, QDateTime(QDate(2024, 5, 2), QTime(8, 0)));
    EXPECT_TRUE(looksLike(thumbnail(*ctrl, picture), qRgb(40, 40, 200)));
    ctrl->Flush();
    CacheSnapshot after;
    ASSERT_TRUE(isConsistent(onlyCacheFile(), &after));
    EXPECT_EQ(after.header.count, 2);
    // The new entry overwrites the old index, so it starts exactly where that index began. Its
    // offset is therefore the index offset of the earlier snapshot.
    EXPECT_EQ(after.index.lines(), QStringList{QStringLiteral("p.jpg=%1").arg(before.header.indexOffset)});
}

// Replaced within the same second, or copied with its time kept: only the size tells.
TEST_F(ImgCache, PictureReplacedWithTheSameTimeStampIsMadeAgain) {
    const QString picture = writePicture(QStringLiteral("p.jpg"), qRgb(200, 40, 40), {320, 240});
    {
        auto ctrl = makeCtrl();
        EXPECT_TRUE(looksLike(thumbnail(*ctrl, picture), qRgb(200, 40, 40)));
    }
    auto ctrl = makeCtrl();
    // The other pixel size gives a file of another length, which is the one sign of change left
    // when the time stamp is the same.
    writePicture(QStringLiteral("p.jpg"), qRgb(40, 40, 200), {640, 480});  // the same time stamp
    TZekImgCacheInfo info;
    EXPECT_TRUE(looksLike(thumbnail(*ctrl, picture, &info), qRgb(40, 40, 200)));  // not the stored entry
    EXPECT_EQ(info.OrgWidth, 640);
    // The entry made just above has not been flushed, so this replacement tests the comparison
    // against entries held in memory.
    writePicture(QStringLiteral("p.jpg"), qRgb(40, 200, 40), {200, 100});
    EXPECT_TRUE(looksLike(thumbnail(*ctrl, picture, &info), qRgb(40, 200, 40)));  // not the pending one
    EXPECT_EQ(info.OrgWidth, 200);
}

TEST_F(ImgCache, RelativeAndUncleanPathsAreStoredAbsolute) {
    const QString picture = writePicture(QStringLiteral("p.jpg"));
    const QString previous = QDir::currentPath();
    // Relative paths are resolved against the directory of the whole process. Put no ASSERT
    // between here and the restoring call: it would return early and leave later tests in the
    // wrong directory.
    ASSERT_TRUE(QDir::setCurrent(box.path(QString())));
    {
        auto ctrl = makeCtrl();
        thumbnail(*ctrl, QStringLiteral("pics/./p.jpg"));
        // A second spelling of the same picture must lead to the entry made by the first, hence
        // the count of 1 below.
        thumbnail(*ctrl, QStringLiteral("pics/../pics/p.jpg"));
    }
    QDir::setCurrent(previous);
    CacheSnapshot state;
    ASSERT_TRUE(isConsistent(onlyCacheFile(), &state));
    EXPECT_EQ(state.header.count, 1);
    const auto source = stream::FileSource::open(onlyCacheFile());
    TZekImgCacheItem entry;
    ASSERT_TRUE(
        ReadCacheEntry(*source, state.index.offsetOf(QStringLiteral("p.jpg")), state.header.indexOffset, entry));
    EXPECT_EQ(entry.FileName, picture);
}

TEST_F(ImgCache, NoCacheFolderAndItsSubfoldersNeverGetAFile) {
    const QString top = writePicture(QStringLiteral("a.jpg"));
    const QString below = writePicture(QStringLiteral("sub/b.jpg"));
    auto ctrl = makeCtrl();
    // Two awkward entries on purpose: an empty one, which must not match every folder, and one
    // with a trailing slash, which must still match the folder itself and those below it.
    ctrl->NoCacheDirList = {QString(), pictureDir() + QLatin1Char('/')};
    for (const QString &picture : {top, below}) {
        QImage bitmap;
        TZekImgCacheInfo info;
        // False here does not mean failure: the bitmap is filled all the same, but the info stays
        // at zero because no cache entry stands behind it.
        EXPECT_FALSE(ctrl->GetThumbnail(bitmap, picture, info, 100));
        EXPECT_EQ(bitmap.size(), QSize(100, 75)) << picture.toStdString();
        EXPECT_EQ(info.OrgWidth, 0);
        EXPECT_EQ(info.FileSize, 0);
    }
    ctrl->Flush();
    EXPECT_TRUE(cacheFiles().isEmpty());

    // A sibling whose name merely begins the same is cached.
    const QString sibling = box.write(QStringLiteral("pics2/c.jpg"), test::readFile(top));
    // "pics2" starts with the text "pics", so a plain prefix comparison would wrongly exclude it;
    // the match has to end at a folder boundary. That it is cached also shows that the empty list
    // entry excludes nothing.
    thumbnail(*ctrl, sibling);
    ctrl->Flush();
    EXPECT_EQ(cacheFiles().size(), 1);
}

TEST_F(ImgCache, FolderWithoutPicturesGetsNoFileAndLeavesTheBitmap) {
    const QString text = box.write(QStringLiteral("pics/readme.txt"), "hello");
    auto ctrl = makeCtrl();
    // The odd 7 x 7 size is a marker: if it is still there after the call, the bitmap was not
    // touched.
    QImage bitmap(7, 7, QImage::Format_RGB32);
    TZekImgCacheInfo info;
    EXPECT_FALSE(ctrl->GetThumbnail(bitmap, text, info, 100));
    EXPECT_EQ(bitmap.size(), QSize(7, 7));
    EXPECT_TRUE(cacheFiles().isEmpty());
}

TEST_F(ImgCache, ThumbnailSizeChangeDeletesTheOldFileAndStartsAnew) {
    const QString picture = writePicture(QStringLiteral("p.jpg"));
    auto ctrl = makeCtrl(100);
    thumbnail(*ctrl, picture);
    ctrl->Flush();
    const QString old = onlyCacheFile();

    // The edge is changed on a live controller, so it must not trust what it already knows about
    // this folder's file, whose header still says 100.
    ctrl->ThumbWidth = 50;  // the same folder, asked again at the new size
    // 240 * 50 / 320 is 37.5, and the fraction is dropped.
    EXPECT_EQ(thumbnail(*ctrl, picture).size(), QSize(50, 37));
    ctrl->Flush();
    const QString renewed = onlyCacheFile();
    // The count is back to 1 under the new edge 00050, so no entry of the old size was carried
    // over.
    EXPECT_EQ(test::readFile(renewed).left(15), QByteArray("000500000000001"));

    auto other = makeCtrl(80);  // a later run with another size
    EXPECT_EQ(thumbnail(*other, picture).size(), QSize(80, 60));
    other->Flush();
    EXPECT_EQ(test::readFile(onlyCacheFile()).left(5), QByteArray("00080"));
    // File names carry a time in whole seconds, so a file made within the same second may bear the
    // name of the one it replaces. The old name may exist only if it is the current file.
    EXPECT_FALSE(QFile::exists(renewed) && renewed != onlyCacheFile());
    Q_UNUSED(old);
}

TEST_F(ImgCache, AskingForAnotherEdgeShrinksTheCachedThumbnail) {
    const QString picture = writePicture(QStringLiteral("p.jpg"));
    auto ctrl = makeCtrl(100);
    // The entry is made with the controller's edge of 100, and only the returned image is reduced
    // to the requested 40: 240 * 40 / 320 = 30.
    EXPECT_EQ(thumbnail(*ctrl, picture, nullptr, 40).size(), QSize(40, 30));
    ctrl->Flush();
    // The same request after the flush, now answered from the stored 100 x 75 thumbnail.
    EXPECT_EQ(thumbnail(*ctrl, picture, nullptr, 40).size(), QSize(40, 30));
    // The limit is the cached size, not the size of the picture: 320 pixels would be there, but
    // 100 is what comes back.
    EXPECT_EQ(thumbnail(*ctrl, picture, nullptr, 400).size(), QSize(100, 75));  // never enlarged
}

TEST_F(ImgCache, NameWithEqualsSignIsFoundAgain) {
    const QString picture = writePicture(QStringLiteral("a=b.jpg"));
    // The temporary controller dies at the end of the statement, and its destructor writes the
    // entry before the file is read in the next line.
    thumbnail(*makeCtrl(), picture);
    const QByteArray before = test::readFile(onlyCacheFile());
    thumbnail(*makeCtrl(), picture);
    EXPECT_EQ(test::readFile(onlyCacheFile()), before);
    CacheSnapshot state;
    ASSERT_TRUE(isConsistent(onlyCacheFile(), &state));
    EXPECT_EQ(state.header.count, 1);
    // The index line reads "a=b.jpg=35". Cutting it at the first equals sign would give the name
    // "a", so the lookup has to match the whole file name.
    EXPECT_EQ(state.index.offsetOf(QStringLiteral("a=b.jpg")), 35);
}

TEST_F(ImgCache, PendingEntriesAreServedFromMemoryAndWrittenInBatches) {
    auto ctrl = makeCtrl(16);
    QStringList pictures;
    // Three more than a batch: one goes to the file at once, a full batch follows, and two remain
    // for the final flush.
    for (int i = 0; i < TZekImgCacheCtrl::kMaxPendingEntries + 3; ++i)
        pictures.append(
            writePicture(QStringLiteral("p%1.jpg").arg(i, 3, 10, QLatin1Char('0')), qRgb(i, 100, 100), {32, 24}));
    for (int i = 0; i < 3; ++i) thumbnail(*ctrl, pictures[i]);
    // The second and third picture are not on disk yet, as the count below shows, so these answers
    // come from the pending entries.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(looksLike(thumbnail(*ctrl, pictures[i]), qRgb(i, 100, 100)));
    CacheSnapshot state;
    ASSERT_TRUE(isConsistent(onlyCacheFile(), &state));
    EXPECT_EQ(state.header.count, 1);  // only the first, which names the new file's folder

    // The first three pictures add nothing new. The two already pending and the next ones fill the
    // batch, which is written as soon as it reaches kMaxPendingEntries; the last two pictures stay
    // in memory until the flush.
    for (const QString &picture : pictures) thumbnail(*ctrl, picture);  // a full batch writes itself
    ASSERT_TRUE(isConsistent(onlyCacheFile(), &state));
    EXPECT_EQ(state.header.count, 1 + TZekImgCacheCtrl::kMaxPendingEntries);
    ctrl->Flush();
    ASSERT_TRUE(isConsistent(onlyCacheFile(), &state));
    EXPECT_EQ(state.header.count, pictures.size());
    // Count and index agree only when no picture was stored twice, because a repeated entry raises
    // the count but not the number of index lines.
    EXPECT_EQ(state.index.size(), pictures.size());
}

// Caching is a convenience here: whatever keeps the file from being written, the caller must still
// get the image and its info.
TEST_F(ImgCache, FullOrUnwritableCacheFolderStillGivesThumbnails) {
    const QString picture = writePicture(QStringLiteral("p.jpg"));
    struct Case {
        const char *name;
        // Spoils one setting after construction and before the first thumbnail is asked for.
        std::function<void(TZekImgCacheCtrl &)> prepare;
    };
    const QString plainFile = box.write(QStringLiteral("not-a-folder"), "x");
    const Case cases[] = {
        {"disk too full", [](TZekImgCacheCtrl &c) { c.MinDriveSpace = std::numeric_limits<int32_t>::max(); }},
        {"cache folder below a file", [&](TZekImgCacheCtrl &c) { c.CacheDir = plainFile + QStringLiteral("/cache"); }},
        {"cache folder missing", [&](TZekImgCacheCtrl &c) { c.CacheDir = box.path(QStringLiteral("gone")); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto ctrl = makeCtrl();
        c.prepare(*ctrl);
        TZekImgCacheInfo info;
        // The second visit checks that a failed write does not spoil later requests for the same
        // picture.
        for (int visit = 0; visit < 2; ++visit) {
            EXPECT_EQ(thumbnail(*ctrl, picture, &info).size(), QSize(100, 75));
            EXPECT_EQ(info.OrgWidth, 320);
        }
        ctrl->Flush();
        EXPECT_TRUE(cacheFiles().isEmpty());
    }
}

// Where the file system cannot tell its free space (a container whose root
// is no mount point), the cache goes on caching instead of taking the disk for full.
TEST_F(ImgCache, FreeSpaceDecidesWhetherThumbnailsAreKept) {
    const QString picture = writePicture(QStringLiteral("p.jpg"));
    struct Case {
        const char *name;
        // No value means that the free space could not be found out, which is different from a
        // known 0.
        std::optional<DriveSpace> space;
        bool kept;
    };
    const Case cases[] = {
        {"free space unknown", std::nullopt, true},
        {"plenty of room", DriveSpace{1000, 500}, true},
        {"disk full", DriveSpace{1000, 0}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one cache folder, so a file kept by the case before would falsify the
        // count below.
        for (const QString &file : cacheFiles()) QFile::remove(file);
        auto ctrl = makeCtrl();
        // Replaces the query of the real disk, which makes the outcome independent of the machine
        // running the test.
        ctrl->DriveSpaceOf = [&](const QString &) { return c.space; };
        TZekImgCacheInfo info;
        EXPECT_EQ(thumbnail(*ctrl, picture, &info).size(), QSize(100, 75));
        EXPECT_EQ(info.OrgWidth, 320);
        ctrl->Flush();
        ASSERT_EQ(cacheFiles().size(), c.kept ? 1 : 0);
        if (c.kept) {
            // Skips the five digits of the edge and compares the ten digits of the entry count.
            EXPECT_EQ(test::readFile(onlyCacheFile()).mid(5, 10), QByteArray("0000000001"));
        }
    }
}

TEST_F(ImgCache, ReadOnlyCacheFolderStillGivesThumbnails) {
    const QString cached = writePicture(QStringLiteral("cached.jpg"), qRgb(200, 40, 40));
    // Has to happen while the folder is still writable, so that there is a file to be read later.
    thumbnail(*makeCtrl(), cached);
    const QString file = onlyCacheFile();
    const QByteArray before = test::readFile(file);
    const QString added = writePicture(QStringLiteral("added.jpg"), qRgb(40, 200, 40));
    const QString elsewhere = writePicture(QStringLiteral("other/p.jpg"), qRgb(40, 40, 200));
    {
        // Declared before the controller and thus destroyed after it, so the write attempted by
        // the controller's destructor also meets the read-only folder.
        test::ReadOnlyFolder readOnly(cacheDir(), {QStringLiteral("*.dat")});
        if (!readOnly.active()) GTEST_SKIP() << "no way to make a folder read-only here";
        auto ctrl = makeCtrl();
        EXPECT_TRUE(looksLike(thumbnail(*ctrl, cached), qRgb(200, 40, 40)));
        // This folder already has a cache file, so here it is the append that cannot succeed.
        EXPECT_TRUE(looksLike(thumbnail(*ctrl, added), qRgb(40, 200, 40)));
        EXPECT_TRUE(looksLike(thumbnail(*ctrl, elsewhere), qRgb(40, 40, 200)));  // no file can be made
        ctrl->Flush();
    }
    EXPECT_EQ(cacheFiles(), QStringList{file});
    EXPECT_EQ(test::readFile(file), before);
}

TEST_F(ImgCache, TwoControllersOnOneFileStayConsistent) {
    QStringList pictures;
    for (int i = 0; i < 8; ++i)
        pictures.append(writePicture(QStringLiteral("p%1.jpg").arg(i), qRgb(30 * i, 90, 90), {64, 48}));
    auto first = makeCtrl(32);
    for (int i = 0; i < 3; ++i) thumbnail(*first, pictures[i]);
    first->Flush();
    auto second = makeCtrl(32);  // a second process: finds the file by its first entry
    for (int i = 3; i < 6; ++i) thumbnail(*second, pictures[i]);
    second->Flush();
    ASSERT_EQ(cacheFiles().size(), 1);

    // Each sees the other's entries instead of making them again.
    EXPECT_TRUE(looksLike(thumbnail(*first, pictures[4]), qRgb(120, 90, 90)));
    EXPECT_TRUE(looksLike(thumbnail(*second, pictures[1]), qRgb(30, 90, 90)));
    // Now both controllers hold a pending entry for the same file. The second to flush must append
    // behind what the first has just written, not at the index offset it remembered from before.
    thumbnail(*first, pictures[6]);
    thumbnail(*second, pictures[7]);
    first->Flush();
    second->Flush();
    // Written by the other controller meanwhile, so this must be a hit and leave nothing to flush.
    thumbnail(*first, pictures[7]);
    first->Flush();

    CacheSnapshot state;
    ASSERT_TRUE(isConsistent(onlyCacheFile(), &state));
    EXPECT_EQ(state.index.size(), 8);
    // A picture made twice would give a count of 9 while the index still had 8 lines.
    EXPECT_EQ(state.header.count, 8);
}

// Counts the openings of one file, as the kernel reports them, since the last take().
class OpenCounter {
public:
    // Non-blocking, so that take() can read until the queue is empty without waiting for further
    // events.
    explicit OpenCounter(const QString &path) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        // The watch follows the file itself, not its name: if another file takes over this path,
        // its openings are not seen. The file must exist already.
        EXPECT_GE(::inotify_add_watch(fd_, QFile::encodeName(path).constData(), IN_OPEN), 0);
    }
    ~OpenCounter() { ::close(fd_); }
    // Empties the event queue, so the next call starts again from zero. A test can also call it
    // just to discard openings it does not care about.
    int take() {
        int opens = 0;
        // The buffer is read through inotify_event pointers, so it needs the alignment of that
        // type.
        alignas(inotify_event) char buffer[4096];
        // The kernel hands over whole events only, so none is split between two reads. An empty
        // queue makes read() return -1, which ends the loop.
        for (ssize_t got; (got = ::read(fd_, buffer, sizeof buffer)) > 0;)
            for (ssize_t at = 0; at < got;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                opens += (event->mask & IN_OPEN) ? 1 : 0;
                // Events vary in length: the fixed part is followed by len bytes of name, and the
                // next event starts behind those.
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        return opens;
    }

private:
    // Owned by this object; closing it also removes the watch.
    int fd_;
};

TEST_F(ImgCache, AHitOpensTheCacheFileOnceAndStillSeesAnotherProcessesEntries) {
    QStringList pictures;
    for (int i = 0; i < 4; ++i)
        pictures.append(writePicture(QStringLiteral("p%1.jpg").arg(i), qRgb(50 * i, 90, 90), {64, 48}));
    auto ctrl = makeCtrl(32);
    for (int i = 0; i < 3; ++i) thumbnail(*ctrl, pictures[i]);
    ctrl->Flush();
    // Created after the flush, so the openings needed for writing are not counted.
    OpenCounter opens(onlyCacheFile());
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(looksLike(thumbnail(*ctrl, pictures[i]), qRgb(50 * i, 90, 90)));
        // One opening has to serve for both checking the header and reading the entry.
        EXPECT_EQ(opens.take(), 1) << "hit " << i;
    }
    // Another process appends meanwhile: the header says so, and its entry is served, not made again.
    auto other = makeCtrl(32);
    thumbnail(*other, pictures[3]);
    other->Flush();
    // Throws away the openings caused by the other controller, so that the next count belongs to
    // this one.
    opens.take();
    EXPECT_TRUE(looksLike(thumbnail(*ctrl, pictures[3]), qRgb(150, 90, 90)));
    // No upper limit here, unlike for a plain hit: the file has changed, and catching up with it
    // may take more than one opening.
    EXPECT_GE(opens.take(), 1);
    ctrl->Flush();
    CacheSnapshot state;
    ASSERT_TRUE(isConsistent(onlyCacheFile(), &state));
    // A count of 5 would mean that the fourth picture had been made again rather than read from
    // the other controller's entry.
    EXPECT_EQ(state.header.count, 4);
}

TEST_F(ImgCache, ScanFindsEachFolderByItsFirstEntry) {
    const QString a = writePicture(QStringLiteral("a/p.jpg"));
    const QString b = writePicture(QStringLiteral("b/q.jpg"));
    {
        auto ctrl = makeCtrl();
        thumbnail(*ctrl, a);
        // Each picture folder has its own cache file. The two are likely made within the same
        // second, yet must not end up with the same name.
        thumbnail(*ctrl, b);
    }
    box.write(QStringLiteral("cache/garbage.dat"), "not a cache file at all, just words");
    CacheSnapshot empty;
    // A valid header without entries: a folder is recognised by the path in its first entry, so
    // the scan can learn nothing from this file.
    LockedCacheFile::createNew(cacheDir(), 100, QDateTime(QDate(2020, 1, 1), QTime(0, 0)), empty);  // no entry yet
    auto ctrl = makeCtrl();
    ctrl->ScanCacheFiles();
    // Four files lie in the folder, but the garbage and the empty one must add no line.
    ASSERT_EQ(ctrl->FolderIndex.size(), 2) << ctrl->FolderIndex.join(QLatin1Char('|')).toStdString();
    for (const QString &picture : {a, b}) {
        // A line of FolderIndex maps a picture folder to the bare name of its cache file, which is
        // why the cache folder is put in front.
        const QString file = QDir(cacheDir()).filePath(ValueOfLine(ctrl->FolderIndex, QFileInfo(picture).path()));
        TZekImgCacheItem first;
        ASSERT_TRUE(ctrl->ReadFirstEntry(file, first));
        EXPECT_EQ(first.FileName, picture);
    }
    TZekImgCacheItem none;
    EXPECT_FALSE(ctrl->ReadFirstEntry(QDir(cacheDir()).filePath(QStringLiteral("garbage.dat")), none));
    // The name follows from the date given to createNew above: year, month, day, hour, minute and
    // second, 14 digits in all.
    EXPECT_FALSE(ctrl->ReadFirstEntry(QDir(cacheDir()).filePath(QStringLiteral("cache_20200101000000.dat")), none));
}

TEST_F(ImgCache, RebuildDropsDeadEntriesAndReportsProgress) {
    QStringList pictures;
    for (int i = 0; i < 3; ++i)
        pictures.append(writePicture(QStringLiteral("p%1.jpg").arg(i), qRgb(0, 0, 0), {64, 48}));
    box.write(QStringLiteral("pics/notes.txt"), "not a picture");
    auto ctrl = makeCtrl(32);
    for (const QString &picture : pictures) thumbnail(*ctrl, picture);
    ctrl->Flush();
    // Only the time changes, not the content, and that is enough to make the first entry stale.
    // The next visit adds a fourth entry, leaving one dead.
    setTime(pictures[0], QDateTime(QDate(2024, 6, 1), QTime(9, 0)));
    thumbnail(*ctrl, pictures[0]);
    ctrl->Flush();
    CacheSnapshot state;
    ASSERT_TRUE(isConsistent(onlyCacheFile(), &state));
    ASSERT_EQ(state.header.count, 4);

    QList<std::pair<int, int>> progress;
    ctrl->OnCacheUpdating = [&](TZekImgCacheCtrl &, const QString &, const QString &, int index, int maxIndex) {
        progress.append({index, maxIndex});
    };
    ASSERT_TRUE(ctrl->RebuildCacheFile(onlyCacheFile()));
    // The index runs from 1 up to and including the maximum. That is 3, not 4: neither the dead
    // entry nor notes.txt is counted.
    EXPECT_EQ(progress, (QList<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
    ASSERT_TRUE(isConsistent(onlyCacheFile(), &state));
    EXPECT_EQ(state.header.count, 3);
    EXPECT_EQ(state.index.size(), 3);

    // The controller notices the rebuilt file and serves from it.
    thumbnail(*ctrl, pictures[1]);
    ctrl->Flush();
    ASSERT_TRUE(isConsistent(onlyCacheFile(), &state));
    EXPECT_EQ(state.header.count, 3);
}

// A photo taken on its side is cached upright, with its upright size, and read back so.
TEST_F(ImgCache, SidewaysPhotosAreCachedUpright) {
    // Orientation 6 asks for a quarter turn clockwise when shown, so the stored 320 x 160 becomes
    // 160 x 320, and with an edge of 100 the thumbnail is 50 x 100.
    const QString picture = box.write(QStringLiteral("pics/side.jpg"), test::orientedPhoto(QSize(320, 160), 6));
    for (int visit = 0; visit < 2; ++visit) {  // made, then from the cache file
        auto ctrl = makeCtrl();
        TZekImgCacheInfo info;
        const QImage image = thumbnail(*ctrl, picture, &info);
        EXPECT_EQ(image.size(), QSize(50, 100)) << visit;
        EXPECT_EQ(QSize(info.OrgWidth, info.OrgHeight), QSize(160, 320)) << visit;
        // Column 25 is the middle of the 50 pixels and row 1 lies just inside the top, so the
        // sample tells the direction of the turn, which the size alone would not.
        EXPECT_GT(qRed(image.pixel(25, 1)), 200) << visit;  // the stored left edge is the top
    }
}

// The one-time clearing of the cache folder removes cache files only.
TEST_F(ImgCache, RemovingAllCacheFilesLeavesOtherFiles) {
    const QString picture = writePicture(QStringLiteral("p.jpg"));
    {
        auto ctrl = makeCtrl();
        thumbnail(*ctrl, picture);
    }
    const QString cacheFile = onlyCacheFile();
    // It shares the .dat ending with the cache files, so the extension alone must not decide what
    // is removed.
    const QString foreign = box.write(QStringLiteral("cache/notes.dat"), "someone else's data");
    // The result is the number of files removed; the foreign file is not counted.
    EXPECT_EQ(TZekImgCacheCtrl::RemoveAllCacheFiles(cacheDir()), 1);
    EXPECT_FALSE(QFileInfo::exists(cacheFile));
    EXPECT_TRUE(QFileInfo::exists(foreign));
}

}  // namespace
}  // namespace qm
