#pragma once
// Which music a slide show plays: the settings' list from the track after
// the one last played (shuffled when asked), or the shown album's own music;
// none while the album panel already plays, or when there is nothing to play.

#include "slideshow/slide_order.h"
#include "slideshow/slide_show_setup.h"

#include <QByteArray>
#include <QStringList>

#include <optional>

namespace qm {
class TQuillmereAlbum;
}

namespace qm::slideshow {

struct MusicPlan {
    bool play = false;
    bool albumMusic = false;  // the album's bytes instead of the list
    QStringList files;        // the list in playing order
    int playIndex = 0;
    int volume = 1000;
    QByteArray albumData;
};

// `album` is the shown album, if any.
MusicPlan PlanMusic(const SlideShowSetup &setup, const TQuillmereAlbum *album,
                    const DrawPosition &draw = UniformDraw());

// The track number to keep as "bgm/lastplay" after the show: the list's
// track reached, when the list played in its own order; else none.
std::optional<int> LastPlayToStore(const SlideShowSetup &setup, const MusicPlan &plan, int reachedIndex);

}  // namespace qm::slideshow
