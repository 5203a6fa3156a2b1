/*
 * Checks how a default program is chosen from desktop entries and mimeapps.list files, how an Exec
 * line becomes an argument list, and how file types are named. The lookup tests build a small
 * desktop in a sandbox and pass its folders explicitly, so the user's real associations play no
 * part. Entries and lists are added step by step, and each new list changes the answer of the next
 * lookup. The Exec cases need no files on disk, because they fill in a program by hand.
 */
#include "platform/default_programs.h"
#include "platform/file_types.h"
#include "support/test_support.h"

#include <QDir>

#include <gtest/gtest.h>

namespace qm::platform {
namespace {

// A desktop of its own: config and data folders in a sandbox.
struct FakeDesktop {
    test::Sandbox box;
    DesktopFolders folders;
    FakeDesktop() {
        folders.configHome = box.path("config");
        folders.dataHome = box.path("data-home");
        folders.dataDirs = {box.path("data-system")};
        // The name is matched in lower case to find a desktop's own list: QuillDesk leads to
        // quilldesk-mimeapps.list in the config folder.
        folders.currentDesktops = {"QuillDesk"};
    }
    // Adds the group header and Type=Application, so a body holds only the keys that matter. An
    // entry of another type has to be written directly.
    void entry(const QString &where, const QString &id, const QString &body) {
        box.write(where + "/applications/" + id, ("[Desktop Entry]\nType=Application\n" + body).toUtf8());
    }
    void list(const QString &file, const QString &body) { box.write(file, body.toUtf8()); }
};

TEST(DefaultPrograms, MimeAppsListsInTheirOrder) {
    FakeDesktop d;
    d.entry("data-system", "viewer.desktop",
            "Name=Viewer\nName[ja]=ビューア\nIcon=viewer\nExec=viewer %f\nMimeType=image/jpeg;\n");
    d.entry("data-system", "editor.desktop",
            "Name=Editor\nExec=/opt/editor --open %U\nMimeType=image/jpeg;image/png;\n");
    d.entry("data-home", "painter.desktop", "Name=Painter\nExec=painter %F\n");
    // No list: the entries naming the type, in name order.
    ASSERT_TRUE(DefaultProgramFor("image/jpeg", d.folders));
    EXPECT_EQ(DefaultProgramFor("image/jpeg", d.folders)->desktopId, "editor.desktop");
    // A list in the system data folder, then one in the config folder that wins.
    d.list("data-system/applications/mimeapps.list", "[Default Applications]\nimage/jpeg=viewer.desktop\n");
    const auto viewer = DefaultProgramFor("image/jpeg", d.folders);
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->name, "ビューア");
    EXPECT_EQ(viewer->icon, "viewer");
    // The missing program is skipped in favour of the next one in the line. Painter claims no type
    // in its entry, so being listed is enough to be chosen.
    d.list("config/quilldesk-mimeapps.list", "[Default Applications]\nimage/jpeg=missing.desktop;painter.desktop;\n");
    EXPECT_EQ(DefaultProgramFor("image/jpeg", d.folders)->desktopId, "painter.desktop");
    // Every program for the Open With menu, the default first, each once.
    QStringList ids;
    for (const DesktopProgram &p : ProgramsFor("image/jpeg", d.folders)) ids << p.desktopId;
    // Painter comes from the config list, viewer from the system list and editor from its MimeType
    // line. Viewer also claims JPEG itself but must not appear twice.
    EXPECT_EQ(ids, (QStringList{"painter.desktop", "viewer.desktop", "editor.desktop"}));
}

TEST(DefaultPrograms, RemovedHiddenAndBrokenEntriesArePassedOver) {
    FakeDesktop d;
    d.entry("data-system", "a.desktop", "Name=A\nExec=a %f\nMimeType=text/plain;\n");
    d.entry("data-system", "b.desktop", "Name=B\nExec=b %f\nMimeType=text/plain;\nHidden=true\n");
    d.entry("data-system", "c.desktop", "Name=C\nExec=\"c %f\nMimeType=text/plain;\n");  // broken quoting
    d.box.write("data-system/applications/d.desktop", "[Desktop Entry]\nType=Link\nURL=x\nMimeType=text/plain;\n");
    // Without this list a.desktop would be the answer. With it, all four entries drop out for
    // different reasons: removed, hidden, badly quoted, and not an application.
    d.list("config/mimeapps.list", "[Removed Associations]\ntext/plain=a.desktop;\n");
    EXPECT_FALSE(DefaultProgramFor("text/plain", d.folders));
    EXPECT_FALSE(ReadDesktopProgram("../escape.desktop", d.folders));
    EXPECT_FALSE(DefaultProgramFor("application/x-nothing-knows-this", d.folders));
}

TEST(DefaultPrograms, ParentTypesAreTried) {
    FakeDesktop d;
    d.entry("data-system", "texts.desktop", "Name=Texts\nExec=texts %f\nMimeType=text/plain;\n");
    // A C source file is a kind of plain text.
    const auto program = DefaultProgramFor("text/x-csrc", d.folders);
    ASSERT_TRUE(program);
    EXPECT_EQ(program->desktopId, "texts.desktop");
}

TEST(DefaultPrograms, ExecLinesBecomeArgumentLists) {
    struct Case {
        const char *exec;
        QStringList files;
        QStringList expected;
    };
    // %f takes the first file only, while %F and %U take them all, and a line without a file code
    // gets the file appended. Spaces and shell characters in a path stay inside one argument. %i
    // grows into two arguments, %d vanishes and %% becomes one percent sign. An unclosed quote or
    // an empty line gives an empty list.
    const Case cases[] = {
        {"viewer %f", {"/p/a b.jpg", "/p/c.jpg"}, {"viewer", "/p/a b.jpg"}},
        {"viewer %F", {"/p/a b.jpg", "/p/c.jpg"}, {"viewer", "/p/a b.jpg", "/p/c.jpg"}},
        {"viewer --x %U", {"/p/$(rm).jpg"}, {"viewer", "--x", "/p/$(rm).jpg"}},
        {"viewer", {"/p/a.jpg"}, {"viewer", "/p/a.jpg"}},
        {"\"/opt/my viewer/bin\" --name=%c %i %f",
         {"/a"},
         {"/opt/my viewer/bin", "--name=Viewer", "--icon", "ic", "/a"}},
        {"viewer \"quoted \\\"inner\\\" word\" %f", {"/a"}, {"viewer", "quoted \"inner\" word", "/a"}},
        {"viewer 100%% %d %f", {"/a"}, {"viewer", "100%", "/a"}},
        {"viewer \"open", {"/a"}, {}},
        {"", {"/a"}, {}},
    };
    for (const Case &c : cases) {
        DesktopProgram program;
        program.exec = c.exec;
        program.name = "Viewer";
        program.icon = "ic";
        EXPECT_EQ(ExecArguments(program, c.files), c.expected) << c.exec;
    }
}

TEST(FileTypes, TypesAndJapaneseNames) {
    test::Sandbox box;
    EXPECT_EQ(MimeTypeOf(box.write("photo.jpg", test::makeJpeg(4, 4))), "image/jpeg");
    // An empty relative path stands for the sandbox folder itself, which covers the folder type.
    EXPECT_EQ(MimeTypeOf(box.path("")), "inode/directory");
    EXPECT_EQ(TypeNameOfMime("image/jpeg"), "JPEG 画像");
    EXPECT_EQ(TypeNameOfMime("inode/directory"), "フォルダー");
    EXPECT_EQ(TypeNameOfMime(""), "");
    // Text that is no proper type name yields an empty name, like the empty type above.
    EXPECT_EQ(TypeNameOfMime("../../etc/passwd"), "");
    EXPECT_FALSE(TypeIconName("image/png").isEmpty());
}

}  // namespace
}  // namespace qm::platform
