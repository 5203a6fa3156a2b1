#pragma once
// Makes the viewer open ".albm" files, the freedesktop way and only in the
// user's own folders: a MIME type, a desktop entry and a default in
// mimeapps.list.

#include <QString>

namespace qm::platform {

inline constexpr const char kAlbumMimeType[] = "application/x-quillmere-album";
inline constexpr const char kViewerDesktopEntry[] = "quillmere-viewer.desktop";

enum class AssociationResult { Registered, AlreadySet, Failed };

// Nothing changes when the user already has a default program for albums;
// otherwise the type, the entry (starting `programPath` with the file) and
// the default are written, and the desktop's caches are refreshed when
// their tools are installed. Calling it again changes nothing.
AssociationResult RegisterAlbumAssociation(const QString &programPath, QString *error = nullptr);

// The Exec line's program, quoted as desktop entries require.
QString QuoteDesktopExecArgument(const QString &argument);

}  // namespace qm::platform
