// The viewer's desktop files in a private home: what each tick writes, what
// the desktop's own lookup (xdg-mime) answers before and after, removal,
// a second OK that changes nothing, and a folder that cannot be written.

#include "platform/desktop_files.h"
#include "private_home.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>

namespace qm::platform {
namespace {

// Remembers the refreshes asked for instead of running the slow tools.
struct RecordedCaches : DesktopCaches {
    // Each call is stored as a short word and its folder, in the order received, so one list
    // comparison checks which refreshes ran, for what folder, how often and in what order.
    void mimeTypesChanged(const QString &folder) override { calls.append(QStringLiteral("mime ") + folder); }
    void entriesChanged(const QString &folder) override { calls.append(QStringLiteral("entries ") + folder); }
    QStringList calls;
};

// What xdg-mime itself answers, with the sandbox's variables.
QString xdgMimeDefault(const QString &mimeType) {
    QProcess process;
    // The child process inherits this process's environment, so the variables set in SetUp decide
    // which folders the script searches. Calling this before SetUp would query the real desktop.
    process.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    // A timeout or a tool that did not start is counted as a failure here, but the helper still
    // returns whatever output there was, so the caller's own comparison usually fails as well.
    EXPECT_TRUE(process.waitForFinished(20000));
    // Trimming drops the newline after the answer. An empty string means no default was printed,
    // which the album test relies on before registration.
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Every file below a folder with its bytes and, when asked, its inode: a file written again gets a new one.
std::map<QString, std::pair<QByteArray, ino_t>> snapshot(const QString &folder, bool inodes = true) {
    std::map<QString, std::pair<QByteArray, ino_t>> files;
    // Hidden is needed because the interesting folders, .config and .local, start with a dot.
    // System adds entries that are no regular files, so a stray one would also show up as a
    // difference.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // lstat describes a link itself and not its target, so a link exchanged for a file would
        // be seen as a changed inode.
        struct stat st {};
        ::lstat(QFile::encodeName(path).constData(), &st);
        // With inodes off, each entry carries 0, so two snapshots are equal when paths and bytes
        // match, even if a file was replaced in between.
        files[path] = {test::readFile(path), inodes ? st.st_ino : 0};
    }
    return files;
}

// Gives each test a home without a mimeapps.list, a system folder with one rival program, and a
// viewer that can run. Tests compare what the registration writes in the home with what the system
// folders would answer without it.
class DesktopFiles : public test::PrivateHome {
protected:
    void SetUp() override {
        PrivateHome::SetUp();
        // The system's folders too, so the lookups (ours and xdg-mime's) see only the sandbox.
        qputenv("XDG_DATA_DIRS", box.path(QStringLiteral("system/share")).toLocal8Bit());
        qputenv("XDG_CONFIG_DIRS", box.path(QStringLiteral("system/xdg")).toLocal8Bit());
        // The viewer must be a program that runs: xdg-mime passes over entries whose program does not.
        program = box.write(QStringLiteral("program/Quillmere_Viewer"), "#!/bin/sh\n");
        // setPermissions replaces the whole set of bits, so reading and writing are named again
        // beside the execute bit that makes the script runnable.
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The rival claims both JPEG and PNG, and runs sh so that its program can be found. Tests
        // use it as the answer that must come back once the viewer is gone.
        box.write(QStringLiteral("system/share/applications/other-viewer.desktop"),
                  "[Desktop Entry]\nType=Application\nName=Other\nExec=sh %f\nMimeType=image/jpeg;image/png;\n");
        // Only JPEG has a listed default. PNG reaches the rival through its MimeType line, so the
        // two types exercise different steps of the lookup.
        box.write(QStringLiteral("system/xdg/mimeapps.list"),
                  "[Default Applications]\nimage/jpeg=other-viewer.desktop;\n");
    }
    // The folders are read from the environment at the time of the call, so this must come after
    // SetUp. Registrations made here all report to the one recorder held by the fixture.
    DesktopRegistration registration() {
        return DesktopRegistration(program, DesktopFolders::FromEnvironment(), caches);
    }
    QByteArray home(const char *file) const { return box.read(QStringLiteral("home/") + QLatin1String(file)); }
    bool homeHas(const char *file) const {
        return QFileInfo::exists(box.path(QStringLiteral("home/") + QLatin1String(file)));
    }

