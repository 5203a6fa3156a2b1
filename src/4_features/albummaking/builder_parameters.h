#pragma once
// The album builder's command line: "name=value" arguments in any order,
// then the picture paths. Nothing here is fatal: an unknown name or a value
// out of range becomes a log line and the resting value stays.

#include <QString>
#include <QStringList>

namespace qm {

enum class BuilderMode { FormOpen, MakeAlbum };

struct BuilderParameters {
    BuilderMode mode = BuilderMode::FormOpen;
    QString albumFileName;  // full path of the album to make
    QString albumName;
    bool thumbLayout = false;  // putmethod: "thumb" or "image"
    int perPage = 6;           // putcnt: 1 … 6
    int effectIndex = 1;       // effectidx: 0 none, 1 alpha, 2 bright, 3 mosaic
    bool stretch = true;       // streach: shrink pictures to fit the page
    QString coverFileName;
    QString backFileName;
    bool openAlbum = false;
    bool openFolder = false;
    QStringList pictures;
    QStringList log;  // one line per name or value that was not taken
};

// `arguments` without the program's own name. The parameters end at the
// first argument that is not "name=value" with a name of letters only; every
// later argument is a picture path, blanks and "=" included.
BuilderParameters ParseBuilderParameters(const QStringList &arguments);

}  // namespace qm
