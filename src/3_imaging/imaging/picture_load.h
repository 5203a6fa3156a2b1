#pragma once
// One load as a value: a file (or an album item's JPEG bytes) in, the
// finished picture with its facts out. Nothing is shared between loads, so
// any thread may run one; the plug-in decoder it is given locks for itself.

#include "base/file_kinds.h"
#include "imaging/img_loader_types.h"
#include "imaging/zek_img_load.h"

#include <QImage>
#include <QSize>
#include <QString>

namespace qm::imaging {

struct LoadRequest {
    TGetType getType = igtNormal;
    QSize box;                                 // igtNormal: empty
    const SusieExtList *pluginExts = nullptr;  // not owned; none when null
    SusieDecode pluginDecode;
};

struct LoadResult {
    QImage picture;  // null when the file does not exist
    TFileKind kind = fkUnknown;
    QSize original;  // as decoded and stood upright, before any scaling
    int bitsPerPixel = 24;
    int code = 0;  // TImgUtil::LoadFile's answer: 0 decoded, 1 missing, 2 failed (the picture is the icon)
    QString error;
    // The picture stands for the file: its icon, drawn without the desktop's theme off the GUI thread.
    bool icon = false;
    bool whole() const { return picture.size() == original; }
};

LoadResult Load(const QString &path, const LoadRequest &request);
// An album item: its JPEG bytes, upright by their Exif orientation.
LoadResult LoadJpegBytes(const QByteArray &bytes);
// JPEG bytes already read, scaled as `request` asks (its plug-ins unused).
LoadResult LoadJpegBytes(const QByteArray &bytes, const LoadRequest &request);

}  // namespace qm::imaging
