#include "music/sdl_mp3_playback.h"

#include "music/mpg123_decoder.h"

#include <QFileInfo>

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace qm {

namespace {

// SDL's audio subsystem is started once and kept for the whole run; SDL is
// told to leave the process's signal handling to Qt.
void ensureSdlAudio() {
    static const QString failure = [] {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 ? QString() : QString::fromUtf8(SDL_GetError());
    }();
    if (!failure.isNull()) throw Mp3PlaybackError(Mp3PlaybackError::NoAudioDevice, failure);
}

}  // namespace

SdlMp3Playback::SdlMp3Playback() = default;

SdlMp3Playback::~SdlMp3Playback() {
    stop();
}

void SdlMp3Playback::open(const QString &fileName) {
    stop();
    ensureSdlAudio();
    name_ = QFileInfo(fileName).completeBaseName();
    auto decoder = std::make_unique<Mpg123Decoder>(fileName);

    SDL_AudioSpec wanted{};
    wanted.freq = decoder->rate();
    wanted.format = AUDIO_S16SYS;
    wanted.channels = static_cast<Uint8>(decoder->channels());
    wanted.samples = 2048;
    wanted.callback = &SdlMp3Playback::fillCallback;
    wanted.userdata = this;
    // No allowed changes: SDL converts to whatever the device really takes.
    SDL_AudioSpec obtained{};
    decoder_ = std::move(decoder);
    drained_ = false;
    reported_ = false;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device_ == 0) {
        decoder_.reset();
        throw Mp3PlaybackError(Mp3PlaybackError::NoAudioDevice, QString::fromUtf8(SDL_GetError()));
    }
    lengthMs_ = decoder_->lengthMs();
}

void SdlMp3Playback::play(std::function<void()> onEnd) {
    if (device_ == 0) return;
    onEnd_ = std::move(onEnd);
    SDL_PauseAudioDevice(device_, 0);
}

void SdlMp3Playback::stop() {
    // Closing the device waits for a running callback, so the decoder is
    // no longer touched by the audio thread afterwards.
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    device_ = 0;
    decoder_.reset();
}

void SdlMp3Playback::setVolume(int volume) {
    gain_ = std::clamp(volume, 0, 1000);
}

void SdlMp3Playback::fillCallback(void *self, uint8_t *stream, int length) {
    static_cast<SdlMp3Playback *>(self)->fill(reinterpret_cast<int16_t *>(stream),
                                              length / static_cast<int>(sizeof(int16_t)));
}

void SdlMp3Playback::fill(int16_t *out, int count) {
    const std::size_t decoded = drained_ ? 0 : decoder_->read(out, static_cast<std::size_t>(count));
    const int gain = gain_;
    for (std::size_t i = 0; i < decoded; ++i) out[i] = static_cast<int16_t>(out[i] * gain / 1000);
    std::memset(out + decoded, 0, (static_cast<std::size_t>(count) - decoded) * sizeof(int16_t));

    // The end is reported one buffer after the decoder ran dry, so the last
    // samples are heard before the device closes.
    if (decoded < static_cast<std::size_t>(count) && !drained_) {
        drained_ = true;
    } else if (drained_ && !reported_) {
        reported_ = true;
        QMetaObject::invokeMethod(
            &notifier_, [this] { finish(); }, Qt::QueuedConnection);
    }
}

void SdlMp3Playback::finish() {
    stop();
    if (!onEnd_) return;
    const auto onEnd = std::move(onEnd_);
    onEnd_ = nullptr;
    onEnd();
}

std::unique_ptr<Mp3Playback> makeSdlMp3Playback() {
    return std::make_unique<SdlMp3Playback>();
}

}  // namespace qm
