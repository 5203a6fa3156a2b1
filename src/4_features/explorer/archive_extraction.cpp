/*
 * Unpacks a single archive entry to disk under strict rules about its name, kind and size.
 * ExtractArchiveEntry walks the archive from its start to the wanted entry, refuses links, folders
 * and special files, and has SafeEntryPath turn the stored name into a relative path. Only then
 * does it make the folders and copy the data in chunks, testing the size limits on each one. The
 * data goes through an AtomicFileWriter that is committed at the end, and the ledger decides
 * whether a file already there may be replaced. The caller must keep that ledger between calls.
 */
#include "explorer/archive_extraction.h"

#include "base/atomic_file_writer.h"
#include "base/safe_file_name.h"
#include "explorer/archive_listing.h"
#include "explorer/archive_reading.h"

#include <archive_entry.h>

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

namespace qm::explorer {
namespace {

// The size limits are tested once per chunk, so this is also how far the unpacked data can run
// past a limit before it is noticed.
constexpr size_t kChunkBytes = 256 * 1024;

ExtractionResult refused(const QString &name, const QString &why) {
    return {
        ExtractionResult::Status::Refused, {}, QStringLiteral("「%1」は%2ため、展開しませんでした。").arg(name, why)};
}
ExtractionResult failed(const QString &name, const QString &why) {
    return {ExtractionResult::Status::Failed, {}, QStringLiteral("「%1」を展開できませんでした。(%2)").arg(name, why)};
}

// Makes the entry's folders below `root`, each a real folder: a link or a
// file standing where a folder should be stops the extraction.
bool makeFolders(const QString &root, const QStringList &components, QString *where) {
    QString path = root;
    for (const QString &component : components) {
        path = QDir(path).filePath(component);
        // lstat describes a link itself instead of following it, so a link to a folder fails the
        // S_ISDIR test below. With stat it would pass, and the file could land outside the root.
        struct stat facts {};
        if (lstat(QFile::encodeName(path).constData(), &facts) == 0) {
            if (!S_ISDIR(facts.st_mode)) {
                *where = path;
                return false;
            }
            continue;
        }
        if (!QDir().mkdir(path)) {
            *where = path;
            return false;
        }
    }
    return true;
}

// Moves the reader to entry `index`; null when the archive ends or breaks first.
archive_entry *seekEntry(archive *a, int index) {
    archive_entry *entry = nullptr;
    for (int i = 0; i <= index; ++i) {
        if (archive_read_next_header(a, &entry) < ARCHIVE_WARN) return nullptr;
        // Data is skipped only for the entries before the wanted one; its own data must stay
        // unread for archive_read_data. Warnings do not end the walk, only codes below
        // ARCHIVE_WARN do.
        if (i < index && archive_read_data_skip(a) < ARCHIVE_WARN) return nullptr;
    }
    return entry;
}

}  // namespace

// Dividing `written` instead of multiplying `packed` keeps the comparison clear of overflow. With
// 100,000 packed bytes the floor of 64 MiB is passed first, but the entry goes on until written /
// 1000 exceeds 100,000, at 100,001,000 bytes. A negative `packed` leaves only the absolute limit
// in force.
bool ExceedsExtractionLimit(int64_t written, int64_t packed) {
    if (written > kMaxEntryBytes) return true;
    return written > kBombFloorBytes && packed >= 0 && written / kBombRatio > packed;
}

QString SafeEntryPath(const QString &storedName) {
    QString name = storedName;
    // Backslashes are converted first so that the tests below see both kinds of separator:
    // "\dir\a.txt" is caught as absolute and "a\..\b" as holding "..".
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.startsWith(QLatin1Char('/'))) return {};
    if (name.size() >= 2 && name[1] == QLatin1Char(':') && name[0].isLetter()) return {};
    QStringList parts;
    // Empty and "." components are dropped, so "./a//b.txt" becomes "a/b.txt". A ".." refuses the
    // whole name, even where it would stay inside the folder. A name with no components left gives
    // an empty path, which also means refused.
    for (const QString &component : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (component == QLatin1String("..")) return {};
        if (component == QLatin1String(".")) continue;
        parts.push_back(SafeFileName(component, QStringLiteral("_")));
    }
    return parts.join(QLatin1Char('/'));
}

