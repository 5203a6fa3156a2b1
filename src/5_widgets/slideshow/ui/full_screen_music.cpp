// The slide show's music: the settings' list or the shown album's own
// track. A track that cannot be played is passed over for the next one, its
// error shown in the text line's place; the show itself goes on.

#include "slideshow/ui/full_screen_form.h"

#include "music/music_player.h"
#include "view/ui/zek_image_area.h"

namespace qm::slideshow {

void TFrmFullScreenEx::startMusic() {
    plan_ = PlanMusic(setup_, area_->AlbumData(), services_.draw);
    if (!plan_.play) return;
    player_ = services_.playback ? std::make_unique<TZekMusicPlayer>(services_.playback)
                                 : std::make_unique<TZekMusicPlayer>();
    player_->setFileList(plan_.files);
    player_->setPlayIndex(plan_.playIndex);
    player_->setVolume(plan_.volume);
    player_->setTempDir(setup_.TempDir);
    player_->setFeedIn(setup_.BgmFeedIn);
    player_->setAutoRepeat(true);
    if (plan_.albumMusic) player_->setStreamData(plan_.albumData);
    connect(player_.get(), &TZekMusicPlayer::OnPlay, this, [this] {
        if (!plan_.albumMusic) setup_.BgmPlayIndex = player_->PlayIndex();
        // A fade-in starts the track later; until then it has not proved playable.
        if (!player_->isFading()) failuresInARow_ = 0;
        refreshText();
    });
    // A track that failed after it was scheduled (a fade-in, or the end of the one before).
    connect(player_.get(), &TZekMusicPlayer::OnPlayError, this, [this](const QString &message) {
        trackFailed(message);
        if (player_ && failuresInARow_ < player_->FileList().size()) playGuarded([this] { player_->NextTrack(); });
    });
    playGuarded([this] { player_->Play(); });
}

void TFrmFullScreenEx::stepMusic(bool forward) {
    if (!player_ || player_->FileList().isEmpty()) return;
    failuresInARow_ = 0;
    playGuarded([this, forward] { forward ? player_->NextTrack() : player_->PreviousTrack(); });
}

void TFrmFullScreenEx::trackFailed(const QString &message) {
    musicError_ = message;
    ++failuresInARow_;
    refreshText();
}

void TFrmFullScreenEx::playGuarded(const std::function<void()> &step) {
    std::function<void()> next = step;
    for (;;) {
        try {
            next();
            return;
        } catch (const Mp3PlaybackError &error) {
            trackFailed(error.message());
        } catch (const MusicFileError &error) {
            trackFailed(QString::fromUtf8(error.what()));
            player_->Stop();  // the album's music could not be written: there is nothing else to play
            return;
        }
        // Every track failed in turn (no sound device, or none decodes): the show goes on silent.
        if (failuresInARow_ >= player_->FileList().size()) {
            player_->Stop();
            return;
        }
        next = [this] { player_->NextTrack(); };
    }
}

std::optional<int> TFrmFullScreenEx::lastPlayToStore() const {
    return LastPlayToStore(setup_, plan_, setup_.BgmPlayIndex);
}

void TFrmFullScreenEx::stopMusic() {
    if (player_) player_->Stop();
}

}  // namespace qm::slideshow
