#pragma once
// Opening files for reading. Only regular files are read: a FIFO, device or
// socket (also behind a symbolic link) is an unreadable file with a clear
// reason, never a reader blocked in open() or fed endless bytes.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>

namespace qm {

inline constexpr qint64 kMaxWholeFileBytes = qint64(1) << 30;

// A descriptor open for reading (close-on-exec, blocking again after the
// check), or -1 with the reason in `error`. The caller closes it.
int OpenRegularFileDescriptor(const QString &path, QString *error = nullptr);

// The same as a QFile that owns the descriptor; nullptr with the reason.
std::unique_ptr<QFile> OpenRegularFile(const QString &path, QString *error = nullptr);

// Reads the whole file when it is a regular file of at most `limit` bytes.
bool ReadRegularFile(const QString &path, QByteArray &bytes, QString *error = nullptr,
                     qint64 limit = kMaxWholeFileBytes);

// True when `path` names a regular file (after following links).
bool IsRegularFile(const QString &path);

}  // namespace qm
