#pragma once
// The hint a thumbnail cell shows: the picture's facts, one per line.

#include <QString>

namespace qm {

class TZekThumbItem;

// "Ｔｒｕｅ Ｃｏｌｏｒ (24bit)" and the like for a cell's pixel format code; empty for others.
QString PixelFormatText(int pixelFormat);
// The pixel format code of a picture decoded at `bitsPerPixel` (24 → 6); 0 when there is none.
int PixelFormatCode(int bitsPerPixel);

QString FolderCellHint(const TZekThumbItem &item);
QString AlbumCellHint(const TZekThumbItem &item, const QString &albumName);

}  // namespace qm
