#include "build_request.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace qm {

namespace {

// effectidx 0 … 3 with the viewer's resting values for each effect.
struct Effect {
    TZekEffectKind kind;
    int value;
};
constexpr Effect kEffects[] = {{zekNone, 0}, {zekAlpha, 120}, {zekBright, 100}, {zekMozaic, 10}};

}  // namespace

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
    const Effect effect = kEffects[std::clamp(parameters.effectIndex, 0, 3)];
    options.effectKind = effect.kind;
    options.effectValue = effect.value;
    options.fitToPage = parameters.stretch;
    options.coverPicture = parameters.coverFileName;
    options.background = parameters.backFileName;
    return request;
}

}  // namespace qm
