// The Linux layer: trash, program start and program icons, each in a private
// home so that nothing of the real user is touched.

#include "platform/processes.h"
#include "platform/program_icons.h"
#include "platform/trash.h"
#include "private_home.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace qm::platform {
namespace {

using test::PrivateHome;

using Trash = PrivateHome;

// PrivateHome makes only the home folder itself, so the Trash folder with its files and info parts
// has to come from MoveToTrash. The picture lies outside that home but must still land in the
// trash below XDG_DATA_HOME. A second call with the same path covers a file that is missing:
// false, with a text in error.
TEST_F(Trash, MovesTheFileIntoTheUsersTrashEvenWhenTheTrashIsMissing) {
    const QString file = box.write(QStringLiteral("pictures/old photo.jpg"), "jpeg");
    QString error;
    ASSERT_TRUE(MoveToTrash(file, &error)) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(QFileInfo::exists(box.path(QStringLiteral("home/.local/share/Trash/files/old photo.jpg"))));
    EXPECT_TRUE(QFileInfo::exists(box.path(QStringLiteral("home/.local/share/Trash/info/old photo.jpg.trashinfo"))));
    EXPECT_FALSE(MoveToTrash(file, &error));  // gone already
    EXPECT_FALSE(error.isEmpty());
}

TEST(Processes, ArgumentsWithBlanksAndShellCharactersStayWhole) {
    test::Sandbox box;
    const QString out = box.path(QStringLiteral("out.txt"));
    // Holds what a shell would act on: blanks, a semicolon, a command substitution and quotes. The
    // text survives only if it reaches the program as one argument and is not joined into a
    // command line.
    const QString tricky = QStringLiteral("a b; rm -rf x $(echo y) 'q'");
    // With sh -c the first argument after the script becomes $0, so the extra "sh" fills that
    // place and tricky arrives as $1, out as $2.
    ASSERT_TRUE(StartProgram(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), QStringLiteral("printf '%s' \"$1\" > \"$2\""), QStringLiteral("sh"), tricky, out}));
    // The program may still be running when StartProgram returns, so the file is polled every 20
    // ms for up to 5 s. The whole content is compared because the shell's redirection creates the
    // file empty before printf fills it.
    QElapsedTimer timer;
    timer.start();
    while (test::readFile(out) != tricky.toUtf8() && timer.elapsed() < 5000) QThread::msleep(20);
    EXPECT_EQ(test::readFile(out), tricky.toUtf8());
    QString error;
    EXPECT_FALSE(StartProgram(box.path(QStringLiteral("missing-program")), {}, {}, &error));
    EXPECT_FALSE(error.isEmpty());
}

// The desktop's launcher answers later: it may wait for the browser it starts. Its exit status
// says whether anything opened the file; a missing launcher is a failure too.
TEST(Processes, TheLaunchersAnswerArrivesLaterWithItsExitStatus) {
    // QCoreApplication keeps references to argc and argv, so these are declared before app and
    // therefore outlive it.
    int argc = 1;
    char name[] = "platform_tests";
    char *argv[] = {name, nullptr};
    std::unique_ptr<QCoreApplication> app;
    // Qt allows one application object at a time; one is made here only if the test runner has
    // none.
    if (!QCoreApplication::instance()) app = std::make_unique<QCoreApplication>(argc, argv);
    const QByteArray path = qgetenv("PATH");
    // Each launcher text becomes the last line of a shell script: "exit 3" ends with status 3,
    // while "kill -9 $$" ends by a signal and has no exit status of its own. With nullptr no
    // script is written and bin stays empty.
    const struct {
        const char *launcher;  // the xdg-open on PATH; none: there is none
        bool opened;
    } cases[] = {{"exit 0", true}, {"exit 3", false}, {"exit 4", false}, {"kill -9 $$", false}, {nullptr, false}};
    for (const auto &entry : cases) {
        test::Sandbox box;
        QDir().mkpath(box.path(QStringLiteral("bin")));
        if (entry.launcher) {
            const QString script =
                box.write(QStringLiteral("bin/xdg-open"),
                          QByteArray("#!/bin/sh\nprintf '%s' \"$1\" > \"${0%/*}/asked\"\n") + entry.launcher + "\n");
            // Without the execute permission the script could not be started as a program.
            QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // PATH holds nothing but the box's bin, so an xdg-open installed on the machine cannot be
        // started instead.
        qputenv("PATH", box.path(QStringLiteral("bin")).toLocal8Bit());
        QObject receiver;
        std::optional<bool> answer;
        QEventLoop loop;
        OpenWithLauncher(QStringLiteral("/some where/help file.html"), &receiver, [&](bool opened) {
            answer = opened;
            loop.quit();
        });
        // PATH is restored before the event loop runs, so the launcher has to be looked up within
        // the call itself.
        qputenv("PATH", path);
        EXPECT_FALSE(answer.has_value()) << "nobody waits for the launcher";
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);  // a launcher that never answers fails the test
        // A quit() before exec() has no effect, so running the loop after an early answer would
        // wait the full ten seconds.
        if (!answer) loop.exec();
        ASSERT_TRUE(answer.has_value()) << (entry.launcher ? entry.launcher : "no launcher");
        EXPECT_EQ(*answer, entry.opened) << (entry.launcher ? entry.launcher : "no launcher");
        if (entry.launcher) {
            // Had the path been split at its blank, the script would have stored just "/some".
            EXPECT_EQ(test::readFile(box.path(QStringLiteral("bin/asked"))), QByteArray("/some where/help file.html"));
        }
    }
}

using DesktopEntries = PrivateHome;

// A program's icon is the one its desktop entry names; damaged entries are passed over.
TEST_F(DesktopEntries, TheDesktopEntryThatStartsTheProgramGivesItsIcon) {
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    const QString icon = box.write(QStringLiteral("red.png"), test::encodedAs(red, "PNG"));
    const QString apps = QStringLiteral("home/.local/share/applications/");
    // This entry names the wanted program but lacks the [Desktop Entry] group, so its icon must
    // not be used.
    box.write(apps + QStringLiteral("a-broken.desktop"),
              "no group at all\nExec=/opt/tools/my prog\nIcon=/nowhere.png\n");
    box.write(apps + QStringLiteral("b-other.desktop"), "[Desktop Entry]\nExec=/usr/bin/other %f\nIcon=/nowhere.png\n");
    // The quotes keep the blank inside the program's path, and %f is a placeholder for a file, not
    // part of the program.
    box.write(apps + QStringLiteral("c-viewer.desktop"),
              "[Desktop Entry]\nName=Mine\nExec=\"/opt/tools/my prog\" %f\nIcon=" + icon.toUtf8() + "\n");
    // Opening a pipe for reading blocks until someone writes to it, so a search that opened every
    // .desktop file would hang here.
    ASSERT_TRUE(test::makeFifo(box.path(apps + QStringLiteral("d-pipe.desktop"))));  // never waited on
    // The answers stand in the order of the programs asked for, with an entry for the unknown one
    // as well.
    const QList<QImage> icons =
        ProgramIcons({QStringLiteral("/opt/tools/my prog"), QStringLiteral("/opt/tools/unknown")});
    ASSERT_EQ(icons.size(), 2);
    const QImage &found = icons[0];
    EXPECT_EQ(found.size(), QSize(16, 16));
    EXPECT_EQ(found.pixelColor(8, 8), QColor(Qt::red));
    const QImage &fallback = icons[1];
    EXPECT_FALSE(fallback.isNull());  // the file's own icon
    EXPECT_NE(fallback.pixelColor(8, 8), QColor(Qt::red));
}

}  // namespace
}  // namespace qm::platform
