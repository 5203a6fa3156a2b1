#pragma once
// The real MP3 playback: libmpg123 decodes on SDL's audio callback, one SDL
// audio device per playing object. The end of the track is noticed on the
// audio thread and handed to the owning thread as a queued call.

#include "music/mp3_playback.h"

#include <QObject>

#include <atomic>
#include <cstdint>
#include <memory>

namespace qm {

class Mpg123Decoder;

class SdlMp3Playback final : public Mp3Playback {
public:
    SdlMp3Playback();
    ~SdlMp3Playback() override;

    void open(const QString &fileName) override;
    void play(std::function<void()> onEnd) override;
    void stop() override;
    void setVolume(int volume) override;
    QString fileName() const override { return name_; }
    qint64 lengthMs() const override { return lengthMs_; }

private:
    static void fillCallback(void *self, uint8_t *stream, int length);  // SDL's audio callback
    void fill(int16_t *out, int count);                                 // on the audio thread
    void finish();                                                      // on the owning thread

    // Lives on the owning thread; a queued end notice dies with it.
    QObject notifier_;
    std::unique_ptr<Mpg123Decoder> decoder_;
    uint32_t device_ = 0;  // an SDL_AudioDeviceID; 0 when closed
    std::atomic<int> gain_{1000};
    std::function<void()> onEnd_;
    QString name_;
    qint64 lengthMs_ = 0;
    // Audio thread only: the decoder ran dry, and the end was reported.
    bool drained_ = false;
    bool reported_ = false;
};

// The factory the player uses by default.
std::unique_ptr<Mp3Playback> makeSdlMp3Playback();

}  // namespace qm
