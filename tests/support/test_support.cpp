#include "support/test_support.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>

#include <random>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace qm::test {

Sandbox::Sandbox() { EXPECT_TRUE(dir_.isValid()); }

QString Sandbox::path(const QString &name) const { return QDir(dir_.path()).filePath(name); }

QString Sandbox::write(const QString &name, const QByteArray &bytes) const {
    const QString file = path(name);
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    return file;
}

QByteArray Sandbox::read(const QString &name) const { return readFile(path(name)); }

QByteArray readFile(const QString &path) {
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

QString testDataPath(const QString &name) { return QDir(QStringLiteral(QM_TEST_DATA_DIR)).filePath(name); }

QImage noiseImage(int width, int height, unsigned seed, QImage::Format format) {
    std::mt19937 rng(seed);
    QImage image(width, height, format);
    for (int y = 0; y < height; ++y) {
        uchar *p = image.scanLine(y);
        for (int x = 0; x < image.bytesPerLine(); ++x) p[x] = static_cast<uchar>(rng() & 0xFF);
    }
    return image;
}

QByteArray makeJpeg(int width, int height, int seed) {
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 255 / std::max(1, width - 1) + seed) & 0xFF,
                                      (y * 255 / std::max(1, height - 1)) & 0xFF, (seed * 37) & 0xFF));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

void fillAlbum(TQuillmereAlbum &album, int items, TQuillmereAlbumDisp type) {
    album.AlbumInfo.AlbumName = QStringLiteral("テストアルバム");
    album.AlbumInfo.AlbumDispType = type;
    for (int i = 0; i < items; ++i) {
        auto item = std::make_unique<TQuillmereAlbumItem>();
        item->IndexNo = i;
        item->FileName = QStringLiteral("photo_%1.jpg").arg(i);
        item->FileSize = 1000 + i;
        item->JpgImage.bytes = makeJpeg(16 + i, 12, i);
        item->ThumbImage.bytes = makeJpeg(8, 6, i);
        item->Text1 = QStringLiteral("caption %1").arg(i);
        album.AlbumItems.push_back(std::move(item));
    }
}

QString makeProgramFolder(const Sandbox &box) {
    const QString folder = box.path(QStringLiteral("program"));
    QDir().mkpath(folder + QStringLiteral("/config"));
    QDir().mkpath(folder + QStringLiteral("/data/resources"));
    QFile::copy(QStringLiteral(QM_PROGRAM_DIR "/config/config_quillmere_viewer.dat"),
                folder + QStringLiteral("/config/config_quillmere_viewer.dat"));
    QFile::copy(QStringLiteral(QM_PROGRAM_DIR "/data/resources/standard.dat"),
                folder + QStringLiteral("/data/resources/standard.dat"));
    return folder;
}

namespace {
void limitFileSize(qint64 maxFileBytes) {
    const rlimit limit{static_cast<rlim_t>(maxFileBytes), static_cast<rlim_t>(maxFileBytes)};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::signal(SIGXFSZ, SIG_IGN);
}
}  // namespace

ToolResult runTool(const QStringList &arguments, const ToolOptions &options) {
    QProcess process;
    if (options.maxFileBytes > 0)
        process.setChildProcessModifier([limit = options.maxFileBytes] { limitFileSize(limit); });
    if (!options.workingDirectory.isEmpty()) process.setWorkingDirectory(options.workingDirectory);
    process.start(QStringLiteral(QM_TOOL_PATH), arguments);
    ToolResult result;
    if (!process.waitForFinished(options.timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

int runWithFileSizeLimit(qint64 maxFileBytes, const std::function<bool()> &body) {
    const pid_t child = ::fork();
    if (child == 0) {
        limitFileSize(maxFileBytes);
        ::_exit(body() ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

bool makeFifo(const QString &path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }

QString hex(const QByteArray &bytes) { return QString::fromLatin1(bytes.toHex(' ')); }

}  // namespace qm::test