ExtractionResult ExtractArchiveEntry(const QString &archivePath, int index, const QString &folder,
                                     ExtractionLedger &ledger) {
    QString error;
    const auto reader = OpenArchiveReader(archivePath, &error);
    const QString archiveName = QFileInfo(archivePath).fileName();
    if (!reader) return failed(archiveName, error);
    archive *a = reader->get();
    archive_entry *entry = seekEntry(a, index);
    if (entry == nullptr) return failed(archiveName, ArchiveError(a));

    const QString storedName = EntryName(entry);
    const auto type = archive_entry_filetype(entry);
    // A hard link can be stored with the type of a regular file, so the link targets are asked for
    // as well as the type.
    if (archive_entry_hardlink(entry) != nullptr || archive_entry_symlink(entry) != nullptr || type == AE_IFLNK)
        return refused(storedName, QStringLiteral("リンク"));
    if (type == AE_IFDIR) return refused(storedName, QStringLiteral("フォルダ"));
    // Type 0 means that the archive gave no type; such an entry is treated as a regular file.
    if (type != 0 && type != AE_IFREG) return refused(storedName, QStringLiteral("特殊なファイル"));
    const QString relative = SafeEntryPath(storedName);
    if (relative.isEmpty()) return refused(storedName, QStringLiteral("展開先フォルダの外を指す名前"));

    // A size claimed beyond the limit is refused before anything is written.
    const QString tooLarge =
        QStringLiteral("「%1」は展開後のサイズが大きすぎるため、展開を中止しました。").arg(storedName);
    // This claim can only refuse early. It may be absent or smaller than the real data, so the
    // loop below counts the bytes as well.
    if (archive_entry_size_is_set(entry) && archive_entry_size(entry) > kMaxEntryBytes)
        return {ExtractionResult::Status::TooLarge, {}, tooLarge};

    if (!QDir().mkpath(folder)) return failed(storedName, QStringLiteral("cannot create %1").arg(folder));
    QStringList components = relative.split(QLatin1Char('/'));
    // Without this, makeFolders would create a folder under the file's own name. For an entry at
    // the top level the list becomes empty and no folder is made.
    components.removeLast();  // the file's own name
    QString where;
    if (!makeFolders(folder, components, &where))
        return failed(storedName, QStringLiteral("%1 is not a folder").arg(where));
    const QString target = QDir(folder).filePath(relative);

    // The entry's packed bytes are those the reader has taken so far; where a
    // format unpacks ahead and takes none, the whole archive stands in.
    const int64_t start = archive_filter_bytes(a, -1);
    const int64_t archiveBytes = QFileInfo(archivePath).size();
    AtomicFileWriter writer(target);
    if (!writer.open()) return failed(storedName, writer.errorString());
    QByteArray chunk(qsizetype(kChunkBytes), Qt::Uninitialized);
    int64_t written = 0;
    for (;;) {
        const la_ssize_t got = archive_read_data(a, chunk.data(), kChunkBytes);
        if (got == 0) break;
        if (got < 0) return failed(storedName, ArchiveError(a));
        written += got;
        const int64_t consumed = archive_filter_bytes(a, -1) - start;
        // The test comes before the write, so the chunk that crosses a limit is not written, and
        // returning here leaves the writer uncommitted.
        if (ExceedsExtractionLimit(written, consumed > 0 ? consumed : archiveBytes))
            return {ExtractionResult::Status::TooLarge, {}, tooLarge};
        if (!writer.write(chunk.constData(), got)) return failed(storedName, writer.errorString());
    }
    // A file of that name the extractor did not write stays; the entry takes a free name beside it.
    const bool committed = ledger.wrote(target) ? writer.commit() : writer.commitUnderFreeName();
    if (!committed) return failed(storedName, writer.errorString());
    // The writer's path is recorded rather than `target`, since the two differ when a free name
    // was taken. The file that held the wanted name thus stays outside the ledger and is not
    // replaced the next time either.
    ledger.add(writer.target());
    return {ExtractionResult::Status::Extracted, writer.target(), {}};
}

}  // namespace qm::explorer
