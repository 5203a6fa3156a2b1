// The one write path: whole files or nothing, never through a link, and
// the reason when it fails.

#include "base/atomic_file_writer.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace qm {
namespace {

// Checks that a target is replaced as a whole or left as it was, by writing into a sandbox folder
// and then looking at contents, modes, links and listings. A writer goes through open, write or
// writeAt, then commit, and the one-call functions for replacing, creating and copying are held to
// the same promise. Failures are provoked for real, with missing folders, a FIFO and a child
// process under a file size limit whose verdict comes back as a status.
QStringList entries(const QString &folder) {
    // Hidden and System bring in dot files and dangling links, so a leftover temporary file shows
    // up even under a dot name.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The letters a to w repeat every 23 bytes. Since 4096 % 23 is 2, a block of 4096 bytes written at
// the wrong place does not match the letters expected there.
QByteArray pattern(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i) bytes[i] = char('a' + i % 23);
    return bytes;
}

TEST(AtomicFileWriter, PiecesAndALateFieldMakeTheWholeFile) {
    test::Sandbox box;
    // The mode set next, 0640, differs from the 0644 a new file gets under the common umask of
    // 022, so the check at the end can tell a kept mode from a fresh one.
    const QString target = box.write(QStringLiteral("out.bin"), "old");
    ::chmod(QFile::encodeName(target).constData(), 0640);
    AtomicFileWriter writer(target);
    ASSERT_TRUE(writer.open());
    const QByteArray big = pattern(700 * 1024);  // more than one internal buffer
    ASSERT_TRUE(writer.write("head:0000"));
    ASSERT_TRUE(writer.write(big));
    // Offset 5 is the first zero after "head:", and the four digits end at offset 8, just before
    // the big block. The earlier bytes are patched in place and nothing moves.
    ASSERT_TRUE(writer.writeAt(5, "1234"));
    EXPECT_EQ(test::readFile(target), QByteArray("old"));  // nothing visible before the commit
    ASSERT_TRUE(writer.commit()) << writer.errorString().toStdString();
    EXPECT_EQ(test::readFile(target), "head:1234" + big);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);  // the replaced file's permissions are kept
    EXPECT_EQ(entries(box.path(QString())), QStringList{QStringLiteral("out.bin")});
}

TEST(AtomicFileWriter, FailuresLeaveTheOldFileAndSayWhy) {
    test::Sandbox box;
    QDir().mkpath(box.path(QStringLiteral("folder")));
    struct Case {
        const char *what;
        QString target;
        const char *reason;
    } cases[] = {
        {"missing folder", box.path(QStringLiteral("nowhere/x.bin")), "No such file or directory"},
        {"target is a folder", box.path(QStringLiteral("folder")), "is a folder"},
    };
    for (const Case &c : cases) {
        QString error;
        EXPECT_FALSE(WriteFileAtomically(c.target, "data", &error)) << c.what;
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << c.what << ": " << error.toStdString();
    }
    // A cancelled writer leaves neither its data nor its temporary file.
    const QString kept = box.write(QStringLiteral("kept.txt"), "kept");
    {
        // The inner scope ends without a commit, so the destructor has to do the cleaning up.
        AtomicFileWriter writer(kept);
        ASSERT_TRUE(writer.open());
        ASSERT_TRUE(writer.write("new"));
    }
    EXPECT_EQ(test::readFile(kept), QByteArray("kept"));
    EXPECT_EQ(entries(box.path(QString())), QStringList{QStringLiteral("kept.txt")});
}

// A full disk without privileges: the child may grow files to 4 KiB only.
// The data is smaller than a stream buffer, so only a checked final flush sees the failure.
TEST(AtomicFileWriter, FullDiskLeavesTheOldFileByteIdentical) {
    test::Sandbox box;
    // 3000 bytes fit under the limit of 4096, and they are also the beginning of each new content.
    // A target cut off at the limit would therefore differ from the old file only by its length.
    const QByteArray old = pattern(3000);
    const QString target = box.write(QStringLiteral("settings.dat"), old);
    for (const qsizetype size : {qsizetype(5000), qsizetype(10000), qsizetype(600 * 1024)}) {
        // The lambda runs under the limit and its result comes back as the status, 0 standing for
        // true. The files are then examined out here, where the limit does not apply.
        const int status = test::runWithFileSizeLimit(4096, [&] {
            QString error;
            const bool written = WriteFileAtomically(target, pattern(size), &error);
            return !written && error.contains(QLatin1String("too large"));  // EFBIG's text
        });
        EXPECT_EQ(status, 0) << size << " bytes were reported written, or without the reason";
        EXPECT_EQ(test::readFile(target), old) << size;
        EXPECT_EQ(entries(box.path(QString())), QStringList{QStringLiteral("settings.dat")}) << size;
    }
}

