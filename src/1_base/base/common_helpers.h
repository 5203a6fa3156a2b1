#pragma once
// Small stateless helpers shared across the viewer.

#include <QFileInfo>
#include <QString>

#include <cstdint>
#include <optional>

namespace qm {

// "1,024 Byte", "1 KB", "1.001 MB": bytes up to 1024, then whole kilobytes
// up to 1024 KB, then megabytes rounded to three decimals (half to even).
QString FormatFileSize(int64_t bytes);

// True when b is a itself or lies below it, comparing whole path
// components with letter case.
bool IsSameOrSubFolder(const QString &a, const QString &b);

struct DriveSpace {
    int64_t totalMB = 0;
    int64_t freeMB = 0;
};
// Total and free megabytes of the file system holding `path` (free: what an
// unprivileged user may still write); nullopt when the file system cannot
// tell, which callers take for enough room.
std::optional<DriveSpace> GetDriveSpaceMB(const QString &path);

// Last-write time in local time, "YYYY/MM/DD HH:NN:SS"; empty when the file does not exist.
QString FileTimeStampText(const QString &path);
QString FileTimeStampText(const QFileInfo &info);

// Size in bytes; 0 when the file does not exist.
int64_t GetFileSizeOf(const QString &path);

}  // namespace qm
