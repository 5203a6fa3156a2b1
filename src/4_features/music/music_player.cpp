#include "music/music_player.h"

#include "base/atomic_file_writer.h"

#include "music/sdl_mp3_playback.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>

namespace qm {

namespace {

constexpr int kFadeIntervalMs = 5;
constexpr int kFadeStep = 2;

}  // namespace

QString TempMusicFileName(const QString &folder, const QTime &time) {
    const QString stem = folder + QLatin1Char('/') + time.toString(QStringLiteral("HHmmsszzz"));
    QString name = stem + QStringLiteral(".mp3");
    for (int n = 1; QFileInfo::exists(name); ++n) name = stem + QStringLiteral("_%1.mp3").arg(n);
    return name;
}

TZekMusicPlayer::TZekMusicPlayer(QObject *parent) : TZekMusicPlayer(&makeSdlMp3Playback, parent) {}

TZekMusicPlayer::TZekMusicPlayer(Mp3PlaybackFactory playbackFactory, QObject *parent)
    : QObject(parent), playbackFactory_(std::move(playbackFactory)) {
    fadeTimer_.setInterval(kFadeIntervalMs);
    connect(&fadeTimer_, &QTimer::timeout, this, [this] {
        try {
            fadeStep();
        } catch (const Mp3PlaybackError &error) {
            stopAfterError(error);
        }
    });
}

TZekMusicPlayer::~TZekMusicPlayer() {
    Stop();
}

void TZekMusicPlayer::setVolume(int volume) {
    volume_ = volume;
    if (playback_) playback_->setVolume(volume);
}

void TZekMusicPlayer::setPlayIndex(int index) {
    playIndex_ = index >= 0 && index < fileList_.size() ? index : 0;
    if (fileList_.isEmpty()) return;
    playFileName_ = fileList_.at(playIndex_);
    id3Tag_ = ReadMp3Id3(playFileName_);
}

void TZekMusicPlayer::Play() {
    releasePlayback();
    if (playIndex_ >= fileList_.size()) playIndex_ = 0;
    if (!streamData_.isEmpty()) {
        writeTempFile();
        fileList_ = QStringList{tempFile_};
        playIndex_ = 0;
        PlayTrack(0);
    } else if (!fileList_.isEmpty()) {
        PlayTrack(playIndex_);
    }
}

void TZekMusicPlayer::PlayTrack(int index) {
    fadeTimer_.stop();
    if (index < 0 || index >= fileList_.size()) return;
    ++playbackSerial_;  // an end notice of the track playing so far is stale from here on, also while a fade waits
    // The same file again (a one-file list repeating): its tag data is known.
    // Compared by the whole path: two folders may hold a song of the same name.
    const bool sameFile = playback_ && fileList_.at(index) == playFileName_;
    playFileName_ = fileList_.at(index);
    if (!sameFile) id3Tag_ = ReadMp3Id3(playFileName_);

    if (feedIn_) {
        fadeLevel_ = 0;
        fadeTimer_.start();
    } else {
        startPlayback(false);
    }
    emit OnPlay(playFileName_, id3Tag_);
}

void TZekMusicPlayer::fadeStep() {
    if (fadeLevel_ == 0) {
        startPlayback(true);
    } else if (playback_) {
        playback_->setVolume(fadeLevel_);
    }
    fadeLevel_ += kFadeStep;
    if (fadeLevel_ >= volume_) {
        if (playback_) playback_->setVolume(volume_);
        fadeTimer_.stop();
    }
    feedIn_ = false;
}

void TZekMusicPlayer::NextTrack() {
    if (fileList_.isEmpty()) {
        Stop();
    } else if (playIndex_ + 1 < fileList_.size()) {
        ++playIndex_;
        PlayTrack(playIndex_);
    } else if (autoRepeat_) {
        playIndex_ = 0;
        PlayTrack(0);
    } else {
        removeTempFile();
    }
}

void TZekMusicPlayer::PreviousTrack() {
    if (fileList_.isEmpty()) {
        Stop();
        return;
    }
    playIndex_ = playIndex_ > 0 ? playIndex_ - 1 : fileList_.size() - 1;
    PlayTrack(playIndex_);
}

void TZekMusicPlayer::Stop() {
    releasePlayback();
    removeTempFile();
    fadeTimer_.stop();
}

void TZekMusicPlayer::releasePlayback() {
    ++playbackSerial_;
    if (!playback_) return;
    playback_->stop();
    playback_.reset();
}

// Replaces the playing track by PlayFileName, at volume 0 for a fade-in
// (`silent`), else at Volume: a fresh playback object would otherwise play
// at full loudness whatever the owner set.
void TZekMusicPlayer::startPlayback(bool silent) {
    releasePlayback();
    auto playback = playbackFactory_();
    playback->open(playFileName_);
    playback_ = std::move(playback);
    playback_->setVolume(silent ? 0 : volume_);
    const quint64 serial = playbackSerial_;
    // The end notice is handed on once more, so the finished playback object
    // is never destroyed from inside its own notice.
    playback_->play([this, serial] {
        QMetaObject::invokeMethod(
            this,
            [this, serial] {
                if (serial == playbackSerial_) onTrackEnded();
            },
            Qt::QueuedConnection);
    });
}

void TZekMusicPlayer::onTrackEnded() {
    try {
        NextTrack();
    } catch (const Mp3PlaybackError &error) {
        stopAfterError(error);
    }
}

void TZekMusicPlayer::stopAfterError(const Mp3PlaybackError &error) {
    Stop();
    emit OnPlayError(error.message());
}

void TZekMusicPlayer::writeTempFile() {
    removeTempFile();  // a file of an earlier Play would otherwise stay behind
    QDir().mkpath(tempDir_);
    tempFile_ = TempMusicFileName(tempDir_, QTime::currentTime());
    QString reason;
    if (WriteFileAtomically(tempFile_, streamData_, &reason)) return;
    throw MusicFileError(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(tempFile_), reason).toStdString());
}

void TZekMusicPlayer::removeTempFile() {
    if (!tempFile_.isEmpty() && QFileInfo::exists(tempFile_)) QFile::remove(tempFile_);
}

}  // namespace qm
