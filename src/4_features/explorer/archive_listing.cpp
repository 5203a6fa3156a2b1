/*
 * Reads an archive from start to end and makes one row of display data per entry. ListArchive
 * steps through the headers, has entryOf copy each into an ArchiveEntry, and skips the data while
 * measuring how far the reader moved, which gives the packed size. The text methods of
 * ArchiveEntry then format the stored numbers, with -1 standing for unknown and shown as empty.
 * Reading stops at the first failure, and the entries gathered until then stay in the listing
 * beside the error.
 */
#include "explorer/archive_listing.h"

#include "explorer/archive_reading.h"

#include <archive_entry.h>

#include <QFileInfo>
#include <QLocale>

namespace qm::explorer {
namespace {

// libarchive names the format of each entry, with the method in it:
// "ZIP 2.0 (deflation)", "lha -lh5-", "CAB 1.3 (MSZIP)", "RAR5".
QString methodOf(const char *formatName) {
    const QString name = QString::fromUtf8(formatName ? formatName : "");
    // Text in closing parentheses is taken as the method: "CAB 1.3 (MSZIP)" has 15 characters with
    // "(" at 8, so 5 characters from position 9 give "MSZIP". "lha -lh5-" loses its first four
    // characters, and a name such as "RAR5" is returned whole.
    const qsizetype open = name.lastIndexOf(QLatin1Char('('));
    if (open >= 0 && name.endsWith(QLatin1Char(')'))) {
        const QString inside = name.mid(open + 1, name.size() - open - 2);
        if (inside == QLatin1String("deflation")) return QStringLiteral("Deflate");
        if (inside == QLatin1String("uncompressed")) return QStringLiteral("Stored");
        return inside;
    }
    if (name.startsWith(QLatin1String("lha "))) return name.mid(4);
    return name;
}

ArchiveEntry entryOf(archive *a, archive_entry *entry, int index) {
    ArchiveEntry out;
    out.index = index;
    out.storedName = EntryName(entry);
    QString name = out.storedName;
    // Separators are unified and trailing ones cut before the split, so the folder "a\b\" gets the
    // name "b" and the path "a". The stored name itself keeps its original form.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (name.endsWith(QLatin1Char('/'))) name.chop(1);
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    // Without a separator `slash` is -1, so mid(0) takes the whole name and the path stays empty.
    out.name = name.mid(slash + 1);
    out.path = slash >= 0 ? name.left(slash) : QString();
    out.size = archive_entry_size_is_set(entry) ? int64_t(archive_entry_size(entry)) : -1;
    if (archive_entry_mtime_is_set(entry))
        out.modified = QDateTime::fromSecsSinceEpoch(qint64(archive_entry_mtime(entry))).toLocalTime();
    out.method = methodOf(archive_format_name(a));
    const auto type = archive_entry_filetype(entry);
    out.folder = type == AE_IFDIR;
    out.link = type == AE_IFLNK || archive_entry_hardlink(entry) != nullptr || archive_entry_symlink(entry) != nullptr;
    // Type 0, an entry whose type the archive does not give, is not counted as special.
    out.special = type != 0 && type != AE_IFREG && type != AE_IFDIR && type != AE_IFLNK;
    return out;
}

QString withSeparators(int64_t value) {
    // The fixed English locale gives 1234567 as "1,234,567" whatever the user's own locale is.
    return QLocale(QLocale::English).toString(qlonglong(value));
}

}  // namespace

QStringList ArchiveColumnCaptions() {
    return {QStringLiteral("名前"),   QStringLiteral("サイズ"),   QStringLiteral("圧縮サイズ"), QStringLiteral("日時"),
            QStringLiteral("圧縮率"), QStringLiteral("格納方法"), QStringLiteral("パス")};
}

QString ArchiveEntry::sizeText() const {
    return size < 0 ? QString() : withSeparators(size);
}

QString ArchiveEntry::packedSizeText() const {
    return packedSize < 0 ? QString() : withSeparators(packedSize);
}

QString ArchiveEntry::dateText() const {
    return modified.isValid() ? modified.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")) : QString();
}

// 250 packed bytes of 1000 give "25.0%". The test for size 0 has to come before the division.
QString ArchiveEntry::ratioText() const {
    if (size < 0 || packedSize < 0 || folder) return {};
    if (size == 0) return QStringLiteral("0.0%");
    return QString::number(double(packedSize) * 100.0 / double(size), 'f', 1) + QLatin1Char('%');
}

ArchiveListing ListArchive(const QString &archivePath) {
    ArchiveListing listing;
    QString error;
    const auto reader = OpenArchiveReader(archivePath, &error);
    if (!reader) {
        listing.status = ArchiveListing::Status::Damaged;
        listing.error = error;
        return listing;
    }
    archive *a = reader->get();
    archive_entry *entry = nullptr;
    // `index` counts each header, folders and links included, because extraction finds an entry by
    // stepping over the same number of headers.
    for (int index = 0;; ++index) {
        const int read = archive_read_next_header(a, &entry);
        if (read == ARCHIVE_EOF) break;
        if (read < ARCHIVE_WARN) {
            // No format took the file at all: the archiver cannot read this kind.
            const bool unknown = index == 0 && archive_format(a) == 0;
            listing.status = unknown ? ArchiveListing::Status::Unreadable : ArchiveListing::Status::Damaged;
            listing.error = ArchiveError(a);
            break;
        }
        // Tested after a header was read, so an archive with exactly kMaxArchiveEntries entries
        // still ends as Ok; only one more makes it Damaged.
        if (index >= kMaxArchiveEntries) {
            listing.status = ArchiveListing::Status::Damaged;
            listing.error = QStringLiteral("more than %1 entries").arg(kMaxArchiveEntries);
            break;
        }
        // The fields are copied before the data is skipped, as libarchive reuses the entry object
        // for the next header.
        ArchiveEntry item = entryOf(a, entry, index);
        // What the entry's data takes in the archive: the reader's position
        // moved over it. Formats that pack several files together (CAB, 7z,
        // solid RAR) do not tell it per file.
        const int64_t before = archive_filter_bytes(a, -1);
        const int skipped = archive_read_data_skip(a);
        const int64_t after = archive_filter_bytes(a, -1);
        // If the position did not move, packedSize keeps its -1 and the column stays empty.
        if (!item.folder && after > before) item.packedSize = after - before;
        // An empty file may take no data at all; its packed size is then known to be 0 rather than
        // unknown, which lets ratioText give "0.0%".
        if (!item.folder && item.size == 0) item.packedSize = std::max<int64_t>(item.packedSize, 0);
        // The entry is added before the skip result is looked at, so the one whose data is damaged
        // still appears in the list.
        listing.entries.push_back(std::move(item));
        if (skipped < ARCHIVE_WARN) {
            listing.status = ArchiveListing::Status::Damaged;
            listing.error = ArchiveError(a);
            break;
        }
    }
    return listing;
}

QString UnreadableArchiveMessage(const QString &fileName) {
    return fileName + QStringLiteral("を解凍するのに必要なＤＬＬがインストールされていません。");
}

bool OpensAsArchive(const QString &path, const QStringList &archiveExtensions) {
    // suffix() is the part after the last period, so "a.tar.gz" is looked up as "gz". A path
    // without one is turned away first, so an empty item in the list cannot match it.
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.isEmpty()) return false;
    for (const QString &extension : archiveExtensions)
        if (suffix.compare(extension, Qt::CaseInsensitive) == 0) return true;
    return false;
}

}  // namespace qm::explorer
