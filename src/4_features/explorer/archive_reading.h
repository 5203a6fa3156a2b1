#pragma once
// The libarchive reader both the listing and the extraction open: the
// formats the explorer opens, names in CP932 where an archive does not say
// its encoding, and the file opened as a regular file only.

#include <archive.h>

#include <QString>

#include <memory>

namespace qm::explorer {

// A reader with the file it reads; both are closed together.
class ArchiveReader {
public:
    ArchiveReader(archive *a, int fd) : archive_(a), fd_(fd) {}
    ~ArchiveReader();
    ArchiveReader(const ArchiveReader &) = delete;
    ArchiveReader &operator=(const ArchiveReader &) = delete;
    archive *get() const { return archive_; }

private:
    archive *archive_;
    int fd_;
};

// An opened reader, or null with the reason in `error`.
std::unique_ptr<ArchiveReader> OpenArchiveReader(const QString &path, QString *error);

// The stored name of the current entry: UTF-8 when the archive says so,
// else CP932.
QString EntryName(archive_entry *entry);

// The last error of the reader as text.
QString ArchiveError(archive *a);

}  // namespace qm::explorer