    QString program;
    // Shared ownership lets a test hand the recorder to a registration and still read or clear its
    // calls afterwards.
    std::shared_ptr<RecordedCaches> caches = std::make_shared<RecordedCaches>();
};

// PNG is ticked before JPEG on purpose: the MimeType line, the defaults and current() must all
// come out with JPEG first, which shows that the order of the ticks does not matter.
TEST_F(DesktopFiles, TickedTypesGetTheEntryAndTheirDefaults) {
    DesktopRegistration desktop = registration();
    const DesktopResult result =
        desktop.apply({{QStringLiteral("image/png"), QStringLiteral("image/jpeg")}, false, false});
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_TRUE(result.changed);
    const QString entry = QString::fromUtf8(home(".local/share/applications/quillmere-viewer.desktop"));
    EXPECT_TRUE(entry.startsWith(QStringLiteral("[Desktop Entry]\nType=Application\n")));
    // The newline at the front of the expected text ties the key to the start of a line, so a
    // longer key ending in the same letters cannot match.
    EXPECT_TRUE(entry.contains(QStringLiteral("\nName=Quillmere Viewer\nName[ja]=クイルミアビュアー\n")));
    EXPECT_TRUE(entry.contains(QStringLiteral("\nExec=") + program + QStringLiteral(" %f\n")));
    // The icon path is absolute and lies under the program's own folder: program/Quillmere_Viewer
    // leads to program/data/icons/quillmere-viewer.svg.
    EXPECT_TRUE(entry.contains(QStringLiteral("\nIcon=") +
                               box.path(QStringLiteral("program/data/icons/quillmere-viewer.svg"))));
    EXPECT_TRUE(entry.contains(QStringLiteral("\nMimeType=image/jpeg;image/png;\n")))
        << entry.toStdString();  // the page's order
    EXPECT_FALSE(entry.contains(QStringLiteral("NoDisplay")));
    EXPECT_EQ(
        home(".config/mimeapps.list"),
        QByteArray(
            "[Default Applications]\nimage/jpeg=quillmere-viewer.desktop;\nimage/png=quillmere-viewer.desktop;\n"));
    // The album type's description is written although albums were not ticked here.
    EXPECT_TRUE(home(".local/share/mime/packages/quillmere-viewer.xml").contains("<glob pattern=\"*.albm\"/>"));
    EXPECT_FALSE(homeHas(".local/share/applications/quillmere-viewer-sendto.desktop"));
    EXPECT_FALSE(homeHas(".local/share/applications/quillmere-viewer-thumbnail.desktop"));
    // Comparing the full list demands exactly one refresh of each kind, the MIME types before the
    // entries.
    EXPECT_EQ(caches->calls,
              QStringList({QStringLiteral("mime ") + box.path(QStringLiteral("home/.local/share/mime")),
                           QStringLiteral("entries ") + box.path(QStringLiteral("home/.local/share/applications"))}));
    EXPECT_EQ(desktop.current().mimeTypes, QStringList({QStringLiteral("image/jpeg"), QStringLiteral("image/png")}));
}

TEST_F(DesktopFiles, XdgMimeAnswersTheViewerWhileTickedAndTheUsersProgramAfter) {
    DesktopRegistration desktop = registration();
    // Checks the starting point: unless the system list answers first, getting the same answer
    // after unticking would prove nothing.
    ASSERT_EQ(xdgMimeDefault(QStringLiteral("image/jpeg")), QStringLiteral("other-viewer.desktop"));
    EXPECT_FALSE(desktop.viewerIsDefaultFor(QStringLiteral("image/jpeg")));

    ASSERT_TRUE(desktop.apply({{QStringLiteral("image/jpeg")}, false, false}).ok);
    EXPECT_EQ(xdgMimeDefault(QStringLiteral("image/jpeg")), QStringLiteral("quillmere-viewer.desktop"));
    EXPECT_TRUE(desktop.viewerIsDefaultFor(QStringLiteral("image/jpeg")));

    // Choices are the complete wanted state and not a change to it, so an empty list unticks JPEG.
    // With the user's line gone, the system list decides again.
    ASSERT_TRUE(desktop.apply({{}, false, false}).ok);
    EXPECT_EQ(xdgMimeDefault(QStringLiteral("image/jpeg")), QStringLiteral("other-viewer.desktop"));
    EXPECT_FALSE(desktop.viewerIsDefaultFor(QStringLiteral("image/jpeg")));
}

// Our lookup and the script agree on every road it takes: the user's list, a
// system list, a list whose program is gone, mimeinfo.cache, InitialPreference.
TEST_F(DesktopFiles, TheLookupAnswersAsXdgMimeDoes) {
    // GIF names an entry that has no file, so the lookup must move on. BMP names the rival
    // although its entry does not claim BMP, so the list alone has to be enough.
    box.write(QStringLiteral("home/.config/mimeapps.list"),
              "[Default Applications]\nimage/gif=missing.desktop;\nimage/bmp=other-viewer.desktop;\n");
    // The first program cached for TIFF has no entry file, which makes the second one matter.
    box.write(QStringLiteral("system/share/applications/mimeinfo.cache"),
              "[MIME Cache]\nimage/tiff=cached.desktop;other-viewer.desktop;\n");
    box.write(QStringLiteral("system/share/applications/low.desktop"),
              "[Desktop Entry]\nExec=sh\nMimeType=application/zip;image/gif;\n");
    // Both entries claim ZIP, but this one has a preference of 5 and sits in a subfolder, so the
    // lookup has to search below the top folder and weigh the preference.
    box.write(QStringLiteral("system/share/applications/vendor/high.desktop"),
              "[Desktop Entry]\nExec=sh\nInitialPreference=5\nMimeType=application/zip;\n");
    const DesktopFolders folders = DesktopFolders::FromEnvironment();
    // No answers are spelled out, because the script itself is the reference. The album type is
    // claimed by nothing in the sandbox, which covers the case without an answer.
    for (const char *type : {"image/jpeg", "image/bmp", "image/gif", "image/tiff", "application/zip", "image/png",
                             "application/x-quillmere-album"}) {
        EXPECT_EQ(DefaultApplication(QLatin1String(type), folders), xdgMimeDefault(QLatin1String(type))) << type;
    }
}

TEST_F(DesktopFiles, UntickingRemovesOnlyWhatNamesTheViewer) {
    // The viewer is also named under Added Associations. That line belongs to the user and must
    // survive, since only the defaults group is edited.
    const QByteArray users =
        "[Added Associations]\nimage/png=quillmere-viewer.desktop;\n\n"
        "[Default Applications]\nimage/png=other-viewer.desktop;\ntext/plain=gedit.desktop;\n";
    box.write(QStringLiteral("home/.config/mimeapps.list"), users);
    DesktopRegistration desktop = registration();
    ASSERT_TRUE(desktop.apply({AssociableMimeTypes(), true, true}).ok);
    // The viewer goes in front and the user's program stays behind it. That remainder is what lets
    // unticking restore the original line.
    EXPECT_TRUE(home(".config/mimeapps.list").contains("image/png=quillmere-viewer.desktop;other-viewer.desktop;"));
    EXPECT_TRUE(home(".config/mimeapps.list").contains("application/vnd.rar=quillmere-viewer.desktop;"));
    const QString sendTo = QString::fromUtf8(home(".local/share/applications/quillmere-viewer-sendto.desktop"));
    // The send-to entry claims image types only. Archives and albums stay out, even though they
    // were ticked for the main entry.
    EXPECT_TRUE(
        sendTo.contains(QStringLiteral("\nMimeType=application/x-navi-animation;image/bmp;image/x-win-bitmap;"
                                       "image/gif;image/jpeg;image/png;image/vnd.adobe.photoshop;"
                                       "image/tiff;image/x-photo-cd;\n")))
        << sendTo.toStdString();
    EXPECT_TRUE(sendTo.contains(QStringLiteral("\nNoDisplay=true\n")));
    const QString folder = QString::fromUtf8(home(".local/share/applications/quillmere-viewer-thumbnail.desktop"));
    EXPECT_TRUE(folder.contains(QStringLiteral("\nName=Quillmere Viewer サムネイルモード\n")));
    EXPECT_TRUE(folder.contains(QStringLiteral("\nMimeType=inode/directory;\n")));
    EXPECT_TRUE(folder.contains(QStringLiteral("\nExec=") + program + QStringLiteral(" %f\n")));
    const DesktopChoices all = desktop.current();
    EXPECT_EQ(all.mimeTypes, AssociableMimeTypes());
    EXPECT_TRUE(all.sendTo);
    EXPECT_TRUE(all.folderEntry);

    ASSERT_TRUE(desktop.apply({{}, false, false}).ok);
    EXPECT_EQ(home(".config/mimeapps.list"), users);  // the user's lines, byte for byte
    EXPECT_FALSE(homeHas(".local/share/applications/quillmere-viewer-sendto.desktop"));
    EXPECT_FALSE(homeHas(".local/share/applications/quillmere-viewer-thumbnail.desktop"));
    EXPECT_FALSE(home(".local/share/applications/quillmere-viewer.desktop").contains("MimeType"));
    const DesktopChoices none = desktop.current();
    EXPECT_TRUE(none.mimeTypes.isEmpty());
    EXPECT_FALSE(none.sendTo || none.folderEntry);
}

TEST_F(DesktopFiles, ASecondOkChangesNothing) {
    // The list has no newline at its end, so the first OK must start its new lines properly
    // instead of joining them to the gedit line.
    box.write(QStringLiteral("home/.config/mimeapps.list"), "[Default Applications]\ntext/plain=gedit.desktop;");
    DesktopRegistration desktop = registration();
    const DesktopChoices choices{{QStringLiteral("image/gif"), QString::fromLatin1(kAlbumMimeType)}, true, true};
    ASSERT_TRUE(desktop.apply(choices).ok);
    // Taken after the first OK and with inodes, so a second OK that wrote identical bytes through
    // a new file would still be noticed.
    const auto first = snapshot(box.path(QStringLiteral("home")));
    caches->calls.clear();
    const DesktopResult again = desktop.apply(choices);
    EXPECT_TRUE(again.ok);
    EXPECT_FALSE(again.changed);
    EXPECT_EQ(snapshot(box.path(QStringLiteral("home"))), first);  // same bytes, not even written again
    EXPECT_TRUE(caches->calls.isEmpty());
}

// The send-to entry's name is taken by a folder, or the entries' folder is read-only:
// the entry that failed is named and every other file is as it was.
TEST_F(DesktopFiles, AFolderThatCannotBeWrittenChangesNothingElse) {
    const QString applications = box.path(QStringLiteral("home/.local/share/applications"));
    // Each round sets up its own list and registration, and the removal at the end clears the
    // entries, so the first obstacle does not reach the second round.
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only folder" : "name taken by a folder");
        box.write(QStringLiteral("home/.config/mimeapps.list"),
                  "[Default Applications]\nimage/png=other-viewer.desktop;\n");
        DesktopRegistration desktop = registration();
        ASSERT_TRUE(desktop.apply({{QStringLiteral("image/jpeg")}, false, false}).ok);
        QString blocked = applications + QStringLiteral("/quillmere-viewer-sendto.desktop");
        // Writing a file inside that path makes the entry's name a folder that is not empty, which
        // a file cannot replace by renaming.
        if (!readOnly)
            box.write(QStringLiteral("home/.local/share/applications/quillmere-viewer-sendto.desktop/x"), "x");
        // A file written and then put back has its old bytes under a new inode.
        const auto before = snapshot(box.path(QStringLiteral("home")), false);
        {
            // The lock lives in an inner scope so that the folder is writable again before the
            // cleanup below. Only the read-only round creates it.
            std::unique_ptr<test::ReadOnlyFolder> locked;
            if (readOnly) {
                locked = std::make_unique<test::ReadOnlyFolder>(applications);
                if (!locked->active()) continue;  // neither permissions nor the immutable attribute bind here
                // Ticking PNG changes the main entry's MimeType line, so in a read-only folder
                // that entry is the one reported, not the send-to entry.
                blocked = applications + QStringLiteral("/quillmere-viewer.desktop");
            }
            const DesktopResult result =
                desktop.apply({{QStringLiteral("image/jpeg"), QStringLiteral("image/png")}, true, true});
            EXPECT_FALSE(result.ok);
            EXPECT_EQ(result.failedFile, blocked);
            EXPECT_FALSE(result.error.isEmpty());
        }
        // The request also needed changes to the main entry and the list, so equal bytes mean that
        // those were either never written or put back.
        EXPECT_EQ(snapshot(box.path(QStringLiteral("home")), false), before);
        EXPECT_EQ(xdgMimeDefault(QStringLiteral("image/png")), QStringLiteral("other-viewer.desktop"));
        QDir(applications).removeRecursively();
    }
}

// A mimeapps.list that is no regular file (here a FIFO) is neither waited on nor replaced.
TEST_F(DesktopFiles, AListThatIsNoFileIsNeverReadOrReplaced) {
    QDir().mkpath(box.path(QStringLiteral("home/.config")));
    const QString list = box.path(QStringLiteral("home/.config/mimeapps.list"));
    ASSERT_TRUE(test::makeFifo(list));
    DesktopRegistration desktop = registration();
    // Opening a FIFO to read normally waits for a writer, so a lookup that opened it could hang
    // here. It has to pass over the user's list and use the system one.
    EXPECT_EQ(DefaultApplication(QStringLiteral("image/jpeg"), desktop.folders()),
              QStringLiteral("other-viewer.desktop"));
    const DesktopResult result = desktop.apply({{QStringLiteral("image/jpeg")}, true, false});
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.failedFile, list);
    EXPECT_TRUE(QFileInfo(list).isFile() == false && QFileInfo::exists(list));
    EXPECT_FALSE(QFileInfo::exists(box.path(QStringLiteral("home/.local/share"))));  // nothing written before it
}

