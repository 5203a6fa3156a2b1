// The file-type page and the desktop: the ticks read from what the desktop
// opens with the viewer, OK registering and unregistering them with the two
// entries, and a desktop file that cannot be written named in a message.

#include "settingsdialog/dialog_fixture.h"

#include <QFile>
#include <QListWidget>

namespace qm::settingsdialog::test {
namespace {

// Takes both change notices and does nothing, so registering in a test sets off no further work.
struct NoCaches : platform::DesktopCaches {
    void mimeTypesChanged(const QString &) override {}
    void entriesChanged(const QString &) override {}
};

class FileTypePage : public DialogFixture {
protected:
    // The base class has built box by now, and desktop is set here so that every later open passes
    // it to the dialog.
    FileTypePage() {
        program = box.write(QStringLiteral("viewer/Quillmere_Viewer"), "#!/bin/sh\n");
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // All four folders lie in the sandbox, so the defaults and entries of the machine running
        // the test are neither read nor changed.
        folders.configHome = box.path(QStringLiteral("home/.config"));
        folders.dataHome = box.path(QStringLiteral("home/.local/share"));
        folders.dataDirs = {box.path(QStringLiteral("system/share"))};
        folders.configDirs = {box.path(QStringLiteral("system/xdg"))};
        desktop = std::make_shared<platform::DesktopRegistration>(program, folders, std::make_shared<NoCaches>());
    }
    // Names come in list order, so tests can compare them with an ordered list; a missing list
    // gives none.
    QStringList ticked() const {
        QStringList names;
        auto *list = control<QListWidget>("lstFileTypes");
        for (int i = 0; list && i < list->count(); ++i)
            if (list->item(i)->checkState() == Qt::Checked) names.append(list->item(i)->text());
        return names;
    }
    // Sets the tick instead of toggling it, and needs exactly one entry with that whole name, such
    // as "JPG/JPEG/JPE".
    void tick(const QString &name) {
        const QList<QListWidgetItem *> items = control<QListWidget>("lstFileTypes")->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        items.first()->setCheckState(Qt::Checked);
    }
    QString entry(const char *name) const {
        return box.path(QStringLiteral("home/.local/share/applications/") + QLatin1String(name));
    }
    // Asks the desktop files directly, with the same folders as the registration; empty when no
    // application is the default.
    QString defaultFor(const char *type) const { return platform::DefaultApplication(QLatin1String(type), folders); }

    QString program;
    platform::DesktopFolders folders;
};

// Three sources disagree: the settings name JPEG and GIF, mimeapps.list gives PNG and ZIP to the
// viewer and GIF to an entry that has no file. Only PNG and ZIP may be ticked.
TEST_F(FileTypePage, TicksShowWhatTheDesktopOpensWithTheViewer) {
    writeSettings("<exp_relation><ext>JPG/JPEG/JPE,GIF</ext></exp_relation>");  // stored, but not what the desktop does
    box.write(QStringLiteral("home/.config/mimeapps.list"),
              "[Default Applications]\nimage/png=quillmere-viewer.desktop;\napplication/zip=quillmere-viewer.desktop;\n"
              "image/gif=missing.desktop;\n");
    // The default counts through this entry, whose Exec line starts the program handed to the
    // registration.
    box.write(QStringLiteral("home/.local/share/applications/quillmere-viewer.desktop"),
              "[Desktop Entry]\nType=Application\nExec=" + program.toUtf8() + " %f\n");
    open(1);
    EXPECT_EQ(ticked(), QStringList({QStringLiteral("PNG"), QStringLiteral("ZIP")}));
}

TEST_F(FileTypePage, OkRegistersAndUnregistersAsTicked) {
    loadSettings();
    open(1);
    EXPECT_TRUE(ticked().isEmpty());
    tick(QStringLiteral("JPG/JPEG/JPE"));
    tick(QStringLiteral("RAR"));
    // Both boxes start unticked, so a click turns them on; the same clicks in the second half turn
    // them off.
    click("cbxSendTo");
    click("cbxReference");
    dialog->btnOkClick();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(defaultFor("image/jpeg"), QStringLiteral("quillmere-viewer.desktop"));
    EXPECT_EQ(defaultFor("application/vnd.rar"), QStringLiteral("quillmere-viewer.desktop"));
    // Unticked: the desktop may offer the "Send to" entry for it, never the viewer's own.
    EXPECT_EQ(defaultFor("image/png"), QStringLiteral("quillmere-viewer-sendto.desktop"));
    EXPECT_TRUE(QFile::exists(entry("quillmere-viewer-sendto.desktop")));
    EXPECT_TRUE(QFile::exists(entry("quillmere-viewer-thumbnail.desktop")));
    EXPECT_EQ(stored(QStringLiteral("exp_relation/ext")), QStringLiteral("JPG/JPEG/JPE,RAR"));

    // A new dialog, so its ticks come from the desktop files the first OK wrote.
    open(1);
    EXPECT_EQ(ticked(), QStringList({QStringLiteral("JPG/JPEG/JPE"), QStringLiteral("RAR")}));
    EXPECT_EQ(valueOf("cbxSendTo"), QStringLiteral("1"));
    click("btnSelectNone");
    click("cbxSendTo");
    click("cbxReference");
    dialog->btnOkClick();
    // No default is left at all: the "Send to" entry, which could step in for image/png before, is
    // removed by the same OK.
    EXPECT_EQ(defaultFor("image/jpeg"), QString());
    EXPECT_EQ(defaultFor("application/vnd.rar"), QString());
    EXPECT_FALSE(QFile::exists(entry("quillmere-viewer-sendto.desktop")));
    EXPECT_FALSE(QFile::exists(entry("quillmere-viewer-thumbnail.desktop")));
    // The viewer's own entry stays even with no type ticked; only the two optional entries go.
    EXPECT_TRUE(QFile::exists(entry("quillmere-viewer.desktop")));
}

TEST_F(FileTypePage, AnEntryThatCannotBeWrittenIsNamed) {
    loadSettings();
    // Writing a file below this path makes the entry's own name a directory, so no entry file can
    // be written there.
    box.write(QStringLiteral("home/.local/share/applications/quillmere-viewer-sendto.desktop/in the way"), "x");
    open(1);
    tick(QStringLiteral("PNG"));
    click("cbxSendTo");
    QString message;
    // Armed before OK, because the message box is modal and btnOkClick would not return until it
    // is answered.
    qm::test::acceptNextBox(&message);
    dialog->btnOkClick();
    EXPECT_TRUE(message.startsWith(QStringLiteral("ファイルの関連付けを登録できませんでした。")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(entry("quillmere-viewer-sendto.desktop"))) << message.toStdString();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);  // the settings are kept all the same
    EXPECT_EQ(stored(QStringLiteral("exp_relation/send")), QStringLiteral("true"));
    // PNG was ticked, yet it gets no default and the viewer's entry is not created: the failed
    // "Send to" entry keeps the rest of the registration from taking effect.
    EXPECT_EQ(defaultFor("image/png"), QString());  // nothing else changed
    EXPECT_FALSE(QFile::exists(entry("quillmere-viewer.desktop")));
}

}  // namespace
}  // namespace qm::settingsdialog::test
