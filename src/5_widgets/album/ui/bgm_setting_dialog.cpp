/*
 * Shows the facts of an album's music and lets the user play or stop it and set its volume. The
 * dialog plays nothing itself: it calls the functions in BgmControl, checking that each one is
 * set, and writes the volume into the caller's TQuillmereBgmInfo. That record is held by
 * reference, so it must outlive the dialog.
 */
#include "album/ui/bgm_setting_dialog.h"

#include "base/common_helpers.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace qm {

TfrmBgmSetting::TfrmBgmSetting(TQuillmereBgmInfo &info, BgmControl control, QWidget *parent)
    : QDialog(parent), info_(info), control_(std::move(control)) {
    setWindowTitle(QStringLiteral("BGMの設定"));
    // A size of 0 means no music, whatever the name and title hold; the play button is then
    // disabled.
    const bool hasMusic = info.BgmFileSize > 0;
    auto *layout = new QVBoxLayout(this);

    auto *facts = new QGroupBox(QStringLiteral("BGM情報"), this);
    auto *factsLayout = new QFormLayout(facts);
    auto fact = [&](const QString &caption, const QString &value, const char *name) {
        auto *label = new QLabel(value, facts);
        label->setObjectName(QLatin1String(name));
        factsLayout->addRow(caption, label);
    };
    fact(QStringLiteral("ファイル名 ："),
         hasMusic ? info.BgmFileName : QStringLiteral("このアルバムにはＢＧＭが設定されていません。"), "lblFileName");
    fact(QStringLiteral("タイトル ："), hasMusic ? info.Title : QString(), "lblTitle");
    fact(QStringLiteral("データサイズ ："), hasMusic ? FormatFileSize(info.BgmFileSize) : QString(), "lblDataSize");
    layout->addWidget(facts);

    auto *playing = new QGroupBox(QStringLiteral("BGMの再生／停止"), this);
    auto *playingLayout = new QVBoxLayout(playing);
    playingLayout->addWidget(
        new QLabel(QStringLiteral("アルバムファィルに登録されているBGMの再生・停止を設定をします。"), playing));
    auto *volumeRow = new QFormLayout;
    volume_ = new QSlider(Qt::Horizontal, playing);
    volume_->setRange(0, 100);
    // The record counts volume from 0 to 1000 and the slider from 0 to 100, so 735 shows as 73.
    // The signal is connected further down, so setting this starting position does not write the
    // rounded 730 back.
    volume_->setValue(hasMusic ? info.Volume / 10 : 50);
    volumeRow->addRow(QStringLiteral("ボリューム"), volume_);
    playingLayout->addLayout(volumeRow);
    const bool nowPlaying = control_.playing && control_.playing();
    play_ = new QPushButton(nowPlaying ? QStringLiteral("BGMを停止する") : QStringLiteral("BGMを再生する"), playing);
    play_->setEnabled(hasMusic);
    playingLayout->addWidget(play_);
    layout->addWidget(playing);

    auto *close = new QPushButton(QStringLiteral("閉じる"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    layout->addWidget(close, 0, Qt::AlignRight);
    // A dialog's buttons take Enter themselves unless they leave it to the dialog.
    for (QPushButton *button : {play_, close}) button->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(play_, &QPushButton::clicked, this, &TfrmBgmSetting::playClicked);
    connect(volume_, &QSlider::valueChanged, this, &TfrmBgmSetting::volumeMoved);
}

// Enter moves to the next control, on a button too; Space and clicks press the buttons.
void TfrmBgmSetting::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Asks for the playing state again at the click, since the music may have ended after the caption
// was chosen. The volume is stored before play(), which takes no level as an argument. Both
// branches close the dialog as accepted.
void TfrmBgmSetting::playClicked() {
    if (control_.playing && control_.playing()) {
        if (control_.stop) control_.stop();
    } else {
        info_.Volume = 10 * volume_->value();
        if (control_.play) control_.play();
    }
    accept();
}

void TfrmBgmSetting::volumeMoved(int position) {
    // Music that is playing changes at once; otherwise the level is only recorded.
    if (control_.playing && control_.playing() && control_.setVolume) control_.setVolume(10 * position);
    info_.Volume = 10 * position;
}

}  // namespace qm
