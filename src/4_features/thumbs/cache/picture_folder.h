#pragma once
// Which files of a folder the thumbnail cache takes.

#include "base/file_kinds.h"

#include <QString>
#include <QStringList>

namespace qm {

// A supported picture file or an album (".albm").
bool IsCacheableFile(const QString &fileName, const SusieExtList &susieExts);

// True as soon as one entry is a supported picture; else whether an album
// was met. False when the folder cannot be listed.
bool FolderHasPictures(const QString &folder, const SusieExtList &susieExts);

// The entries that are supported picture files (albums not counted).
int CountPictureFiles(const QString &folder, const SusieExtList &susieExts);

// Full paths of the cacheable files, in the order the file system lists them.
QStringList CacheableFilesOf(const QString &folder, const SusieExtList &susieExts);

}  // namespace qm
