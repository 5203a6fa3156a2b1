#pragma once
// Names that come from outside (an album item's stored name, an archive
// member's) made safe to create in a folder the user chose.

#include <QString>

namespace qm {

inline constexpr int kMaxFileNameBytes = 255;

// Control characters (NUL among them) are removed, not cut at, so the name
// keeps the extension it was stored with; only the last path component is
// kept ('/' and '\' both separate); a leading "." becomes "_." so nothing
// hidden is created or replaced; the name is shortened to 255 bytes of
// UTF-8 keeping its extension. `fallback` is used when nothing is left.
QString SafeFileName(const QString &outsideName, const QString &fallback);

// The name that stands in for `name` when a file already has it: "_n" before
// the extension ("photo.jpg" with n = 2 gives "photo_2.jpg"), the stem
// shortened by whole characters so the result keeps within 255 bytes.
QString NumberedFileName(const QString &name, int n);

}  // namespace qm
