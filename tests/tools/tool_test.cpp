// The command-line tool end to end: exit codes, JSON and the files it writes.

#include "album/album.h"
#include "album/album_writer.h"
#include "base/scramble.h"
#include "settings/theme_file.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace qm {
namespace {

// Output that is not JSON gives an empty object, whose values then read as 0, false or empty text.
// The tests therefore check the exit code before they rely on a value from here.
QJsonObject json(const test::ToolResult &r) {
    return QJsonDocument::fromJson(r.out).object();
}

// Fixes the meaning of the exit codes: 2 for a command line that makes no sense, 0 for help that
// was asked for. The other tests add 1 for a proper command that failed.
TEST(Tool, UsageAndHelp) {
    EXPECT_EQ(test::runTool({}).exitCode, 2);
    const auto help = test::runTool({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("album info FILE"));
    EXPECT_EQ(test::runTool({QStringLiteral("album"), QStringLiteral("info")}).exitCode, 2);
    EXPECT_EQ(test::runTool({QStringLiteral("album"), QStringLiteral("create"), QStringLiteral("x.albm"),
                             QStringLiteral("--type"), QStringLiteral("grid")})
                  .exitCode,
              2);
    EXPECT_EQ(test::runTool({QStringLiteral("nothing")}).exitCode, 2);
}

TEST(Tool, AlbumCreateInfoAndExtract) {
    test::Sandbox box;
    const QString a = box.write(QStringLiteral("pics/a.jpg"), test::makeJpeg(64, 48, 1));
    // Upright where the first picture is lying, so width and height show below which of the two
    // was stored.
    const QString b = box.write(QStringLiteral("pics/b.jpg"), test::makeJpeg(48, 64, 2));
    // The length 10 is given because the header contains zero bytes, at which a QByteArray built
    // from the bare literal would end. With the 500 bytes after it the file has 510.
    const QString music =
        box.write(QStringLiteral("song.mp3"), QByteArray("ID3\x03\x00\x00\x00\x00\x00\x00", 10) + QByteArray(500, 'x'));
    const QString out = box.path(QStringLiteral("trip.albm"));
    // Sets nearly every part of an album in one run. The comment index counts from 0, so 1=
    // belongs to the second picture. The doubled backslash reaches the tool as a backslash and an
    // n, which it has to turn into a line break. The two pictures come last, after the options.
    const auto created = test::runTool({QStringLiteral("album"),
                                        QStringLiteral("create"),
                                        out,
                                        QStringLiteral("--type"),
                                        QStringLiteral("image"),
                                        QStringLiteral("--per-page"),
                                        QStringLiteral("2"),
                                        QStringLiteral("--name"),
                                        QStringLiteral("旅行"),
                                        QStringLiteral("--cover"),
                                        a,
                                        QStringLiteral("--cover-text"),
                                        QStringLiteral("夏"),
                                        QStringLiteral("--background"),
                                        b,
                                        QStringLiteral("--music"),
                                        music,
                                        QStringLiteral("--comment"),
                                        QStringLiteral("1=二枚目"),
                                        QStringLiteral("--text"),
                                        QStringLiteral("line 1\\nline 2"),
                                        a,
                                        b});
    ASSERT_EQ(created.exitCode, 0) << created.err.toStdString();

    const auto info = test::runTool({QStringLiteral("album"), QStringLiteral("info"), out});
    ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
    const QJsonObject root = json(info);
    EXPECT_EQ(root.value(QStringLiteral("result")).toInt(), 0);
    const QJsonObject albumInfo = root.value(QStringLiteral("AlbumInfo")).toObject();
    EXPECT_EQ(albumInfo.value(QStringLiteral("AlbumName")).toString(), QStringLiteral("旅行"));
    EXPECT_EQ(albumInfo.value(QStringLiteral("AlbumDispType")).toString(), QStringLiteral("adImage"));
    EXPECT_EQ(albumInfo.value(QStringLiteral("Tag")).toInt(), 0);
    // 48 is the width of b, the picture given as background; the cover picture a would give 64.
    EXPECT_EQ(albumInfo.value(QStringLiteral("BackImage")).toObject().value(QStringLiteral("width")).toInt(), 48);
    EXPECT_EQ(
        albumInfo.value(QStringLiteral("ThumbSettings")).toObject().value(QStringLiteral("EffectKind")).toString(),
        QStringLiteral("zekAlpha"));
    EXPECT_EQ(root.value(QStringLiteral("ImageSettings")).toArray().size(), 2);
    const QJsonObject text = root.value(QStringLiteral("TextItems")).toArray().at(0).toObject();
    // Two lines show that the \n typed in the --text argument was split.
    EXPECT_EQ(text.value(QStringLiteral("TextLines")).toArray().size(), 2);
    EXPECT_EQ(root.value(QStringLiteral("BgmInfo")).toObject().value(QStringLiteral("BgmFileSize")).toInt(), 510);
    const QJsonObject cover = root.value(QStringLiteral("AlbumCover")).toObject();
    EXPECT_TRUE(cover.value(QStringLiteral("Enabled")).toBool());
    EXPECT_EQ(cover.value(QStringLiteral("Image")).toObject().value(QStringLiteral("Text1")).toString(),
              QStringLiteral("夏"));
    // Items keep the order of the command line, so the second one is b with the comment given for
    // index 1 and a height of 64.
    const QJsonArray items = root.value(QStringLiteral("Items")).toArray();
    ASSERT_EQ(items.size(), 2);
    const QJsonObject second = items.at(1).toObject();
    EXPECT_EQ(second.value(QStringLiteral("ImageComment")).toString(), QStringLiteral("二枚目"));
    EXPECT_EQ(second.value(QStringLiteral("JpgImage")).toObject().value(QStringLiteral("height")).toInt(), 64);
    // The pictures lie in the album one after another, so a later item has a larger position.
    EXPECT_GT(second.value(QStringLiteral("position")).toDouble(),
              items.at(0).toObject().value(QStringLiteral("position")).toDouble());

    const auto extracted =
        test::runTool({QStringLiteral("album"), QStringLiteral("extract"), out, box.path(QStringLiteral("out"))});
    ASSERT_EQ(extracted.exitCode, 0) << extracted.err.toStdString();
    EXPECT_EQ(box.read(QStringLiteral("out/a.jpg")), test::readFile(a));  // JPEG data unchanged
    EXPECT_EQ(box.read(QStringLiteral("out/b.jpg")), test::readFile(b));
}

// A file that is no album ends with 1 but still prints its JSON, so a caller can read the negative
// result there. The value cannot come from a missing key, which would read as 0.
TEST(Tool, AlbumInfoOfARejectedFile) {
    test::Sandbox box;
    const auto r = test::runTool(
        {QStringLiteral("album"), QStringLiteral("info"), box.write(QStringLiteral("x.albm"), QByteArray(300, 'x'))});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(json(r).value(QStringLiteral("result")).toInt(), -1);
}

// Stored names may contain folders, in either slash style. Extraction keeps only the last part of
// the name and writes it into the target folder, which here does not exist beforehand.
TEST(Tool, ExtractKeepsStoredNamesInsideTheTargetFolder) {
    test::Sandbox box;
    TQuillmereAlbum album;
    test::fillAlbum(album, 3);
    // Taken literally from x/y, this path climbs two levels and ends directly in the sandbox,
    // which is where the check for a stray file looks.
    album.AlbumItems[0]->FileName = QStringLiteral("../../escape.jpg");
    // Qt does not treat the backslash as a separator on Linux, so this name has to be cut by the
    // tool itself. What remains is win.jpg, the same as the next item.
    album.AlbumItems[1]->FileName = QStringLiteral("C:\\photos\\win.jpg");
    album.AlbumItems[2]->FileName = QStringLiteral("win.jpg");
    const QString path = box.path(QStringLiteral("a.albm"));
    ASSERT_TRUE(WriteAlbum(path, album, {}));
    ASSERT_EQ(test::runTool({QStringLiteral("album"), QStringLiteral("extract"), path, box.path(QStringLiteral("x/y"))})
                  .exitCode,
              0);
    EXPECT_FALSE(QFileInfo::exists(box.path(QStringLiteral("escape.jpg"))));
    EXPECT_TRUE(QFileInfo::exists(box.path(QStringLiteral("x/y/escape.jpg"))));
    EXPECT_TRUE(QFileInfo::exists(box.path(QStringLiteral("x/y/win.jpg"))));
    // The second win.jpg gets a number and does not overwrite the first; items are written in
    // album order, so the later one is renamed.
    EXPECT_TRUE(QFileInfo::exists(box.path(QStringLiteral("x/y/win_2.jpg"))));
}

// Follows a settings file through its stored form: UTF-8 text is encoded, checked, changed in
// place, queried and decoded again.
TEST(Tool, SettingsEncodeDecodeGetSet) {
    test::Sandbox box;
    const QString xml = box.write(QStringLiteral("s.xml"),
                                  QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<system_config>\n"
                                                 "  <default_mode>サムネイルモード</default_mode>\n</system_config>\n")
                                      .toUtf8());
    const QString dat = box.path(QStringLiteral("s.dat"));
    ASSERT_EQ(test::runTool({QStringLiteral("settings"), QStringLiteral("encode"), xml, dat}).exitCode, 0);
    // Read into a copy in memory, because ScrambleMemoryStream changes the bytes in place; the
    // file stays scrambled for the commands below.
    QByteArray stored = test::readFile(dat);
    ScrambleMemoryStream(stored, kSettingsKeyText);
    // Encoding does more than scramble: the declaration now names Shift_JIS, and the line ends,
    // plain \n in the input, have become \r\n.
    EXPECT_TRUE(stored.startsWith("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n"));

    // The bgm element is not in the XML above, so set has to create it. It takes the parent path,
    // the name and the value as separate arguments, while get below takes one full path.
    ASSERT_EQ(test::runTool({QStringLiteral("settings"), QStringLiteral("set"), dat,
                             QStringLiteral("/system_config/bgm"), QStringLiteral("lastplay"), QStringLiteral("4")})
                  .exitCode,
              0);
    const auto get = test::runTool(
        {QStringLiteral("settings"), QStringLiteral("get"), dat, QStringLiteral("/system_config/bgm/lastplay")});
    EXPECT_EQ(get.exitCode, 0);
    // The value stands alone on its line, without quotes or JSON, so a script can use it directly.
    EXPECT_EQ(get.out, QByteArray("4\n"));
    // A path that is not there is a failed query and not wrong usage, hence 1 and not 2.
    EXPECT_EQ(
        test::runTool({QStringLiteral("settings"), QStringLiteral("get"), dat, QStringLiteral("/system_config/none")})
            .exitCode,
        1);

    const auto decoded = test::runTool({QStringLiteral("settings"), QStringLiteral("decode"), dat});
    EXPECT_EQ(decoded.exitCode, 0);
    // The Japanese text went from UTF-8 to Shift_JIS and back, so this also checks both
    // conversions.
    EXPECT_TRUE(
        QString::fromUtf8(decoded.out).contains(QStringLiteral("<default_mode>サムネイルモード</default_mode>")));
    EXPECT_EQ(test::runTool({QStringLiteral("settings"), QStringLiteral("decode"), box.path(QStringLiteral("none"))})
                  .exitCode,
              1);
}

// Reads component streams straight out of two kinds of file: a single framed stream inside an
// album, and a theme file that is a row of streams from its first byte.
TEST(Tool, StreamDumpOfFramedAndScrambledStreams) {
    test::Sandbox box;
    TQuillmereAlbum album;
    test::fillAlbum(album, 1);
    const QString path = box.path(QStringLiteral("a.albm"));
    ASSERT_TRUE(WriteAlbum(path, album, {}));
    // The album information starts at byte 100, so the dump has to skip what lies before it. The
    // key has to be the one the album was written with.
    const auto framed = test::runTool({QStringLiteral("stream"), QStringLiteral("dump"), path,
                                       QStringLiteral("--offset"), QStringLiteral("100"), QStringLiteral("--framed"),
                                       QStringLiteral("--key"), QString::fromLatin1(kAlbumKeyText)});
    ASSERT_EQ(framed.exitCode, 0) << framed.err.toStdString();
    const QJsonObject stream = json(framed).value(QStringLiteral("stream")).toObject();
    EXPECT_EQ(stream.value(QStringLiteral("class")).toString(), QStringLiteral("TQuillmereAlbumInfo"));

    const auto themeDump = test::runTool({QStringLiteral("stream"), QStringLiteral("dump"),
                                          QStringLiteral(QM_PROGRAM_DIR "/data/resources/standard.dat"),
                                          QStringLiteral("--key"), QString::fromLatin1(kThemeKeyText)});
    ASSERT_EQ(themeDump.exitCode, 0) << themeDump.err.toStdString();
    // Without --framed the result is an array named streams; with it, as above, a single object
    // named stream.
    EXPECT_EQ(json(themeDump).value(QStringLiteral("streams")).toArray().size(), 22);  // info + 21 pictures
    // The same album without offset, framing and key cannot be read as a stream and must fail
    // instead of printing something meaningless.
    EXPECT_EQ(test::runTool({QStringLiteral("stream"), QStringLiteral("dump"), path}).exitCode, 1);
}

// Tests the theme file delivered with the program, not one made here, so a change to that file or
// to kThemeLocations can make it fail.
TEST(Tool, ShippedThemeIsCompleteAndRepacks) {
    test::Sandbox box;
    const QString shipped = QStringLiteral(QM_PROGRAM_DIR "/data/resources/standard.dat");
    const auto info = test::runTool({QStringLiteral("theme"), QStringLiteral("info"), shipped});
    ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
    QStringList locations;
    for (const QJsonValue &file : json(info).value(QStringLiteral("Files")).toArray()) {
        const QJsonObject o = file.toObject();
        locations.append(o.value(QStringLiteral("Location")).toString());
        EXPECT_GT(o.value(QStringLiteral("Image")).toObject().value(QStringLiteral("width")).toInt(), 0);
    }
    // Compares the whole list, so a missing, additional or reordered picture fails. The width
    // check above has already shown that the pictures can be decoded.
    EXPECT_EQ(locations, kThemeLocations);

    ASSERT_EQ(test::runTool({QStringLiteral("theme"), QStringLiteral("unpack"), shipped, box.path(QStringLiteral("t"))})
                  .exitCode,
              0);
    const QString repacked = box.path(QStringLiteral("again.dat"));
    ASSERT_EQ(test::runTool({QStringLiteral("theme"), QStringLiteral("pack"), box.path(QStringLiteral("t")), repacked})
                  .exitCode,
              0);
    // Collects location and picture bytes of a theme file through the callback of ReadThemeFile.
    // It uses EXPECT_TRUE because the ASSERT macros return without a value, which a lambda with a
    // result does not allow.
    const auto pictures = [](const QString &path) {
        QList<QPair<QString, QByteArray>> list;
        TQuilViewResourceInfo info;
        EXPECT_TRUE(ReadThemeFile(path, info, [&](TQuilViewResourceFile &p) {
            list.append({p.Location, p.Image.bytes});
        }));
        return list;
    };
    // Compares the pictures and their order, not the two files byte for byte, so packing may store
    // the rest differently.
    EXPECT_EQ(pictures(repacked), pictures(shipped));
    // Takes the folder and not a file: the theme is found by looking through the folder, and its
    // display name is read from the theme itself.
    const QList<ThemeListEntry> themes = ListThemes(QStringLiteral(QM_PROGRAM_DIR "/data/resources"));
    ASSERT_FALSE(themes.isEmpty());
    EXPECT_EQ(themes.front().themeName, QStringLiteral("スタンダード"));
}

// Looks at the finished program folder, so the build steps that fill it must have run before this
// test. Files and folders are checked alike, and the message names the entry that is missing.
TEST(Tool, ProgramFolderIsLaidOut) {
    const QDir program(QStringLiteral(QM_PROGRAM_DIR));
    for (const char *entry :
         {"Quillmere_Viewer", "Quillmere_Album", "quillmere-tool", "config/config_quillmere_viewer.dat", "cache",
          "plugin", "help/QUILLMEREVIEWER.html", "temp"})
        EXPECT_TRUE(QFileInfo::exists(program.filePath(QString::fromLatin1(entry)))) << entry;
}

// One cache folder goes through its whole life: filled by a first run, reused by a second, listed,
// and rebuilt after a picture has gone. The steps depend on each other and on their order.
TEST(Tool, ThumbsThroughTheCacheThenListAndRebuild) {
    test::Sandbox box;
    for (int i = 0; i < 3; ++i) box.write(QStringLiteral("pics/p%1.jpg").arg(i), test::makeJpeg(64, 48, i));
    const QString pics = box.path(QStringLiteral("pics"));
    const QString cache = box.path(QStringLiteral("cache"));
    // Kept in one list so that both runs use exactly the same command; another size could not be
    // expected to find the first run's thumbnails.
    const QStringList thumbs{QStringLiteral("thumbs"),  pics, QStringLiteral("--size"), QStringLiteral("32"),
                             QStringLiteral("--cache"), cache};
    const auto first = test::runTool(thumbs);
    ASSERT_EQ(first.exitCode, 0) << first.err.constData();
    EXPECT_EQ(json(first).value(QStringLiteral("count")).toInt(), 3);
    // Three pictures fit on one page, so there is one time.
    EXPECT_EQ(json(first).value(QStringLiteral("pageMs")).toArray().size(), 1);
    const QString file = json(first).value(QStringLiteral("cacheFile")).toString();
    const QByteArray written = test::readFile(file);
    // Must hold before the comparison below means anything: an empty result would equal itself
    // after the second run as well.
    ASSERT_TRUE(written.startsWith("000320000000003"));
    EXPECT_EQ(test::runTool(thumbs).exitCode, 0);
    // Equal bytes mean that the second run neither added entries nor wrote the file anew.
    EXPECT_EQ(test::readFile(file), written);  // the second run finds everything cached

    const auto listed = test::runTool({QStringLiteral("cache"), QStringLiteral("ls"), cache});
    ASSERT_EQ(listed.exitCode, 0) << listed.err.constData();
    const QJsonArray files = json(listed).value(QStringLiteral("files")).toArray();
    ASSERT_EQ(files.size(), 1);
    const QJsonObject row = files.first().toObject();
    // The listing names the folder the pictures came from, which has to be read from the cache
    // file itself, as only the cache folder was passed.
    EXPECT_EQ(row.value(QStringLiteral("folder")).toString(), pics);
    EXPECT_EQ(row.value(QStringLiteral("entries")).toInt(), 3);
    EXPECT_EQ(row.value(QStringLiteral("size")).toInteger(), written.size());
    EXPECT_TRUE(row.value(QStringLiteral("valid")).toBool());

    // Removes a picture but leaves its cached thumbnail. Rebuilding has to notice this and drop
    // the entry, so three become two, while the thumbnail size stays at 32.
    QFile::remove(box.path(QStringLiteral("pics/p0.jpg")));
    const auto rebuilt = test::runTool({QStringLiteral("cache"), QStringLiteral("rebuild"), file});
    ASSERT_EQ(rebuilt.exitCode, 0) << rebuilt.err.constData();
    EXPECT_EQ(json(rebuilt).value(QStringLiteral("entries")).toInt(), 2);
    EXPECT_EQ(json(rebuilt).value(QStringLiteral("thumbWidth")).toInt(), 32);

    // Written only now, because the listing above expects a single file in the cache folder.
    const QString junk = box.write(QStringLiteral("cache/junk.dat"), "junk");
    EXPECT_EQ(test::runTool({QStringLiteral("cache"), QStringLiteral("rebuild"), junk}).exitCode, 1);
    EXPECT_EQ(test::runTool({QStringLiteral("cache"), QStringLiteral("ls")}).exitCode, 2);
    // The command that worked above becomes wrong usage once --jobs 2 is added to it.
    EXPECT_EQ(test::runTool({QStringLiteral("thumbs"), pics, QStringLiteral("--size"), QStringLiteral("32"),
                             QStringLiteral("--cache"), cache, QStringLiteral("--jobs"), QStringLiteral("2")})
                  .exitCode,
              2);
}

}  // namespace
}  // namespace qm
