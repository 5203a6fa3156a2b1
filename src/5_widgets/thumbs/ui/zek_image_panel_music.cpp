// The album panel's background music.

#include "thumbs/ui/zek_image_panel.h"

#include "music/music_player.h"

namespace qm {

void TZekImagePanel::PlayAlbumBgm() {
    if (!player_) {
        player_ = std::make_unique<TZekMusicPlayer>();
        // A track that fails after it was scheduled (a fade-in, the next track) stops the music.
        connect(player_.get(), &TZekMusicPlayer::OnPlayError, this, [this](const QString &message) {
            playingBgm_ = false;
            emit BgmError(message);
        });
    }
    const TQuillmereBgmInfo &info = album_->BgmInfo;
    player_->setAutoRepeat(info.RepeatPlay);
    player_->setFeedIn(info.FeedIn);
    player_->setVolume(info.Volume);
    player_->setStreamData(album_->BgmDataStream());
    player_->setTempDir(TempDir);
    try {
        player_->Play();
        playingBgm_ = true;
    } catch (const std::exception &error) {
        // The album still shows; the window tells the user why it is silent.
        player_->Stop();
        playingBgm_ = false;
        emit BgmError(QString::fromUtf8(error.what()));
    }
}

void TZekImagePanel::StopBgm() {
    if (player_) player_->Stop();
    playingBgm_ = false;
}

void TZekImagePanel::SetBgmVolume(int volume) {
    if (player_ && playingBgm_) player_->setVolume(volume);
}

}  // namespace qm
