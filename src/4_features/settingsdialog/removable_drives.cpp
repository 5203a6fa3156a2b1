/*
 * Decides from the mount table and sysfs whether a folder belongs to a network share or a
 * removable medium. ParseMountInfo turns the kernel's text into entries; the three-argument
 * IsOnRemovableOrNetworkDrive finds the entry that holds the folder and asks the device test only
 * if path and file system type have not settled it. The one-argument form supplies the live table
 * and BlockDeviceIsRemovable.
 */
#include "settingsdialog/removable_drives.h"

#include "base/regular_file.h"

#include <QDir>
#include <QFileInfo>

namespace qm::settingsdialog {

namespace {

// mountinfo writes blanks, tabs, line breaks and backslashes as octal escapes.
QString unescapeMountField(const QByteArray &field) {
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        // Three digits must follow the backslash: "My\040Disk" becomes "My Disk", as octal 40 is
        // 32, a blank. Anything else is copied unchanged.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const QByteArray digits = field.mid(i + 1, 3);
            bool ok = digits.size() == 3;
            for (char c : digits) ok = ok && c >= '0' && c <= '7';
            if (ok) {
                out.append(char(digits.toInt(nullptr, 8)));
                i += 3;
                continue;
            }
        }
        out.append(field[i]);
    }
    // Decoded only now, since one UTF-8 character may span several bytes.
    return QString::fromUtf8(out);
}

bool isNetworkFileSystem(const QString &type) {
    static const QStringList kNetwork = {
        QStringLiteral("nfs"),         QStringLiteral("nfs4"),        QStringLiteral("cifs"),
        QStringLiteral("smb3"),        QStringLiteral("smbfs"),       QStringLiteral("9p"),
        QStringLiteral("afs"),         QStringLiteral("ceph"),        QStringLiteral("glusterfs"),
        QStringLiteral("ncpfs"),       QStringLiteral("davfs"),       QStringLiteral("fuse.sshfs"),
        QStringLiteral("fuse.rclone"), QStringLiteral("fuse.davfs2"), QStringLiteral("fuse.gvfsd-fuse"),
    };
    return kNetwork.contains(type);
}

bool isBelow(const QString &path, const QString &folder) {
    // Adding a slash to the root would give "//", which no clean path starts with.
    if (folder == QLatin1String("/")) return path.startsWith(QLatin1Char('/'));
    // The added slash keeps "/mnt/usb2" from counting as below "/mnt/usb".
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

QByteArray readSmallFile(const QString &path) {
    const auto file = OpenRegularFile(path);
    return file ? file->read(64) : QByteArray();
}

}  // namespace

QList<MountEntry> ParseMountInfo(const QByteArray &text) {
    QList<MountEntry> mounts;
    for (const QByteArray &line : text.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        const qsizetype dash = fields.indexOf("-");
        // A varying number of optional fields stands before the lone dash, so the type is found
        // from the dash. In "25 1 8:17 / /media/stick rw shared:4 - vfat /dev/sdb1 rw" the dash is
        // field 7, giving 8:17, "/media/stick" and vfat.
        if (fields.size() < 7 || dash < 6 || dash + 1 >= fields.size()) continue;
        const QList<QByteArray> device = fields[2].split(':');
        bool majorOk = false, minorOk = false;
        MountEntry entry;
        if (device.size() == 2) {
            entry.major = device[0].toInt(&majorOk);
            entry.minor = device[1].toInt(&minorOk);
        }
        if (!majorOk || !minorOk || !fields[4].startsWith('/')) continue;
        entry.mountPoint = unescapeMountField(fields[4]);
        entry.fsType = QString::fromUtf8(fields[dash + 1]);
        mounts.append(entry);
    }
    return mounts;
}

bool BlockDeviceIsRemovable(int major, int minor, const QString &sysRoot) {
    const QString link = QStringLiteral("%1/dev/block/%2:%3").arg(sysRoot).arg(major).arg(minor);
    // Follows the link to the real device directory, whose path also names the buses above it;
    // empty when there is no such device.
    QString device = QFileInfo(link).canonicalFilePath();
    if (device.isEmpty()) return false;
    // A partition's directory lies inside its disk's, and the disk holds the "removable" file:
    // ".../sdb/sdb1" becomes ".../sdb".
    if (QFileInfo::exists(device + QStringLiteral("/partition"))) device = QFileInfo(device).path();
    if (readSmallFile(device + QStringLiteral("/removable")).trimmed() == "1") return true;
    // A disk in a USB case says it is not removable, yet it leaves with its cable.
    return device.contains(QStringLiteral("/usb"));
}

bool IsOnRemovableOrNetworkDrive(const QString &folder, const QList<MountEntry> &mounts, const DeviceTest &removable) {
    // Worked out from the text alone, so it also serves a folder that no longer exists.
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    const MountEntry *best = nullptr;
    for (const MountEntry &mount : mounts)
        if (isBelow(path, mount.mountPoint) && (!best || mount.mountPoint.size() >= best->mountPoint.size()))
            best = &mount;
    static const QStringList kMediaFolders = {QStringLiteral("/media"), QStringLiteral("/run/media"),
                                              QStringLiteral("/mnt")};
    for (const QString &media : kMediaFolders) {
        if (!isBelow(path, media) || path == media) continue;
        // For "/media/ann/stick" with only "/" mounted, the best mount lies outside "/media", so
        // the medium is taken as unplugged. If "/media/ann/stick" is itself a mount, the tests
        // below decide.
        if (!best || !isBelow(best->mountPoint, media) || best->mountPoint == media) return true;
    }
    if (!best) return false;
    if (isNetworkFileSystem(best->fsType)) return true;
    // Major 0 marks file systems without a block device, such as tmpfs, so there is no device to
    // ask about.
    return best->major != 0 && removable && removable(best->major, best->minor);
}

bool IsOnRemovableOrNetworkDrive(const QString &folder) {
    const auto file = OpenRegularFile(QStringLiteral("/proc/self/mountinfo"));
    // Without a mount table the folder counts as being on a fixed disk.
    if (!file) return false;
    const QList<MountEntry> mounts = ParseMountInfo(file->readAll());
    return IsOnRemovableOrNetworkDrive(folder, mounts,
                                       [](int major, int minor) { return BlockDeviceIsRemovable(major, minor); });
}

}  // namespace qm::settingsdialog