TEST_F(DesktopFiles, TheAlbumTypeIsRegisteredOnceBesideTheTickedTypes) {
    DesktopRegistration desktop = registration();
    ASSERT_TRUE(desktop.apply({{QStringLiteral("image/jpeg")}, true, false}).ok);
    // Ticking only JPEG gives albums no default, so the registration that follows really has
    // something to do.
    EXPECT_EQ(xdgMimeDefault(QString::fromLatin1(kAlbumMimeType)), QString());
    EXPECT_EQ(RegisterAlbumAssociation(desktop), AssociationResult::Registered);
    EXPECT_EQ(xdgMimeDefault(QString::fromLatin1(kAlbumMimeType)), QStringLiteral("quillmere-viewer.desktop"));
    // The album type joins the JPEG tick from before instead of replacing it, and it comes first
    // in the entry's order.
    EXPECT_TRUE(home(".local/share/applications/quillmere-viewer.desktop")
                    .contains("\nMimeType=application/x-quillmere-album;image/jpeg;\n"));
    EXPECT_TRUE(homeHas(".local/share/applications/quillmere-viewer-sendto.desktop"));  // left as it was
    const QByteArray list = home(".config/mimeapps.list");
    EXPECT_EQ(RegisterAlbumAssociation(desktop), AssociationResult::AlreadySet);
    EXPECT_EQ(home(".config/mimeapps.list"), list);

    // The user's own choice for albums stays.
    box.write(QStringLiteral("home/.config/mimeapps.list"),
              "[Default Applications]\napplication/x-quillmere-album=other-viewer.desktop;\n");
    // AlreadySet does not mean that the viewer is the default: another program chosen for albums
    // gives the same result and must not be overwritten.
    EXPECT_EQ(RegisterAlbumAssociation(desktop), AssociationResult::AlreadySet);
    EXPECT_EQ(home(".config/mimeapps.list"),
              QByteArray("[Default Applications]\napplication/x-quillmere-album=other-viewer.desktop;\n"));
}

