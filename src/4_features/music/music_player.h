#pragma once
// TZekMusicPlayer plays background music: a list of MP3 files one after the
// other, or an album's music bytes through a temporary file. It fades a
// track in on request, repeats the list on request, and tells its owner when
// a track starts.

#include "music/mp3_id3.h"
#include "music/mp3_playback.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QTimer>

#include <memory>
#include <stdexcept>

namespace qm {

// The album's music could not be written to the temporary folder.
class MusicFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The temporary copy of an album's music: "HHmmsszzz.mp3" in `folder` for
// the given time; when that file exists (two plays within one millisecond)
// "HHmmsszzz_N.mp3" with the first free N.
QString TempMusicFileName(const QString &folder, const QTime &time);

class TZekMusicPlayer : public QObject {
    Q_OBJECT
public:
    // Plays through libmpg123 and SDL audio.
    explicit TZekMusicPlayer(QObject *parent = nullptr);
    explicit TZekMusicPlayer(Mp3PlaybackFactory playbackFactory, QObject *parent = nullptr);
    ~TZekMusicPlayer() override;  // stops, so the temporary file goes too

    const QStringList &FileList() const { return fileList_; }
    void setFileList(const QStringList &files) { fileList_ = files; }
    const QByteArray &StreamData() const { return streamData_; }
    void setStreamData(const QByteArray &data) { streamData_ = data; }
    bool AutoRepeat() const { return autoRepeat_; }
    void setAutoRepeat(bool repeat) { autoRepeat_ = repeat; }
    int Volume() const { return volume_; }
    void setVolume(int volume);  // also to the playing track, at once
    bool FeedIn() const { return feedIn_; }
    void setFeedIn(bool fade) { feedIn_ = fade; }
    const MP3_ID3 &Id3Tag() const { return id3Tag_; }
    int PlayIndex() const { return playIndex_; }
    void setPlayIndex(int index);  // past the end means 0; reads that entry's tag data
    const QString &PlayFileName() const { return playFileName_; }
    const QString &TempDir() const { return tempDir_; }
    void setTempDir(const QString &folder) { tempDir_ = folder; }

    // These throw Mp3PlaybackError when a track cannot be played; Play also
    // throws MusicFileError when StreamData cannot be written to TempDir.
    void Play();
    void PlayTrack(int index);
    void NextTrack();
    void PreviousTrack();
    void Stop();

    // For tests: the fade's state and one timer step.
    bool isFading() const { return fadeTimer_.isActive(); }
    void fadeStep();
    const QString &tempFileName() const { return tempFile_; }

signals:
    // A track was started, or its fade-in scheduled.
    void OnPlay(const QString &fileName, const qm::MP3_ID3 &id3Tag);
    // Starting a track failed where no caller could catch it (a fade step or
    // the end of the previous track); the player has stopped.
    void OnPlayError(const QString &text);

private:
    void releasePlayback();
    void startPlayback(bool silent);
    void onTrackEnded();
    void writeTempFile();
    void removeTempFile();
    void stopAfterError(const Mp3PlaybackError &error);

    Mp3PlaybackFactory playbackFactory_;
    std::unique_ptr<Mp3Playback> playback_;
    quint64 playbackSerial_ = 0;  // tells a stale end notice from the current one
    QTimer fadeTimer_;
    int fadeLevel_ = 0;
    QString tempFile_;

    QStringList fileList_;
    QByteArray streamData_;
    bool autoRepeat_ = false;
    int volume_ = 1000;
    bool feedIn_ = false;
    MP3_ID3 id3Tag_;
    int playIndex_ = 0;
    QString playFileName_;
    QString tempDir_;
};

}  // namespace qm
