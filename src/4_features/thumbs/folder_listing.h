#pragma once
// The cells of a folder page: every entry of a folder that the thumbnail
// panel shows, in name order (see base/name_order.h).

#include "base/file_kinds.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace qm {

// File attribute bits as the listing reports them (the values other
// programs of the suite store).
enum : uint32_t {
    kAttrReadOnly = 0x01,
    kAttrHidden = 0x02,
    kAttrDirectory = 0x10,
    kAttrArchive = 0x20,
};

struct FolderEntry {
    QString path;  // folder + "/" + name
    uint32_t attributes = 0;
    int64_t size = 0;
    QString date;  // last write, local time, "YYYY/MM/DD"
};

// The entries of `folder` the panel shows; plain folders are skipped.
std::vector<FolderEntry> ListThumbnailFolder(const QString &folder, const SusieExtList &susieExts);

}  // namespace qm
