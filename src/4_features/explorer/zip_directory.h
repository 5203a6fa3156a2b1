#pragma once
// The packed sizes of a ZIP file's members, read from its central
// directory: libarchive reads ZIP files through that directory and does not
// say how many bytes each member takes.

#include <QHash>
#include <QString>

#include <cstdint>

namespace qm::explorer {

// Member name (UTF-8 when the member says so, else CP932) → packed bytes.
// Empty when the file has no readable central directory; ZIP64 members are
// left out, and so is everything past a damaged record.
QHash<QString, int64_t> ZipPackedSizes(const QString &zipPath);

}  // namespace qm::explorer
