#include "base/common_helpers.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <sys/statvfs.h>

namespace qm {
namespace {

QString withThousands(int64_t n) {
    QString digits = QString::number(n < 0 ? -n : n);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3) digits.insert(i, QLatin1Char(','));
    return n < 0 ? QLatin1Char('-') + digits : digits;
}

// Components of a path; trailing separators do not make an empty last
// component, so "/media/" and "/media" agree and "/" is the root alone.
QStringList pathComponents(const QString &path) {
    QString p = path;
    while (p.endsWith(QLatin1Char('/'))) p.chop(1);
    return p.split(QLatin1Char('/'));
}

}  // namespace

QString FormatFileSize(int64_t bytes) {
    if (bytes <= 1024) return withThousands(bytes) + QStringLiteral(" Byte");
    const int64_t k = bytes / 1024;
    if (k <= 1024) return withThousands(k) + QStringLiteral(" KB");
    // Thousandths of a megabyte, rounded half to even, in exact integers.
    const int64_t numerator = k * 1000;
    int64_t thousandths = numerator / 1024;
    const int64_t twiceRest = 2 * (numerator % 1024);
    if (twiceRest > 1024 || (twiceRest == 1024 && (thousandths & 1))) ++thousandths;
    QString text = QString::number(thousandths / 1000);
    QString fraction = QStringLiteral("%1").arg(thousandths % 1000, 3, 10, QLatin1Char('0'));
    while (fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
    if (!fraction.isEmpty()) text += QLatin1Char('.') + fraction;
    return text + QStringLiteral(" MB");
}

bool IsSameOrSubFolder(const QString &a, const QString &b) {
    const QStringList outer = pathComponents(a);
    const QStringList inner = pathComponents(b);
    if (outer.size() > inner.size()) return false;
    for (qsizetype i = 0; i < outer.size(); ++i)
        if (outer[i] != inner[i]) return false;
    return true;
}

// Asks the file system of the path itself: QStorageInfo goes through the
// mount table first and finds nothing where the root is no mount point (a
// container or a chroot).
std::optional<DriveSpace> GetDriveSpaceMB(const QString &path) {
    if (path.isEmpty()) return std::nullopt;
    struct statvfs fs {};
    if (::statvfs(QFile::encodeName(path).constData(), &fs) != 0) return std::nullopt;
    if (fs.f_blocks == 0) return std::nullopt;  // proc, sysfs and some FUSE file systems report no size
    const uint64_t unit = fs.f_frsize != 0 ? fs.f_frsize : fs.f_bsize;
    return DriveSpace{int64_t(uint64_t(fs.f_blocks) * unit / 1048576), int64_t(uint64_t(fs.f_bavail) * unit / 1048576)};
}

QString FileTimeStampText(const QString &path) {
    return FileTimeStampText(QFileInfo(path));
}

QString FileTimeStampText(const QFileInfo &info) {
    if (!info.exists()) return {};
    return info.lastModified().toLocalTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}

int64_t GetFileSizeOf(const QString &path) {
    const QFileInfo info(path);
    return info.exists() ? info.size() : 0;
}

}  // namespace qm
