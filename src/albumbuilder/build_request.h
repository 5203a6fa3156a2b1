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

// effectidx 0 … 3 (none, alpha, bright, mosaic) with the viewer's resting
// values 120, 100 and 10; out of range: the nearest.
void SetEffect(AlbumBuildOptions &options, int effectIndex);

// The form's "テキスト": blocks of lines apart by an empty line, each one
// text box on the pages; blanks around a block are dropped.
QStringList TextItemsFrom(const QString &text);

}  // namespace qm
