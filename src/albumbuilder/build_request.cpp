/*
 * Turns the command line's parameters into a BuildRequest, filling in a path and a name where none
 * were given. SetEffect() and TextItemsFrom() are separate because the form uses them too, for its
 * effect box and its text field.
 */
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
// The effect index selects the entry by position, so the order is fixed. SetEffect() limits the
// index to 0 … 3: 7 gives mosaic with 10.
constexpr Effect kEffects[] = {{zekNone, 0}, {zekAlpha, 120}, {zekBright, 100}, {zekMozaic, 10}};

}  // namespace

BuildRequest RequestFromParameters(const BuilderParameters &parameters) {
    BuildRequest request;
    request.albumPath = parameters.albumFileName;
    if (request.albumPath.isEmpty() && !parameters.pictures.isEmpty()) {
        // "/photos/trip/a.jpg" gives "/photos/trip/trip.albm", and the name below then becomes
        // "trip".
        const QDir folder = QFileInfo(parameters.pictures.front()).absoluteDir();
        request.albumPath = folder.filePath(folder.dirName() + QStringLiteral(".albm"));
    }
    AlbumBuildOptions &options = request.options;
    options.name =
        parameters.albumName.isEmpty() ? QFileInfo(request.albumPath).completeBaseName() : parameters.albumName;
    options.displayType = parameters.thumbLayout ? adThumb : adImage;
    options.perPage = parameters.perPage;
    SetEffect(options, parameters.effectIndex);
    options.fitToPage = parameters.stretch;
    options.coverPicture = parameters.coverFileName;
    options.background = parameters.backFileName;
    return request;
}

void SetEffect(AlbumBuildOptions &options, int effectIndex) {
    const Effect effect = kEffects[std::clamp(effectIndex, 0, 3)];
    options.effectKind = effect.kind;
    options.effectValue = effect.value;
}

QStringList TextItemsFrom(const QString &text) {
    QStringList items;
    QStringList block;
    // Ends the current block. An empty block adds nothing, so several blank lines in a row make no
    // empty items: "a", "b", "", "", "c" gives "a\nb" and "c".
    const auto close = [&] {
        if (!block.isEmpty()) items.append(block.join(QLatin1Char('\n')));
        block.clear();
    };
    for (const QString &line :
         QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty())
            close();
        else
            block.append(line.trimmed());
    }
    // The last block usually has no blank line after it and would be lost without this call.
    close();
    return items;
}

}  // namespace qm
