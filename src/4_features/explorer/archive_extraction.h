#pragma once
// Taking one entry out of an archive into the extraction folder
// ("archivetmp"), safely: nothing is written outside that folder, no link,
// device or FIFO is made, a file the extractor did not write is never
// replaced, and an entry that grows beyond all reason is stopped.

#include <QSet>
#include <QString>

#include <cstdint>

namespace qm::explorer {

// Limits of one entry: stopped past kMaxEntryBytes, or past both
// kBombFloorBytes and kBombRatio × its packed size.
inline constexpr int64_t kMaxEntryBytes = int64_t(1) << 30;
inline constexpr int64_t kBombFloorBytes = int64_t(64) << 20;
inline constexpr int64_t kBombRatio = 1000;

// True when an entry that has produced `written` bytes from `packed` bytes
// (-1 when unknown: then the archive's size stands in) must be stopped.
bool ExceedsExtractionLimit(int64_t written, int64_t packed);

struct ExtractionResult {
    enum class Status {
        Extracted,
        Refused,   // a name or kind that must not be made ("..", absolute, link, device)
        TooLarge,  // stopped by the limits above; nothing is left behind
        Failed,    // the archive or the folder failed; `message` says why
    };
    Status status = Status::Failed;
    QString path;     // the written file
    QString message;  // for the user, in Japanese, when not Extracted
};

// The files an extractor wrote; it may replace those again, nothing else.
// One ledger lives as long as the explorer frame.
class ExtractionLedger {
public:
    bool wrote(const QString &path) const { return written_.contains(path); }
    void add(const QString &path) { written_.insert(path); }

private:
    QSet<QString> written_;
};

// Extracts entry `index` (as ArchiveListing numbered it) of `archivePath`
// into `folder`, creating the folder and the entry's subfolders there. A
// name already taken by a file not in `ledger` makes the file take the first
// free name ("_2", "_3" … before the extension).
ExtractionResult ExtractArchiveEntry(const QString &archivePath, int index, const QString &folder,
                                     ExtractionLedger &ledger);

// The entry's stored name checked and made into a relative path below the
// folder: empty when it must be refused ("..", absolute, empty, a drive
// letter); every component made safe with SafeFileName.
QString SafeEntryPath(const QString &storedName);

}  // namespace qm::explorer
