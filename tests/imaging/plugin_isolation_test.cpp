// Each plug-in runs in a helper process of its own: a plug-in that crashes,
// hangs, lies, forges answers, tampers with its process or forks costs at
// most its own pictures, files that would stop dlopen are never handed to
// it, and a new helper takes over after a death.

#include "imaging/img_util.h"
#include "imaging/plugin_files.h"
#include "imaging/plugins/susie_host.h"
#include "imaging/zek_img_load.h"
#include "quillmere_spi.h"
#include "thumbs/cache/cache_entry_maker.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

namespace qm::imaging {
namespace {

using test::copyInto;
using test::writeFile;

// Uses EXPECT, since gtest's ASSERT macros need a void function. When the file can't be opened the
// test is marked failed, and the caller goes on with an empty array.
QByteArray readAll(const QString &path) {
    QFile in(path);
    EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << qPrintable(path);
    return in.readAll();
}

// Puts a copy of the 32x17 reference picture into the caller's folder. The path is good for as
// long as that QTemporaryDir lives.
QString magPicture(const QTemporaryDir &dir) {
    return writeFile(dir, QStringLiteral("picture.mag"),
                     readAll(QStringLiteral(QM_TEST_DATA_DIR "/mag/vectors256_32x17.mag")));
}

// A short timeout keeps the hanging plug-in's case quick; nothing is timed.
constexpr int kTestTimeoutMs = 1000;

// A process's state letter in /proc ('Z' for a zombie); 0 when it is gone.
char processState(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return 0;
    const QByteArray line = stat.readAll();
    // The line reads "pid (name) state ...", and the name may itself hold spaces and parentheses,
    // so the last ')' is the one that ends it. In "42 (a) b) S 1" that is index 8, and the state
    // is two further on, at index 10.
    const qsizetype close = line.lastIndexOf(')');
    return close >= 0 && close + 2 < line.size() ? line.at(close + 2) : 0;
}

// A zombie counts as ended: it runs no more code and just waits for its parent to collect it,
// which may happen late or under another parent.
bool ended(pid_t pid) {
    const char state = processState(pid);
    return state == 0 || state == 'Z' || state == 'X';
}

// A killed process ends at the kernel's pace: wait for it, for a while.
bool endsSoon(pid_t pid) {
    // At most 1000 waits of 10 ms, about ten seconds, stopping as soon as the process has ended.
    // The check after the loop also catches an end during the last wait.
    for (int i = 0; i < 1000 && !ended(pid); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return ended(pid);
}

// Gives each test a fresh host with the hostile plug-in beside a well-behaved one. Members are
// destroyed in reverse order, so the host goes before the folders holding its plug-ins and
// pictures are removed.
class MisbehavingPlugins : public ::testing::Test {
protected:
    void SetUp() override {
        copyInto(plugins, QM_HOSTILE_SPI_PATH, QStringLiteral("hostile.spi"));
        copyInto(plugins, QM_MAG_SPI_PATH, QStringLiteral("mag.spi"));
        // The same 1000 ms appear in the error text that the hang cases look for, so the constant
        // and those strings must change together.
        host.setRequestTimeout(kTestTimeoutMs);
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on both
        // plug-ins being loaded.
        ASSERT_EQ(host.loadFolder(plugins.path()), 2);
    }
    QTemporaryDir plugins;
    QTemporaryDir pictures;
    SusiePluginHost host{QStringLiteral(QM_PROGRAM_DIR)};
};

TEST_F(MisbehavingPlugins, EachCostsOnePictureAndTheNextStillDecodes) {
    struct Case {
        const char *file;
        const char *reason;
        // True when the helper process itself is lost, so that one more start is expected. An
        // answer that is merely refused leaves the helper running.
        bool helperDies;
    };
    const Case cases[] = {
        {"crash.hst", "the plug-in helper stopped", true},                        // SIGSEGV inside GetPicture
        {"hang.hst", "did not answer within 1000 ms", true},                      // never returns
        {"lie_unknown_sizes.hst", "blocks shorter than the header says", false},  // 256 MB claimed, 64 bytes there
        {"max_everything.hst", "memory budget", false},                           // absurd sizes
    };
    const QString mag = magPicture(pictures);
    for (const Case &c : cases) {
        // Read afresh in each round, because earlier cases have already raised the count.
        const int starts = host.helperStarts();
        // Starts as a real 2x2 image, so that the isNull() check below proves a failed decode
        // clears the caller's image and doesn't just leave it untouched.
        QImage image(2, 2, QImage::Format_RGB32);
        QString error;
        // The content is "HOST" in every case; it is the file name that sets one misbehaviour
        // apart from another.
        EXPECT_FALSE(host.decode(writeFile(pictures, QString::fromLatin1(c.file), "HOST"), image, &error)) << c.file;
        EXPECT_TRUE(image.isNull()) << c.file;
        // The message opens with the picture and then the plug-in to blame, as in "crash.hst
        // (hostile.spi): ".
        EXPECT_TRUE(error.startsWith(QStringLiteral("%1 (hostile.spi): ").arg(QLatin1String(c.file))))
            << qPrintable(error);
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << c.file << ": " << qPrintable(error);

        // The next pictures decode, through a new helper when the old one died.
        ASSERT_TRUE(host.decode(mag, image, &error)) << c.file << ": " << qPrintable(error);
        EXPECT_EQ(image.size(), QSize(32, 17));
        // This goes to the very plug-in that has just failed, which shows that a failure does not
        // shut it out of later requests.
        ASSERT_TRUE(host.decode(writeFile(pictures, QStringLiteral("ok_8bit.hst"), "HOST"), image, &error))
            << c.file << ": " << qPrintable(error);
        // Covers all three decodes of the round: after crash.hst the count is starts + 1, after
        // lie_unknown_sizes.hst it is still starts. A higher number would mean a healthy helper
        // had been replaced.
        EXPECT_EQ(host.helperStarts(), starts + (c.helperDies ? 1 : 0)) << c.file;
    }
    EXPECT_EQ(host.count(), 2) << "no plug-in is forgotten";
}

// On Linux a parent-death signal follows the thread that created the process, not the whole parent
// process. A helper tied to its host in that way would die with a short-lived worker thread, which
// this test would notice.
TEST_F(MisbehavingPlugins, AHelperStartedByAThreadOutlivesTheThread) {
    const QString mag = magPicture(pictures);
    QImage image;
    EXPECT_FALSE(host.decode(writeFile(pictures, QStringLiteral("crash.hst"), "HOST"), image));
    std::thread([&] { EXPECT_TRUE(host.decode(mag, image)); }).join();  // starts the new helper, then ends
    // Taken after the join, so an unchanged count at the end shows that the last decode needed no
    // new helper although the starting thread was gone.
    const int starts = host.helperStarts();
    QString error;
    EXPECT_TRUE(host.decode(mag, image, &error)) << qPrintable(error);
    EXPECT_EQ(host.helperStarts(), starts);
}

// The host has to move on to the next plug-in that claims a file when an earlier one fails,
// whether by an error code, a crash or a hang. The same hostile library is copied under three
// names, and the name picks the failure.
TEST(PluginIsolation, APluginFailingOnAFileItClaimsShadowsNoOther) {
    struct Case {
        const char *plugin;  // claims every file and loads before mag.spi
        const char *reason;
    };
    const Case cases[] = {
        {"a_greedy.spi", "unknown format (2)"},
        {"a_greedy_crashes.spi", "the plug-in helper stopped"},
        {"a_greedy_hangs.spi", "did not answer within 1000 ms"},
    };
    for (const Case &c : cases) {
        QTemporaryDir plugins;
        QTemporaryDir pictures;
        const QString greedy = QString::fromLatin1(c.plugin);
        copyInto(plugins, QM_HOSTILE_SPI_PATH, greedy);
        copyInto(plugins, QM_MAG_SPI_PATH, QStringLiteral("mag.spi"));
        SusiePluginHost host{QStringLiteral(QM_PROGRAM_DIR)};
        host.setRequestTimeout(kTestTimeoutMs);
        ASSERT_EQ(host.loadFolder(plugins.path()), 2) << c.plugin;
        // Guards the setup: if the first plug-in did not claim everything, mag.spi would be asked
        // straight away and the checks below would pass without testing the fallback.
        ASSERT_EQ(host.plugins().at(0).fileTypes.at(0).pattern, QStringLiteral("*"));
        const QString mag = magPicture(pictures);
        QImage image;
        QString error;
        ASSERT_TRUE(host.decode(mag, image, &error)) << c.plugin << ": " << qPrintable(error);
        EXPECT_EQ(image.size(), QSize(32, 17)) << c.plugin;
        // Zeroed first, so a width of 32 can only come from the call. Asking for the picture's
        // facts must fall back to mag.spi just as decoding does.
        SpiPictureInfo info{};
        EXPECT_TRUE(host.pictureInfo(mag, info, &error)) << c.plugin << ": " << qPrintable(error);
        EXPECT_EQ(info.width, 32) << c.plugin;
        // When every plug-in fails, the first one's reason is told.
        EXPECT_FALSE(host.decode(writeFile(pictures, QStringLiteral("other.mag"), "not a MAG"), image, &error));
        // Here mag.spi fails as well, since the content is no MAG picture. The first case gives
        // "other.mag (a_greedy.spi): " followed by a text with "unknown format (2)".
        EXPECT_TRUE(error.startsWith(QStringLiteral("other.mag (%1): ").arg(greedy))) << qPrintable(error);
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << c.plugin << ": " << qPrintable(error);
        EXPECT_EQ(host.count(), 2) << c.plugin << ": a plug-in failing on a file is not dropped";
    }
}

// A plug-in is code running in its helper, able to do whatever that process
// can; only another process keeps it away from the other plug-ins' pictures.
class Meddlers : public ::testing::Test {
protected:
    // Loads the meddler ahead of mag.spi and keeps one decoded MAG picture as the reference. It
    // must run before expectMagUnchanged(), which compares against that picture.
    void load(const QString &meddler) {
        copyInto(plugins, QM_HOSTILE_SPI_PATH, meddler);  // claims "*.hst", before mag.spi by name
        copyInto(plugins, QM_MAG_SPI_PATH, QStringLiteral("mag.spi"));
        ASSERT_EQ(host.loadFolder(plugins.path()), 2);
        mag = magPicture(pictures);
        QString error;
        // Taken while the meddler is loaded but has not yet been asked for a picture, so later
        // differences can be put down to its decoding.
        ASSERT_TRUE(host.decode(mag, expected, &error)) << qPrintable(error);
        ASSERT_EQ(expected.size(), QSize(32, 17));
    }
    // Compares whole images, not just sizes, so a single altered pixel fails the test. The
    // argument merely labels the failure message.
    void expectMagUnchanged(const char *after) {
        QImage image;
        QString error;
        ASSERT_TRUE(host.decode(mag, image, &error)) << after << ": " << qPrintable(error);
        EXPECT_EQ(image, expected) << after;
    }
    QTemporaryDir plugins;
    QTemporaryDir pictures;
    SusiePluginHost host{QStringLiteral(QM_PROGRAM_DIR)};
    QString mag;
    QImage expected;
};

TEST_F(Meddlers, AForgedAnswerCostsOnlyTheForgersOwnPictures) {
    load(QStringLiteral("a_forger.spi"));
    // Each round a different picture, so that an answer left over from the
    // round before would show as the wrong picture.
    for (const char *file : {"ok_24.hst", "ok_8bit.hst", "ok_1bit.hst"}) {
        QImage image;
        QString error;
        EXPECT_FALSE(host.decode(writeFile(pictures, QString::fromLatin1(file), "HOST"), image, &error)) << file;
        EXPECT_TRUE(image.isNull()) << file;
        // The refusal must be about the order of the answers; another error would mean the forged
        // answer was stopped for some unrelated reason.
        EXPECT_TRUE(error.contains(QLatin1String("out of turn"))) << file << ": " << qPrintable(error);
        expectMagUnchanged(file);
    }
}

// The tamperer's own picture still decodes, so nothing here depends on its being caught. What
// counts is that the MAG picture stays the same afterwards.
TEST_F(Meddlers, APluginTamperingWithItsHelperReachesNoOtherPlugin) {
    load(QStringLiteral("a_tamperer.spi"));
    QImage image;
    EXPECT_TRUE(host.decode(writeFile(pictures, QStringLiteral("ok_24.hst"), "HOST"), image));
    expectMagUnchanged("the tampering");
}

TEST(PluginIsolation, WhatAPluginStartsEndsWithItsHelper) {
    QTemporaryDir plugins;
    QTemporaryDir pictures;
    copyInto(plugins, QM_HOSTILE_SPI_PATH, QStringLiteral("forker.spi"));
    const QString childFile = pictures.filePath(QStringLiteral("child.pid"));
    // A process gets its environment when it is started, so this has to be set before loadFolder()
    // starts the helper.
    qputenv("HOSTILE_SPI_CHILD_FILE", QFile::encodeName(childFile));  // read by the plug-in, in its helper
    pid_t child = 0;
    {
        SusiePluginHost host{QStringLiteral(QM_PROGRAM_DIR)};
        ASSERT_EQ(host.loadFolder(plugins.path()), 1);
        QImage image;
        EXPECT_TRUE(host.decode(writeFile(pictures, QStringLiteral("ok_8bit.hst"), "HOST"), image));
        child = readAll(childFile).toInt();
        // toInt() gives 0 for an empty or unreadable file. As there is no /proc/0, ended() would
        // then be true at once and the final check would prove nothing.
        ASSERT_GT(child, 0);
        // The child must be seen alive first; otherwise its being gone later could not be credited
        // to the end of the helper.
        EXPECT_FALSE(ended(child)) << "the plug-in's child runs beside its helper";
    }  // the host ends, as the tool's does when it exits
    // Cleared so that helpers started by later tests in this program do not inherit it.
    qunsetenv("HOSTILE_SPI_CHILD_FILE");
    EXPECT_TRUE(endsSoon(child)) << "process " << child << " outlived the helper";
}

// A picture from a helper that was dropped is not the file's: the cache keeps
// nothing for it, not even the icon that stood in (an undecodable file's icon
// is kept, so that it is not read again).
TEST(PluginIsolation, TheCacheKeepsNothingFromAHelperDroppedDuringTheLoad) {
    QTemporaryDir plugins;
    QTemporaryDir pictures;
    copyInto(plugins, QM_HOSTILE_SPI_PATH, QStringLiteral("hostile.spi"));
    SusiePluginHost host{QStringLiteral(QM_PROGRAM_DIR)};
    host.setRequestTimeout(kTestTimeoutMs);
    ASSERT_EQ(host.loadFolder(plugins.path()), 1);
    // The hook gets this list by address and the host through a reference in the lambda, so both
    // are declared before the hook and outlive it.
    const SusieExtList exts = buildSusiePluginExts(host.plugins(), {});
    TZekImgLoad hook;
    hook.setSusiePluginExts(&exts);
    hook.setSusieDecode([&host](const QString &file, QImage &bitmap) { return host.decode(file, bitmap); });
    TImgUtil loader;
    loader.Hook = &hook;
    struct Case {
        const char *file;
        bool kept;
    };
    // zero_width.hst has no usable picture but leaves its helper running, so its entry is kept,
    // unlike those of the crash and the hang. The closing ok_24.hst shows that entries are kept
    // again after two helpers were lost.
    const Case cases[] = {{"ok_8bit.hst", true},
                          {"zero_width.hst", true},
                          {"crash.hst", false},
                          {"hang.hst", false},
                          {"ok_24.hst", true}};
    for (const Case &c : cases) {
        TZekImgCacheItem entry;
        QImage thumbnail;
        EXPECT_EQ(
            MakeCacheEntry(loader, writeFile(pictures, QString::fromLatin1(c.file), "HOST"), 100, entry, thumbnail),
            c.kept)
            << c.file;
    }
}

TEST(PluginIsolation, FilesThatWouldStopTheLoaderAreSkipped) {
    QTemporaryDir plugins;
    QTemporaryDir other;
    const QString mag = copyInto(plugins, QM_MAG_SPI_PATH, QStringLiteral("mag.spi"));
    const QByteArray elf = readAll(mag);
    // Opening a FIFO for reading blocks until a writer comes, so a careless open would hang the
    // test here. It lies outside the plug-in folder, which gets just a link to it.
    ASSERT_EQ(mkfifo(QFile::encodeName(other.filePath(QStringLiteral("fifo"))).constData(), 0600), 0);
    ASSERT_TRUE(QDir(other.path()).mkdir(QStringLiteral("folder")));
    QByteArray farHeaders = elf.left(64);
    farHeaders[32] = '\xF0';  // e_phoff far past the end
    struct Case {
        QString name;
        std::function<void(const QString &)> make;
        const char *reason;
    };
    // Returns a maker to be run later with the final path. The target is captured by value,
    // because the parameter is gone by the time the maker runs.
    const auto link = [&](const QString &target) {
        return [target](const QString &at) { ASSERT_TRUE(QFile::link(target, at)); };
    };
    // The content is copied into the maker for the same reason, while the folder is held by
    // reference and lives to the end of the test. writeFile() takes a folder and a name, so the
    // path is cut back to its file name.
    const auto bytes = [&](const QByteArray &content) {
        return [content, &plugins](const QString &at) { writeFile(plugins, QFileInfo(at).fileName(), content); };
    };
    // Links are judged by what they point to, hence "not a regular file" for the FIFO and the
    // folder. The text passes the length check and fails on its content; the empty file already
    // fails on its length.
    const Case cases[] = {
        {QStringLiteral("cut.spi"), bytes(elf.left(1000)), "beyond the end of the file"},  // SIGBUS in dlopen before
        {QStringLiteral("far.spi"), bytes(farHeaders + elf.mid(64, 1000)), "beyond the end of the file"},
        {QStringLiteral("fifo.spi"), link(other.filePath(QStringLiteral("fifo"))), "not a regular file"},  // blocked
        {QStringLiteral("folder.spi"), link(other.filePath(QStringLiteral("folder"))), "not a regular file"},
        {QStringLiteral("text.spi"), bytes("not a shared object at all, but long enough to hold an ELF header"),
         "not a shared object"},
        {QStringLiteral("empty.spi"), bytes(""), "too short"},
    };
    for (const Case &c : cases) c.make(plugins.filePath(c.name));

    SusiePluginHost host{QStringLiteral(QM_PROGRAM_DIR)};
    // Of the seven entries in the folder, six are bad and mag.spi alone counts. The bad ones must
    // not end the scan.
    EXPECT_EQ(host.loadFolder(plugins.path()), 1);
    ASSERT_EQ(host.count(), 1);
    EXPECT_EQ(host.plugins().at(0).fileName, QStringLiteral("mag.spi"));
    for (const Case &c : cases) {
        QString error;
        // loadFolder() returns just a count, so each bad file is tried again by itself to learn
        // the reason it was refused.
        EXPECT_FALSE(host.loadFile(plugins.filePath(c.name), &error)) << qPrintable(c.name);
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << qPrintable(c.name) << ": " << qPrintable(error);
    }
    // Read after both ways of loading, so it speaks for loadFolder() and loadFile() alike; the one
    // start belongs to mag.spi.
    EXPECT_EQ(host.helperStarts(), 1) << "the vetted files never reached the helper";
}

TEST(PluginIsolation, APluginThatKillsTheHelperWhileLoadingIsLeftOut) {
    QTemporaryDir plugins;
    QTemporaryDir pictures;
    copyInto(plugins, QM_HOSTILE_SPI_PATH, QStringLiteral("a_crash_on_load.spi"));
    copyInto(plugins, QM_MAG_SPI_PATH, QStringLiteral("mag.spi"));
    SusiePluginHost host{QStringLiteral(QM_PROGRAM_DIR)};
    // The crashing plug-in comes first by name, so its helper is already lost when the turn of
    // mag.spi comes, and the scan must carry on past it.
    EXPECT_EQ(host.loadFolder(plugins.path()), 1);
    ASSERT_EQ(host.count(), 1);
    EXPECT_EQ(host.plugins().at(0).fileName, QStringLiteral("mag.spi"));
    QImage image;
    QString error;
    EXPECT_TRUE(host.decode(magPicture(pictures), image, &error)) << qPrintable(error);
    // One start was lost to the crash and the other brought up mag.spi. The decode in between
    // needed no third.
    EXPECT_EQ(host.helperStarts(), 2);
}

TEST(PluginIsolation, MagDecodesAsInProcess) {
    QTemporaryDir plugins;
    QTemporaryDir pictures;
    copyInto(plugins, QM_MAG_SPI_PATH, QStringLiteral("mag.spi"));
    SusiePluginHost host{QStringLiteral(QM_PROGRAM_DIR)};
    EXPECT_EQ(host.helperStarts(), 0) << "nothing starts before a plug-in is loaded";
    ASSERT_EQ(host.loadFolder(plugins.path()), 1);
    const QString file = magPicture(pictures);
    QImage throughHelper;
    QString error;
    ASSERT_TRUE(host.decode(file, throughHelper, &error)) << qPrintable(error);

    // The same plug-in called directly, its answer converted here.
    void *handle = dlopen(QM_MAG_SPI_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr);
    const auto getPicture = reinterpret_cast<SpiGetPictureFn>(dlsym(handle, "GetPicture"));
    const auto spiFree = reinterpret_cast<SpiFreeFn>(dlsym(handle, "SpiFree"));
    const auto blockSize = reinterpret_cast<SpiBlockSizeFn>(dlsym(handle, "SpiBlockSize"));
    void *info = nullptr;
    void *bits = nullptr;
    const QByteArray name = QFile::encodeName(file);
    ASSERT_EQ(getPicture(name.constData(), 0, SPI_INPUT_FILE, &info, &bits, nullptr, 0), SPI_OK);
    QImage inProcess;
    // The block sizes come from the plug-in's own SpiBlockSize(), which lets the conversion
    // measure the header's claims against the memory really there.
    EXPECT_TRUE(ConvertPluginBitmap(info, blockSize(info), bits, blockSize(bits), inProcess, &error))
        << qPrintable(error);
    // The blocks come from the plug-in, so its own SpiFree() must release them, after the
    // conversion has read them and before dlclose() may unmap that function.
    spiFree(info);
    spiFree(bits);
    dlclose(handle);
    EXPECT_EQ(throughHelper, inProcess);
    // Equal images prove just that both ways agree. These two lines pin down what they agree on: 8
    // bits per pixel with a full palette of 256 colours.
    EXPECT_EQ(throughHelper.format(), QImage::Format_Indexed8);
    EXPECT_EQ(throughHelper.colorCount(), 256);

    SpiPictureInfo facts{};
    ASSERT_TRUE(host.pictureInfo(file, facts, &error)) << qPrintable(error);
    EXPECT_EQ(facts.width, 32);
    EXPECT_EQ(facts.height, 17);
    EXPECT_EQ(facts.colorDepth, 8);
}

// Without a helper a sound plug-in has to be refused; it must not be loaded into the host's own
// process instead.
TEST(PluginIsolation, WithoutTheHelperNothingLoads) {
    QTemporaryDir plugins;
    QTemporaryDir empty;
    // The real MAG plug-in, which loads in the other tests, so a refusal here comes from the
    // missing helper and not from the file.
    const QString mag = copyInto(plugins, QM_MAG_SPI_PATH, QStringLiteral("mag.spi"));
    struct Case {
        QString programFolder;
        const char *reason;
    };
    const Case cases[] = {
        {QString(), "no program folder"},
        {empty.path(), "cannot start the plug-in helper"},
    };
    for (const Case &c : cases) {
        // Building a host with a useless folder reports nothing; the problem shows when the first
        // plug-in is loaded.
        SusiePluginHost host{c.programFolder};
        QString error;
        EXPECT_FALSE(host.loadFile(mag, &error));
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << qPrintable(error);
        EXPECT_EQ(host.count(), 0);
    }
}

}  // namespace
}  // namespace qm::imaging
