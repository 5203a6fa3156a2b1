/*
 * Lets the user pick the brightness of a background picture on a slider while a small preview
 * follows. The composer preview_ holds the picture and the current brightness; each slider move
 * sets a new value there, composes again and replaces the pixmap in the pane. The result is read
 * from the composer and not from the slider, whose positions are coarser.
 */
#include "contactsheet/ui/brightness_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace qm {

TFrmBrightness::TFrmBrightness(const QString &fileName, double brightness,
                               const imaging::ZekImageComposer::PictureLoader &load, QWidget *parent)
    : QDialog(parent), pane_(new QLabel(this)), slider_(new QSlider(Qt::Horizontal, this)) {
    setWindowTitle(QStringLiteral("明るさの設定"));
    preview_.setSize(kPreviewWidth, kPreviewHeight);
    preview_.setStretch(true);
    preview_.setCenter(true);
    preview_.setBrightness(brightness);
    // The loader has to be in place before loadPicture, which reads the file through it.
    preview_.setPictureLoader(load);
    preview_.loadPicture(fileName);
    pane_->setFixedSize(kPreviewWidth, kPreviewHeight);
    pane_->setFrameShape(QFrame::Panel);
    pane_->setFrameShadow(QFrame::Sunken);

    // Ticks every 20 steps fall at 0, 20 and 40, matching the dark, middle and bright labels under
    // the slider.
    slider_->setRange(0, 40);
    slider_->setValue(imaging::sliderPositionFromBrightness(brightness));
    slider_->setTickPosition(QSlider::TicksBelow);
    slider_->setTickInterval(20);

    auto *group = new QGroupBox(QStringLiteral("壁紙の明るさを設定"), this);
    auto *grid = new QGridLayout(group);
    grid->addWidget(pane_, 0, 0, 1, 3, Qt::AlignHCenter);
    grid->addWidget(slider_, 1, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("暗く"), group), 2, 0, Qt::AlignLeft);
    grid->addWidget(new QLabel(QStringLiteral("|"), group), 2, 1, Qt::AlignHCenter);
    grid->addWidget(new QLabel(QStringLiteral("明るく"), group), 2, 2, Qt::AlignRight);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    // Enter moves on like Tab rather than closing the dialog.
    for (QPushButton *button : buttons->findChildren<QPushButton *>()) button->setAutoDefault(false);
    // Together with the loop above this leaves no default button, so Enter reaches keyPressEvent.
    ok->setDefault(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);
    connect(slider_, &QSlider::valueChanged, this, &TFrmBrightness::moved);
    moved(slider_->value());
    preview_.setBrightness(brightness);  // the value handed in, not the slider's rounding of it
    pane_->setPixmap(QPixmap::fromImage(preview_.compose()));
}

// Runs the dialog modally and reads the brightness while the dialog still exists. An empty result
// means cancelled, which callers must keep apart from a chosen value.
std::optional<double> TFrmBrightness::Ask(const QString &fileName, double brightness,
                                          const imaging::ZekImageComposer::PictureLoader &load, QWidget *parent) {
    TFrmBrightness dialog(fileName, brightness, load, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Brightness();
}

// Composes the whole preview for every position passed while dragging, so the cost of compose()
// decides how smoothly the slider moves.
void TFrmBrightness::moved(int position) {
    preview_.setBrightness(imaging::brightnessFromSliderPosition(position));
    pane_->setPixmap(QPixmap::fromImage(preview_.compose()));
}

void TFrmBrightness::keyPressEvent(QKeyEvent *event) {
    // Key_Return is the main key and Key_Enter the one on the keypad; both have to be caught.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);  // Esc cancels
}

}  // namespace qm
