#pragma once
// The contents of an archive (ZIP, LZH/LHA, CAB, RAR 4 and 5 through
// libarchive) as the archive list shows them: seven columns per entry.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace qm::explorer {

// The list's captions, in column order.
QStringList ArchiveColumnCaptions();  // "名前", "サイズ", "圧縮サイズ", "日時", "圧縮率", "格納方法", "パス"

struct ArchiveEntry {
    int index = 0;            // position in the archive, for extraction
    QString name;             // the last component of the stored name
    QString path;             // the folder part of the stored name, "/" separated, without a trailing "/"
    QString storedName;       // the name as stored
    int64_t size = 0;         // unpacked bytes (-1 when the archive does not say)
    int64_t packedSize = -1;  // bytes in the archive, -1 when the format does not tell them per entry
    QDateTime modified;       // local time; invalid when the archive has none
    QString method;           // "Deflate", "Stored", "-lh5-", "MSZIP" …
    bool folder = false;
    bool link = false;     // a symbolic or hard link
    bool special = false;  // a device, FIFO or socket

    // The seven texts: name, size, packed size, date, ratio, method, path.
    QString sizeText() const;        // thousands separators; empty when unknown
    QString packedSizeText() const;  // empty when unknown
    QString dateText() const;        // "YYYY/MM/DD HH:NN:SS"
    QString ratioText() const;       // packed / size as a percentage with one decimal, "0.0%" for empty files
};

struct ArchiveListing {
    enum class Status {
        Ok,
        Unreadable,  // not an archive libarchive can read: the format message applies
        Damaged,     // the entries up to the damage are listed; `error` says what went wrong
    };
    Status status = Status::Ok;
    QList<ArchiveEntry> entries;
    QString error;
};

// At most kMaxArchiveEntries entries are listed; more make the listing Damaged.
inline constexpr int kMaxArchiveEntries = 100000;

ArchiveListing ListArchive(const QString &archivePath);

// The message for a file whose format cannot be read, with its title.
QString UnreadableArchiveMessage(
    const QString &fileName);  // name + "を解凍するのに必要なＤＬＬがインストールされていません。"
inline constexpr char kUnreadableArchiveTitle[] = "DLLロードエラー";

// The archive list opens a path when its extension (without the dot, letter
// case ignored) is in the "showarchive" list.
bool OpensAsArchive(const QString &path, const QStringList &archiveExtensions);

}  // namespace qm::explorer
