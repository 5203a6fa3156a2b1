#pragma once
// What the music player needs of an MP3 playback component: one object per
// playing track. Behind an interface so the player's logic can be tested
// with a fake; the real one decodes with libmpg123 and plays through SDL.

#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>

namespace qm {

// A playback failure. what() reads "<number> - <text>", the text being the
// failing library's own message or "原因不明のエラー" when it gave none.
class Mp3PlaybackError : public std::runtime_error {
public:
    enum Number : int { FileNotFound = 1, NotDecodable = 2, NoAudioDevice = 3 };

    Mp3PlaybackError(int number, const QString &text);
    int number() const { return number_; }
    QString message() const { return QString::fromUtf8(what()); }

private:
    int number_;
};

class Mp3Playback {
public:
    virtual ~Mp3Playback() = default;

    // Opens the file (closing any file open before); throws Mp3PlaybackError.
    virtual void open(const QString &fileName) = 0;
    // Starts playing and returns at once. When the track has played to its
    // end the object stops and closes itself, then calls `onEnd` on the
    // thread that owns the object, from the event loop.
    virtual void play(std::function<void()> onEnd) = 0;
    // Stops playing and releases the file; the file name stays known.
    virtual void stop() = 0;
    // Linear gain applied to the samples: 0 (silent) to 1000 (as decoded).
    virtual void setVolume(int volume) = 0;
    // The open file's name without folder and extension.
    virtual QString fileName() const = 0;
    virtual qint64 lengthMs() const = 0;
};

using Mp3PlaybackFactory = std::function<std::unique_ptr<Mp3Playback>()>;

}  // namespace qm