TEST(AtomicFileWriter, ALinkAtTheTargetIsReplacedNeverWrittenThrough) {
    test::Sandbox box;
    const QString outside = box.write(QStringLiteral("outside/secret"), "secret");
    QDir().mkpath(box.path(QStringLiteral("target")));
    const QString link = box.path(QStringLiteral("target/photo.jpg"));
    const QString dangling = box.path(QStringLiteral("target/new.jpg"));
    ASSERT_TRUE(QFile::link(outside, link));
    // This link points at a file that does not exist. Writing through it would create
    // outside/made-by-us, which is looked for below.
    ASSERT_TRUE(QFile::link(box.path(QStringLiteral("outside/made-by-us")), dangling));
    ASSERT_TRUE(WriteFileAtomically(link, "picture"));
    ASSERT_TRUE(WriteFileAtomically(dangling, "picture"));
    EXPECT_EQ(test::readFile(outside), QByteArray("secret"));
    EXPECT_FALSE(QFileInfo::exists(box.path(QStringLiteral("outside/made-by-us"))));
    for (const QString &path : {link, dangling}) {
        EXPECT_FALSE(QFileInfo(path).isSymLink());
        EXPECT_EQ(test::readFile(path), QByteArray("picture"));
    }
}

TEST(AtomicFileWriter, ANewFileTakesTheFirstFreeNameAndReplacesNothing) {
    test::Sandbox box;
    const QString outside = box.write(QStringLiteral("outside/secret"), "secret");
    box.write(QStringLiteral("out/photo.jpg"), "mine");
    box.write(QStringLiteral("out/photo_2.jpg"), "mine too");
    ASSERT_TRUE(QFile::link(outside, box.path(QStringLiteral("out/linked.jpg"))));
    QDir().mkpath(box.path(QStringLiteral("out/folder.jpg")));
    struct Case {
        const char *target;
        const char *saved;
    };
    // Files, links and folders all count as taken names. For photo.jpg both the plain name and
    // photo_2.jpg are occupied, so the result is photo_3.jpg, while free.jpg keeps its name. Each
    // file gets its requested name as content, which shows which call wrote it.
    for (const Case &c : {Case{"photo.jpg", "photo_3.jpg"}, Case{"linked.jpg", "linked_2.jpg"},
                          Case{"folder.jpg", "folder_2.jpg"}, Case{"free.jpg", "free.jpg"}}) {
        QString error;
        const QString saved =
            WriteNewFileAtomically(box.path(QStringLiteral("out/") + QLatin1String(c.target)), c.target, &error);
        EXPECT_EQ(saved, box.path(QStringLiteral("out/") + QLatin1String(c.saved))) << error.toStdString();
        EXPECT_EQ(test::readFile(saved), QByteArray(c.target));
    }
    EXPECT_EQ(box.read(QStringLiteral("out/photo.jpg")), QByteArray("mine"));
    EXPECT_EQ(box.read(QStringLiteral("out/photo_2.jpg")), QByteArray("mine too"));
    EXPECT_TRUE(QFileInfo(box.path(QStringLiteral("out/linked.jpg"))).isSymLink());
    EXPECT_EQ(test::readFile(outside), QByteArray("secret"));
    // 8192 bytes exceed the limit, so the result must be an empty path plus the reason. The
    // listing below then shows neither big.jpg nor a temporary file.
    const int status = test::runWithFileSizeLimit(4096, [&] {
        QString error;
        return WriteNewFileAtomically(box.path(QStringLiteral("out/big.jpg")), pattern(8192), &error).isEmpty() &&
               error.contains(QLatin1String("too large"));
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(entries(box.path(QStringLiteral("out"))),
              (QStringList{"folder_2.jpg", "free.jpg", "linked.jpg", "linked_2.jpg", "photo.jpg", "photo_2.jpg",
                           "photo_3.jpg"}));
}

TEST(AtomicFileWriter, CopyGoesThroughTheSamePath) {
    test::Sandbox box;
    const QString source = box.write(QStringLiteral("a.jpg"), pattern(300 * 1024));
    const QString target = box.write(QStringLiteral("b.jpg"), "old");
    ASSERT_TRUE(CopyFileAtomically(source, target));
    EXPECT_EQ(test::readFile(target), test::readFile(source));
    // The target already equals the source here, so the comparison at the end also proves that
    // this failed copy left it intact.
    const int status = test::runWithFileSizeLimit(4096, [&] { return !CopyFileAtomically(source, target); });
    EXPECT_EQ(status, 0);
    // Opening a FIFO for reading normally waits for a writer, and there is none, so the copy has
    // to refuse it without waiting.
    ASSERT_TRUE(test::makeFifo(box.path(QStringLiteral("pipe.jpg"))));
    QString error;
    EXPECT_FALSE(CopyFileAtomically(box.path(QStringLiteral("pipe.jpg")), target, &error));
    EXPECT_TRUE(error.contains(QLatin1String("not a regular file"))) << error.toStdString();
    EXPECT_EQ(test::readFile(target), test::readFile(source));
}

}  // namespace
}  // namespace qm
