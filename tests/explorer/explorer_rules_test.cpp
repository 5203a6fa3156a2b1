/*
 * Checks the rules behind the explorer without any window: how a folder is listed and described,
 * what the pages and program buttons say, and which arguments the album builder is started with.
 * Most tests compare returned values directly; those about files work on a sandbox folder. Command
 * lines are compared as lists in which order counts, and one test runs a small shell script as the
 * builder to see what really reaches the new process.
 */
#include "explorer/album_launch.h"
#include "explorer/explorer_entries.h"
#include "explorer/program_buttons.h"
#include "explorer/property_pages.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

namespace qm::explorer {
namespace {

TEST(ExplorerEntries, FoldersFirstThenFilesEachInNameOrder) {
    test::Sandbox box;
    // The names mix case, digits and leading dots. Letter case is ignored in sorting, numbers
    // compare by value, and hidden entries are listed with the rest.
    for (const char *name : {"b10.jpg", "b9.jpg", "Notes.txt", "a.png", ".hidden.jpg"}) box.write(name, "x");
    for (const char *name : {"zeta", "Alpha", ".cache", "photos 2", "photos 10"}) QDir().mkpath(box.path(name));
    QStringList names;
    QList<EntryKind> kinds;
    for (const ExplorerEntry &entry : ListExplorerFolder(box.path(""))) {
        names << entry.name;
        kinds << entry.kind;
        EXPECT_EQ(entry.path, QDir(box.path("")).filePath(entry.name));
    }
    EXPECT_EQ(names, (QStringList{".cache", "Alpha", "photos 2", "photos 10", "zeta", ".hidden.jpg", "a.png", "b9.jpg",
                                  "b10.jpg", "Notes.txt"}));
    EXPECT_EQ(kinds.mid(0, 5), QList<EntryKind>(5, EntryKind::Folder));
    // Index 6 is a.png and index 9 is Notes.txt in the order checked above, so a new fixture name
    // can shift these.
    EXPECT_EQ(kinds[6], EntryKind::Picture);
    EXPECT_EQ(kinds[9], EntryKind::OtherFile);
    EXPECT_TRUE(ListExplorerFolder(box.path("missing")).isEmpty());
}

TEST(ExplorerEntries, FileFactsTable) {
    test::Sandbox box;
    // One byte above the limit: 1025 bytes already read "1 KB", while the 1024 bytes of locked.txt
    // still read "1,024 Byte".
    box.write("plain.txt", QByteArray(1025, 'x'));
    box.write(".dotfile", "abc");
    const QString locked = box.write("locked.txt", QByteArray(1024, 'y'));
    // Without any write permission the file must be reported as read-only.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ReadGroup);
    QDir().mkpath(box.path("folder"));

    const FileFacts plain = ReadFileFacts(box.path("plain.txt"));
    EXPECT_TRUE(plain.exists);
    EXPECT_EQ(plain.sizeText, "1 KB");
    EXPECT_FALSE(plain.readOnly);
    EXPECT_FALSE(plain.hidden);
    EXPECT_FALSE(plain.archive);
    EXPECT_TRUE(plain.modified.isValid());

    const FileFacts dot = ReadFileFacts(box.path(".dotfile"));
    EXPECT_TRUE(dot.hidden);
    EXPECT_EQ(dot.sizeText, "3 Byte");

    const FileFacts readOnly = ReadFileFacts(locked);
    EXPECT_TRUE(readOnly.readOnly);
    EXPECT_EQ(readOnly.sizeText, "1,024 Byte");

    const FileFacts folder = ReadFileFacts(box.path("folder"));
    EXPECT_TRUE(folder.folder);
    EXPECT_TRUE(folder.sizeText.isEmpty());

    EXPECT_FALSE(ReadFileFacts(box.path("missing")).exists);
}

TEST(ExplorerEntries, PageTextAndSelectionRule) {
    // The index counts from 0 and the text from 1. An index of -1 means that nothing is current
    // and shows as 0.
    EXPECT_EQ(ExplorerPageText(2, 12), "3/12");
    EXPECT_EQ(ExplorerPageText(-1, 4), "0/4");
    EXPECT_EQ(ExplorerPageText(0, 0), "0/0");
    EXPECT_TRUE(SelectionFillsPages(0));
    EXPECT_TRUE(SelectionFillsPages(1));
    EXPECT_FALSE(SelectionFillsPages(2));
}

TEST(PropertyPages, ClearedPagesSayThereIsNoExif) {
    const PropertyPages pages = ClearedPages();
    EXPECT_EQ(pages.exif.description, "Exif情報はありません。");
    EXPECT_FALSE(pages.exifVersionShown);
    EXPECT_TRUE(pages.fileName.isEmpty());
    EXPECT_EQ(pages.image, ImageInfoTexts{});
    PropertyPages other = pages;
    // Changing one nested field must make the pages unequal, so the comparison has to reach into
    // the Exif texts.
    other.exif.description.clear();
    EXPECT_NE(other, pages);
}

TEST(ProgramButtons, SlotsAndArguments) {
    EXPECT_EQ(ProgramButtonFor({"GIMP", "/usr/bin/gimp", false}).caption, "GIMP");
    EXPECT_TRUE(ProgramButtonFor({"GIMP", "/usr/bin/gimp", true}).enabled);
    // The path decides, not the name: a slot with a name but no path counts as unregistered and is
    // disabled.
    const ProgramButton empty = ProgramButtonFor({"named but no path", "", false});
    EXPECT_EQ(empty.caption, "未登録");
    EXPECT_FALSE(empty.enabled);
    // One argument per file, blanks and shell characters kept inside it.
    EXPECT_EQ(ProgramArguments("/photos/my trip", {"a b.jpg", "c;rm -rf.jpg", "$(x).png"}),
              (QStringList{"/photos/my trip/a b.jpg", "/photos/my trip/c;rm -rf.jpg", "/photos/my trip/$(x).png"}));
    EXPECT_TRUE(ProgramArguments("/photos", {}).isEmpty());
}

TEST(AlbumLaunch, FolderAlbumArguments) {
    // The album takes its name from the last part of the folder path, and its file is placed in
    // that same folder. The builder's own folder becomes the working folder.
    const BuilderLaunch launch = FolderAlbumLaunch("/opt/qm/Quillmere_Album", "/photos/my trip",
                                                   {"/photos/my trip/a b.jpg", "/photos/my trip/c.png"}, {"true", ""});
    EXPECT_EQ(launch.program, "/opt/qm/Quillmere_Album");
    EXPECT_EQ(launch.workingFolder, "/opt/qm");
    EXPECT_EQ(launch.arguments,
              (QStringList{"mode=formopen", "albumfilenm=/photos/my trip/my trip.albm", "albumnm=my trip",
                           "openalbum=true", "openfolder=", "/photos/my trip/a b.jpg", "/photos/my trip/c.png"}));
}

TEST(AlbumLaunch, TabAlbumArgumentsInTheirOrder) {
    AlbumTabState state;
    state.albumFileName = "summer";
    state.albumName = "Summer 2026";
    state.picturesPerPageIndex = 2;
    state.arrangeAsThumbnails = true;
    state.effectIndex = 3;
    // The argument says the opposite of the field: keeping the source size gives "streach=false".
    // That spelling is what the builder is sent.
    state.keepSourceSize = true;
    state.outputFolder = "/albums out";
    state.coverFile = "/c/cover.jpg";
    const BuilderLaunch launch = TabAlbumLaunch("/opt/qm/Quillmere_Album", state, {"/p/1.jpg"}, {"false", "true"});
    EXPECT_EQ(launch.arguments,
              (QStringList{"mode=mkalbm", "albumfilenm=/albums out/summer.albm", "albumnm=Summer 2026",
                           "putmethod=thumb", "putcnt=3", "effectidx=3", "streach=false", "coverfilenm=/c/cover.jpg",
                           "backfilenm=", "openalbum=false", "openfolder=true", "/p/1.jpg"}));
    const AlbumTabState defaults;
    AlbumTabState fresh = defaults;
    fresh.outputFolder = "/o";
    // An untouched state asks for 6 pictures per page, stretched, with effect 1. The slice skips
    // the three leading arguments and covers the four layout options.
    const QStringList args = TabAlbumLaunch("/b/builder", fresh, {}, {}).arguments;
    EXPECT_EQ(args.mid(3, 4), (QStringList{"putmethod=image", "putcnt=6", "effectidx=1", "streach=true"}));
}

TEST(AlbumLaunch, PicturesOfAFolderOrASelection) {
    test::Sandbox box;
    for (const char *name : {"b.jpg", "a b.png", "notes.txt", "c.JPG"}) box.write(name, "x");
    // A folder with a picture's extension must be left out by both functions, so the name alone is
    // not enough.
    QDir().mkpath(box.path("sub.jpg"));
    const QString root = QDir(box.path("")).absolutePath();
    EXPECT_EQ(FolderPictures(root), (QStringList{root + "/a b.png", root + "/b.jpg", root + "/c.JPG"}));
    // The given order is kept, with c.JPG before b.jpg, whereas FolderPictures sorts by name. Both
    // accept the extension in capitals.
    EXPECT_EQ(SelectedPictures({root + "/notes.txt", root + "/c.JPG", root + "/sub.jpg", root + "/b.jpg"}),
              (QStringList{root + "/c.JPG", root + "/b.jpg"}));
}

// A fake builder that writes its arguments and working folder, one per line.
TEST(AlbumLaunch, TheBuilderGetsOneArgumentEachInItsFolder) {
    test::Sandbox box;
    const QString record = box.path("record.txt");
    const QString builder = box.write(
        "builder dir/Quillmere_Album",
        QByteArray("#!/bin/sh\n{ pwd -P; for a in \"$@\"; do echo \"$a\"; done; } > '") + record.toUtf8() + "'\n");
    // The script needs the execute permission to be started as a program.
    QFile::setPermissions(builder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    AlbumTabState state;
    state.outputFolder = "/out dir";
    const BuilderLaunch launch = TabAlbumLaunch(builder, state, {"/p/a b.jpg", "/p/$(touch x).jpg"}, {"true", "false"});
    ASSERT_EQ(StartAlbumBuilder(launch), BuilderStart::Started);
    // The builder runs on its own after the start, so its record is polled for up to about 5
    // seconds. The 14 lines are the working folder, eleven options and two pictures.
    for (int i = 0; i < 500 && test::readFile(record).count('\n') < 14; ++i) QThread::msleep(10);
    const QStringList lines = QString::fromUtf8(test::readFile(record)).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 14);
    // The script prints the physical path, so the expected one must have its symbolic links
    // resolved too.
    EXPECT_EQ(lines[0], QDir(box.path("builder dir")).canonicalPath());
    EXPECT_EQ(lines.mid(1), launch.arguments);

    BuilderLaunch missing = launch;
    missing.program = box.path("nothing/Quillmere_Album");
    EXPECT_EQ(StartAlbumBuilder(missing), BuilderStart::Missing);
}

TEST(AlbumLaunch, NameChecksAndTexts) {
    EXPECT_EQ(AlbumFileNameProblem(""), "作成アルバムファイル名を入力してください。");
    EXPECT_EQ(AlbumFileNameProblem(".hidden"), "ファイル名の先頭にピリオドは入力できません。");
    EXPECT_EQ(AlbumFileNameProblem("a:b?"), "ファイル名に使用できない文字「:」「?」が含まれています。");
    EXPECT_EQ(AlbumFileNameProblem("旅行"), "");
    AlbumTabState state;
    state.albumFileName = "trip";
    TakeFileNameAsAlbumName(state);
    EXPECT_EQ(state.albumName, "trip");
    state.albumName = "kept";
    // The name is taken over just while the album name is still the default. One that was set by
    // hand, such as "kept", stays.
    TakeFileNameAsAlbumName(state);
    EXPECT_EQ(state.albumName, "kept");
    EXPECT_EQ(AlbumConfirmText(false), "このフォルダのイメージファイルでアルバムファイルを作成します。");
    EXPECT_EQ(AlbumConfirmText(true), "選択したイメージファイルでアルバムファイルを作成します。");
    EXPECT_EQ(PicturesPerPageChoices().last(), "6枚");
    EXPECT_EQ(EffectChoices().value(1), "アルファ（半透明)");
}

}  // namespace
}  // namespace qm::explorer
