/*
 * Turns a file path or JPEG bytes into a LoadResult. Load() and the scaling LoadJpegBytes() each
 * run a local TImgUtil and take the result from its fields; the one-argument LoadJpegBytes()
 * decodes directly and measures the picture it gets.
 */
#include "imaging/picture_load.h"

#include "imaging/codecs/jpeg_metadata.h"
#include "imaging/img_util.h"

namespace qm::imaging {

LoadResult Load(const QString &path, const LoadRequest &request) {
    // Declared before the loader, which holds a pointer to it, so that it is destroyed after the
    // loader.
    TZekImgLoad hook;
    hook.setSusiePluginExts(request.pluginExts);
    hook.setSusieDecode(request.pluginDecode);
    TImgUtil loader;
    loader.Hook = &hook;
    loader.GetType = request.getType;
    LoadResult result;
    result.code = loader.LoadFile(path, request.box.width(), request.box.height());
    result.picture = std::move(loader.Bitmap);
    result.kind = loader.FileKind;
    result.original = QSize(loader.OrgWidth, loader.OrgHeight);
    result.bitsPerPixel = loader.BitsPerPixel;
    result.error = loader.lastError();
    const bool iconKind =
        result.kind == fkUnknown || result.kind == fkExe || result.kind == fkDll || result.kind == fkFolder;
    // Code 0 alone does not rule out an icon: fkFolder with 0 sets the flag, fkJpeg with 0 does
    // not.
    result.icon = result.code == 2 || (result.code == 0 && iconKind);
    return result;
}

LoadResult LoadJpegBytes(const QByteArray &bytes) {
    LoadResult result;
    result.picture = DecodeJpegUpright(bytes);
    result.kind = fkJpeg;
    result.original = result.picture.size();
    // Code 2 comes with a null picture here, and `icon` stays false.
    result.code = result.picture.isNull() ? 2 : 0;
    return result;
}

LoadResult LoadJpegBytes(const QByteArray &bytes, const LoadRequest &request) {
    TImgUtil loader;
    loader.GetType = request.getType;
    LoadResult result;
    result.code = loader.LoadJpegData(bytes, request.box.width(), request.box.height());
    result.picture = std::move(loader.Bitmap);
    result.kind = fkJpeg;
    result.original = QSize(loader.OrgWidth, loader.OrgHeight);
    result.error = loader.lastError();
    return result;
}

}  // namespace qm::imaging
