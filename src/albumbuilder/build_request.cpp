#include "build_request.h"

#include <QDir>
#include <QFileInfo>

namespace qm {

BuildRequest RequestFromParameters(const BuilderParameters &parameters) {
    BuildRequest request;
    request.albumPath = parameters.albumFileName;
    if (request.albumPath.isEmpty() && !parameters.pictures.isEmpty()) {
        const QDir folder = QFileInfo(parameters.pictures.front()).absoluteDir();
        request.albumPath = folder.filePath(folder.dirName() + QStringLiteral(".albm"));
    }
    AlbumBuildOptions &options = request.options;
    options.name =
        parameters.albumName.isEmpty() ? QFileInfo(request.albumPath).completeBaseName() : parameters.albumName;
    options.displayType = parameters.thumbLayout ? adThumb : adImage;
    options.perPage = parameters.perPage;
    options.coverPicture = parameters.coverFileName;
    options.background = parameters.backFileName;
    return request;
}

}  // namespace qm
