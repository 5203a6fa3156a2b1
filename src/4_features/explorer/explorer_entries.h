#pragma once
// What the explorer list and its file page show of a folder and of one
// entry, without widgets: the folder's entries (folders first, then files,
// each group in name order) and the facts of the file page.

#include "base/file_kinds.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <cstdint>

namespace qm::explorer {

enum class EntryKind { Folder, Picture, OtherFile };

struct ExplorerEntry {
    QString name;  // the name within the folder
    QString path;  // the full path
    EntryKind kind = EntryKind::OtherFile;
};

// Every entry of `folder`, hidden ones included, "." and ".." left out:
// folders first, then files, each in the name order of the platform listing.
// A folder that cannot be listed gives an empty list.
QList<ExplorerEntry> ListExplorerFolder(const QString &folder, const SusieExtList &susieExts = {});

// The file page's facts of one entry. Linux has no archive bit: `archive` stays false.
struct FileFacts {
    bool exists = false;
    QString name;
    bool folder = false;
    int64_t size = 0;       // bytes; 0 for a folder (its size comes from the folder-size worker)
    QString sizeText;       // FormatFileSize of `size` for a file; empty for a folder
    QDateTime modified;     // local time
    QDateTime created;      // invalid when the file system does not keep it
    bool readOnly = false;  // nobody may write it: no write bit set for anyone
    bool hidden = false;    // the name starts with "."
    bool archive = false;
};

FileFacts ReadFileFacts(const QString &path);

// The pages follow the selection only while at most one entry is selected;
// with more they keep what they show.
inline bool SelectionFillsPages(int selectedCount) {
    return selectedCount <= 1;
}

// The page box of the explorer mode: "position/count" with the focused
// entry's position counted from 1 ("0/0" for an empty folder).
QString ExplorerPageText(int focusedRow, int itemCount);

}  // namespace qm::explorer
