#pragma once
// The one way the program writes a whole file: the data goes into a
// temporary file beside the target, every write and the final flush are
// checked, the file is synced, then renamed over the target. On any failure
// the temporary file is removed and the old file stays byte-identical.
// The rename replaces a symbolic link at the target itself; nothing is ever
// written through it.

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace qm {

class AtomicFileWriter {
public:
    explicit AtomicFileWriter(QString target);
    ~AtomicFileWriter();  // removes the temporary file unless committed
    AtomicFileWriter(const AtomicFileWriter &) = delete;
    AtomicFileWriter &operator=(const AtomicFileWriter &) = delete;

    // Creates the temporary file in the target's folder.
    bool open();
    // Takes the next piece; pieces are gathered into large writes.
    bool write(const char *data, int64_t size);
    bool write(const QByteArray &bytes) { return write(bytes.constData(), bytes.size()); }
    // Replaces bytes already written (a field only known at the end).
    bool writeAt(int64_t offset, const QByteArray &bytes);
    // Bytes taken so far.
    int64_t size() const { return size_; }
    // Flushes, syncs and renames over the target. False leaves the target as it was.
    bool commit();
    // Like commit(), but never replaces what has the target's name (a file, a
    // link, a folder): the file takes the first free name of the target,
    // then NumberedFileName(…, 2), (…, 3) …; target() then names it.
    bool commitUnderFreeName();
    // Drops everything written so far; the target is not touched.
    void cancel();

    const QString &target() const { return target_; }
    // Why the last step failed ("No space left on device", …).
    const QString &errorString() const { return error_; }

private:
    bool flushBuffer();
    bool failWith(const QString &what, int error);
    // Everything written on the disk and the descriptor closed, ready to be renamed.
    bool finishWriting();

    QString target_;
    QByteArray temporary_;  // native path of the temporary file
    QByteArray buffer_;
    int fd_ = -1;
    int64_t size_ = 0;
    bool failed_ = false;
    QString error_;
};

// One whole file in one call through the writer above.
bool WriteFileAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// The same without replacing anything: the path the file got, or an empty
// string with the reason.
QString WriteNewFileAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// Copies a regular file through the writer above, in pieces.
bool CopyFileAtomically(const QString &source, const QString &target, QString *error = nullptr);

}  // namespace qm
