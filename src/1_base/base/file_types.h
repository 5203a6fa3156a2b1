#pragma once
// File-name tests and the file-dialog filter texts.

#include <QString>
#include <QStringList>

namespace qm {

// Extension=choice entries of the loaded picture plug-ins (".mag=false").
using SusieExtList = QStringList;

// True for the built-in picture extensions, or an extension a plug-in reads.
bool IsImageFile(const QString &fileName, const SusieExtList &susieExts = {});
bool IsArchiveFile(const QString &fileName);
bool IsMusicFile(const QString &fileName);
// ".albm", by extension alone (lower-cased).
bool IsAlbumFile(const QString &fileName);

// The lower-cased extension with its dot; empty when the name has none.
QString LowerExtension(const QString &fileName);

// The four filter texts, "|" separating description and pattern.
extern const QString kOpenFilterWithAlbums;
extern const QString kOpenFilterPictures;
extern const QString kMusicFilter;
extern const QString kSaveAsFilter;

}  // namespace qm
