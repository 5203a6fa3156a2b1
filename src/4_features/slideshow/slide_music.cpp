#include "slideshow/slide_music.h"

#include "album/album.h"

namespace qm::slideshow {

MusicPlan PlanMusic(const SlideShowSetup &setup, const TQuillmereAlbum *album, const DrawPosition &draw) {
    MusicPlan plan;
    if (setup.BgmBusy || !setup.PlayBgm) return plan;
    // An album with music of its own plays it even when the settings' list is empty.
    if (album && album->BgmInfo.BgmFileSize > 0 && !album->BgmDataStream().isEmpty()) {
        plan.play = true;
        plan.albumMusic = true;
        plan.files = QStringList{};
        plan.volume = album->BgmInfo.Volume;
        plan.albumData = album->BgmDataStream();
        return plan;
    }
    if (setup.BgmList.isEmpty()) return plan;
    plan.play = true;
    plan.files = setup.BgmList;
    if (setup.BgmRandom) ShuffleByMovingFirst(plan.files, draw);
    // Past the end (the last track was played last time): the first.
    plan.playIndex = setup.BgmPlayIndex >= 0 && setup.BgmPlayIndex < plan.files.size() ? setup.BgmPlayIndex : 0;
    plan.volume = setup.BgmVolume;
    return plan;
}

std::optional<int> LastPlayToStore(const SlideShowSetup &setup, const MusicPlan &plan, int reachedIndex) {
    // A show without the list's music leaves the place in the list alone.
    if (setup.BgmRandom || !plan.play || plan.albumMusic) return std::nullopt;
    return reachedIndex;
}

}  // namespace qm::slideshow
