#pragma once
// Whether a folder lies on a drive other than a fixed disk: a removable
// medium or a network share, whose cache files the optimise command keeps
// while the folder cannot be reached (the medium may be plugged in again).

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

namespace qm::settingsdialog {

struct MountEntry {
    QString mountPoint;
    QString fsType;
    int major = 0;
    int minor = 0;
};

// The lines of /proc/self/mountinfo; malformed lines are passed over.
QList<MountEntry> ParseMountInfo(const QByteArray &text);

// Whether block device major:minor is removable or hangs off a USB bus, from
// /sys/dev/block (`sysRoot` stands for "/sys"); a partition asks its disk.
bool BlockDeviceIsRemovable(int major, int minor, const QString &sysRoot = QStringLiteral("/sys"));

using DeviceTest = std::function<bool(int major, int minor)>;

// The folder's mount is the one with the longest mount point above it. A
// network file system, or a removable block device, is not a fixed disk. A
// folder below a media folder ("/media", "/run/media", "/mnt") whose medium
// is not mounted now counts as removable too: an unplugged stick leaves no mount.
bool IsOnRemovableOrNetworkDrive(const QString &folder, const QList<MountEntry> &mounts, const DeviceTest &removable);
// The same with this process's mounts and devices.
bool IsOnRemovableOrNetworkDrive(const QString &folder);

}  // namespace qm::settingsdialog
