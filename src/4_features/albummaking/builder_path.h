#pragma once
// Where the album builder and the viewer are: both live in the program
// folder, so a build or a copy of it works wherever it was unpacked.

#include <QString>

namespace qm {

inline constexpr char16_t kAlbumBuilderProgram[] = u"Quillmere_Album";
inline constexpr char16_t kViewerProgram[] = u"Quillmere_Viewer";

// The builder to start for the configured "make_album_file/sa_path":
// empty, relative or the old built-in "/usr/local/bin/Quillmere_Album" (which
// never held our builder) resolve in `programFolder`; any other absolute path
// is the user's choice and stays as given.
QString ResolveAlbumBuilderPath(const QString &configured, const QString &programFolder);

// The viewer beside the builder (or any program) in `programFolder`.
QString ViewerInProgramFolder(const QString &programFolder);

}  // namespace qm