// The real refresh: the desktop's MIME database in the private home knows albums, and only albums.
TEST_F(DesktopFiles, TheMimeDatabaseIsRebuiltInTheUsersFolder) {
    if (QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty())
        GTEST_SKIP() << "shared-mime-info is not installed";
    // Uses the real refresh in place of the recorder, because the check below reads a file that
    // update-mime-database generates.
    DesktopRegistration desktop(program, DesktopFolders::FromEnvironment(), SystemDesktopCaches());
    ASSERT_TRUE(desktop.apply({{QString::fromLatin1(kAlbumMimeType)}, false, false}).ok);
    const QByteArray globs = home(".local/share/mime/globs2");
    EXPECT_TRUE(globs.contains("application/x-quillmere-album:*.albm")) << globs.constData();
    EXPECT_FALSE(
        QFileInfo::exists(box.path(QStringLiteral("home/.local/share/mime/image"))));  // no system type shadowed
}

// The table names each extension as the desktop's shared MIME database does.
TEST(DesktopTypes, ExtensionsHaveTheDesktopsMimeTypes) {
    // MatchExtension judges by the name alone, so the file x.jpg and its like need not exist.
    const QMimeDatabase database;
    for (const char *ext : {".ani", ".bmp", ".cur", ".gif", ".jpg", ".jpeg", ".jpe", ".png", ".psd", ".tif", ".tiff",
                            ".pcd", ".zip", ".lzh", ".cab", ".rar"}) {
        const QString extension = QLatin1String(ext);
        EXPECT_EQ(MimeTypeOfExtension(extension),
                  database.mimeTypeForFile(QStringLiteral("x") + extension, QMimeDatabase::MatchExtension).name())
            << ext;
    }
    EXPECT_EQ(MimeTypeOfExtension(QStringLiteral(".ALBM")), QLatin1String(kAlbumMimeType));
    EXPECT_EQ(MimeTypeOfExtension(QStringLiteral(".mp3")), QString());
    // The 16 extensions above give 13 types, as three spell JPEG and two spell TIFF. The album
    // type makes 14.
    EXPECT_EQ(AssociableMimeTypes().size(), 14);
}

}  // namespace
}  // namespace qm::platform
