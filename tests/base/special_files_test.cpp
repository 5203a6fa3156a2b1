// Every reader meets a FIFO and a device: an unreadable file at once,
// never a reader blocked in open() or fed endless bytes.

#include "album/album.h"
#include "base/regular_file.h"
#include "base/scramble.h"
#include "cachefile/cache_file.h"
#include "imaging/img_util.h"
#include "imaging/zek_img_load.h"
#include "music/mp3_id3.h"
#include "music/mp3_playback.h"
#include "music/mpg123_decoder.h"
#include "settings/theme_file.h"
#include "settings/xml_manager.h"
#include "stream/byte_source.h"
#include "support/test_support.h"
#include "thumbs/cache/img_cache_ctrl.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <unistd.h>
#include <functional>

namespace qm {
namespace {

// A reader that blocks ends the whole test program here, so it fails instead of hanging.
class SpecialFiles : public ::testing::Test {
protected:
    // SIGALRM is left to its default action, which ends the process. The 20 seconds cover one
    // whole test with all its readers, not a single call.
    void SetUp() override { ::alarm(20); }
    // Cancels the pending alarm, which would otherwise go off in the middle of a later test.
    void TearDown() override { ::alarm(0); }

    // A FIFO and a link to /dev/zero, both named `name`, in folders of their own.
    QStringList specialFiles(const QString &name) {
        // Both special files need the same name, because the name and its extension go to the
        // reader. Separate folders keep them from colliding.
        const QString fifo = box.path(QStringLiteral("fifo/") + name);
        const QString device = box.path(QStringLiteral("device/") + name);
        QDir().mkpath(QFileInfo(fifo).path());
        QDir().mkpath(QFileInfo(device).path());
        EXPECT_TRUE(test::makeFifo(fifo));
        EXPECT_TRUE(QFile::link(QStringLiteral("/dev/zero"), device));
        return {fifo, device};
    }

    // GoogleTest builds a new fixture object for each test, so every test starts with its own
    // sandbox.
    test::Sandbox box;
};

TEST_F(SpecialFiles, OpeningRefusesAnythingButARegularFile) {
    for (const QString &path : specialFiles(QStringLiteral("x.dat"))) {
        QString error;
        // The FIFO would block an ordinary open and the device would never reach its end, so the
        // refusal has to rest on the kind of file and not on its content.
        EXPECT_EQ(OpenRegularFile(path, &error), nullptr) << path.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String("not a regular file"))) << error.toStdString();
        QByteArray bytes;
        EXPECT_FALSE(ReadRegularFile(path, bytes));
        EXPECT_FALSE(IsRegularFile(path));
    }
    EXPECT_EQ(OpenRegularFile(box.path(QString())), nullptr);  // a folder
    const QString plain = box.write(QStringLiteral("plain.dat"), "bytes");
    const QString link = box.path(QStringLiteral("link.dat"));
    ASSERT_TRUE(QFile::link(plain, link));
    QByteArray bytes;
    EXPECT_TRUE(ReadRegularFile(link, bytes));  // links to regular files are followed
    EXPECT_EQ(bytes, QByteArray("bytes"));
}

TEST_F(SpecialFiles, EveryReaderFailsAtOnce) {
    struct Reader {
        const char *what;
        const char *name;
        // Each lambda turns its reader's own way of reporting, such as a zero code, a pointer, a
        // filled title or an exception, into one bool.
        std::function<bool(const QString &)> reads;  // true when the reader claims success
    };
    const Reader readers[] = {
        {"album", "y.albm", [](const QString &p) { return TQuillmereAlbum().LoadAlbum(p, false, true) == 0; }},
        {"settings", "config_quillmere_viewer.dat",
         [](const QString &p) {
             TZekXmlManager store;
             store.SetProtectKey(kSettingsKeyText);
             return store.LoadFromFile(p);
         }},
        {"theme", "standard.dat",
         [](const QString &p) {
             TQuilViewResourceInfo info;
             return bool(ReadThemeFile(p, info, nullptr));
         }},
        {"cache", "cache_20240101000000.dat",
         [](const QString &p) {
             // Three ways into a cache file share this entry. The next one is tried only when the
             // one before has refused, so false means that all three did.
             return TZekImgCacheCtrl::ReadCacheThumbWidth(p) != 0 || LockedCacheFile::open(p) != nullptr ||
                    stream::FileSource::open(p) != nullptr;
         }},
        {"music tags", "song.mp3", [](const QString &p) { return !ReadMp3Id3(p).Title.isEmpty(); }},
        {"music decoder", "song.mp3",
         [](const QString &p) {
             try {
                 // The constructor reports failure by throwing, so reaching the next line already
                 // counts as success.
                 Mpg123Decoder decoder(p);
                 return true;
             } catch (const Mp3PlaybackError &) {
                 return false;
             }
         }},
    };
    // The reader's label becomes part of the file name because both music readers use song.mp3.
    // Without it the second one would find its FIFO and link already there.
    for (const Reader &reader : readers)
        for (const QString &path : specialFiles(QStringLiteral("%1-%2").arg(reader.what).arg(reader.name)))
            EXPECT_FALSE(reader.reads(path)) << reader.what << ": " << path.toStdString();
}

TEST_F(SpecialFiles, TheLoaderShowsAnIconForEveryKind) {
    for (const char *name : {"a.jpg", "a.png", "a.gif", "a.bmp", "a.tif", "a.txt", "a.html", "a.albm", "a.avi"}) {
        for (const QString &path : specialFiles(QString::fromLatin1(name))) {
            // Declared before the loader that points to it, so it is destroyed after the loader.
            imaging::TZekImgLoad hook;
            imaging::TImgUtil loader;
            loader.Hook = &hook;
            // Nine names with two special files each make 18 loads, which must all return a
            // non-zero result within the one alarm period.
            EXPECT_NE(loader.LoadFile(path, 100, 100), 0) << path.toStdString();
        }
    }
}

}  // namespace
}  // namespace qm
