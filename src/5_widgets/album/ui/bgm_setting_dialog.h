#pragma once
// "BGMの設定": the shown album's music facts, play or stop, and the volume.

#include "album/album_records.h"

#include <QDialog>

#include <functional>

class QPushButton;
class QSlider;

namespace qm {

// How the dialog reaches the album panel's music.
struct BgmControl {
    std::function<bool()> playing;
    std::function<void()> play;
    std::function<void()> stop;
    std::function<void(int volume)> setVolume;  // 0 … 1000
};

class TfrmBgmSetting : public QDialog {
    Q_OBJECT
public:
    // `info` is the shown album's; its Volume follows the track bar (the file is not changed).
    TfrmBgmSetting(TQuillmereBgmInfo &info, BgmControl control, QWidget *parent = nullptr);

    QSlider *volumeBar() const { return volume_; }
    QPushButton *playButton() const { return play_; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void playClicked();
    void volumeMoved(int position);

    TQuillmereBgmInfo &info_;
    BgmControl control_;
    QSlider *volume_ = nullptr;
    QPushButton *play_ = nullptr;
};

}  // namespace qm
