/*
 * Sets up libarchive for reading a file and turns its names and errors into QString.
 * OpenArchiveReader opens the descriptor, enables the formats and filters, sets the name encoding
 * and only then opens the archive. The resulting ArchiveReader owns both the archive and the
 * descriptor.
 */
#include "explorer/archive_reading.h"

#include "base/cp932.h"
#include "base/regular_file.h"

#include <archive_entry.h>

#include <unistd.h>

namespace qm::explorer {
namespace {

constexpr size_t kBlockBytes = 64 * 1024;

// Names without an encoding flag come from Japanese archivers, in CP932.
void setNameEncoding(archive *a) {
    // Must run after the formats are enabled and before the archive is opened, since libarchive
    // takes options only for enabled formats and only until then. The results are ignored, so a
    // format that rejects the option does not prevent reading.
    for (const char *format : {"zip", "lha", "cab", "rar", "tar"})
        archive_read_set_format_option(a, format, "hdrcharset", "CP932");
}

}  // namespace

ArchiveReader::~ArchiveReader() {
    // The archive goes first because it still refers to the descriptor, which archive_read_open_fd
    // leaves to its caller to close.
    archive_read_free(archive_);
    close(fd_);
}

std::unique_ptr<ArchiveReader> OpenArchiveReader(const QString &path, QString *error) {
    const int fd = OpenRegularFileDescriptor(path, error);
    if (fd < 0) return nullptr;
    auto reader = std::make_unique<ArchiveReader>(archive_read_new(), fd);
    archive *a = reader->get();
    archive_read_support_format_zip(a);
    archive_read_support_format_lha(a);
    archive_read_support_format_cab(a);
    archive_read_support_format_rar(a);
    archive_read_support_format_rar5(a);
    archive_read_support_format_7zip(a);
    archive_read_support_format_tar(a);
    archive_read_support_filter_gzip(a);
    archive_read_support_filter_bzip2(a);
    archive_read_support_filter_xz(a);
    setNameEncoding(a);
    if (archive_read_open_fd(a, fd, kBlockBytes) != ARCHIVE_OK) {
        // The text belongs to the archive, so it is copied before the return destroys the reader.
        if (error) *error = ArchiveError(a);
        return nullptr;
    }
    return reader;
}

QString EntryName(archive_entry *entry) {
    if (const char *utf8 = archive_entry_pathname_utf8(entry)) return QString::fromUtf8(utf8);
    if (const char *raw = archive_entry_pathname(entry)) return cp932::decode(QByteArray(raw));
    return {};
}

QString ArchiveError(archive *a) {
    const char *text = archive_error_string(a);
    return text ? QString::fromUtf8(text) : QStringLiteral("unknown error");
}

}  // namespace qm::explorer
