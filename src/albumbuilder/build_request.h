#pragma once
// What the album builder program makes from its command line: the album's
// path and the core's build options.

#include "albummaking/album_builder.h"
#include "albummaking/builder_parameters.h"

namespace qm {

struct BuildRequest {
    QString albumPath;
    AlbumBuildOptions options;
};

// Without "albumfilenm" the album goes beside the first picture, named after
// its folder; without "albumnm" it takes the file's name.
BuildRequest RequestFromParameters(const BuilderParameters &parameters);

}  // namespace qm
