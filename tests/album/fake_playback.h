#pragma once
// A playback component that plays nothing but records what the player asked
// of it, so the player's track logic can be checked without sound.

#include "music/mp3_playback.h"

#include <QFileInfo>
#include <QStringList>

#include <memory>
#include <vector>

namespace qm::test {

struct PlaybackRecord {
    QStringList opened;                     // file of each playback object, in creation order
    std::vector<std::vector<int>> volumes;  // the volumes set on each, in order
    QStringList failing;                    // files whose opening fails
    int playing = 0;
    int mostPlayingAtOnce = 0;
    // Ends the track started last, as the component does: it stops and
    // closes itself, then calls the player's end handler.
    std::function<void()> endLatest;
};

class FakePlayback final : public Mp3Playback {
public:
    explicit FakePlayback(std::shared_ptr<PlaybackRecord> record)
        : record_(std::move(record)), alive_(std::make_shared<bool>(true)) {}
    ~FakePlayback() override {
        stop();
        *alive_ = false;
    }

    void open(const QString &fileName) override {
        if (record_->failing.contains(fileName)) throw Mp3PlaybackError(Mp3PlaybackError::NotDecodable, "fake");
        name_ = QFileInfo(fileName).completeBaseName();
        index_ = record_->opened.size();
        record_->opened << fileName;
        record_->volumes.emplace_back();
    }
    void play(std::function<void()> onEnd) override {
        playing_ = true;
        ++record_->playing;
        record_->mostPlayingAtOnce = std::max(record_->mostPlayingAtOnce, record_->playing);
        record_->endLatest = [this, alive = alive_, onEnd] {
            if (!*alive) return;
            stop();
            onEnd();
        };
    }
    void stop() override {
        if (playing_) --record_->playing;
        playing_ = false;
    }
    void setVolume(int volume) override { record_->volumes.at(index_).push_back(volume); }
    QString fileName() const override { return name_; }
    qint64 lengthMs() const override { return 1000; }

private:
    std::shared_ptr<PlaybackRecord> record_;
    std::shared_ptr<bool> alive_;
    QString name_;
    qsizetype index_ = 0;
    bool playing_ = false;
};

inline Mp3PlaybackFactory fakeFactory(const std::shared_ptr<PlaybackRecord> &record) {
    return [record] { return std::make_unique<FakePlayback>(record); };
}

}  // namespace qm::test
