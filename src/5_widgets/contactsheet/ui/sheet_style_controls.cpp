/*
 * Two small widgets that pair a button with a display of the current choice. In both, the button
 * opens Qt's standard dialog starting from the stored value, and an accepted choice goes through
 * the setter, which stores it and refreshes the display together. Cancelling leaves both
 * untouched. No change signal is sent; the owner reads color() or font() when it needs the value.
 */
#include "contactsheet/ui/sheet_style_controls.h"

#include "imaging/pixels/bitmap.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace qm {

ColorChooser::ColorChooser(const QString &caption, int32_t color, QWidget *parent)
    : QWidget(parent), swatch_(new QLabel(this)), button_(new QPushButton(QStringLiteral("選択"), this)) {
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(caption, this));
    swatch_->setFixedSize(48, 20);
    swatch_->setFrameShape(QFrame::Box);
    // A label does not paint its palette's Window colour by default; without this the swatch would
    // stay blank.
    swatch_->setAutoFillBackground(true);
    layout->addWidget(swatch_);
    layout->addWidget(button_);
    layout->addStretch();
    connect(button_, &QPushButton::clicked, this, &ColorChooser::choose);
    // Comes last because it paints the swatch, which must exist by then.
    setColor(color);
}

void ColorChooser::setColor(int32_t color) {
    color_ = color;
    QPalette palette = swatch_->palette();
    // The stored value has red in its lowest byte, so 0x000000FF is pure red; the conversion puts
    // the channels in QColor's order.
    palette.setColor(QPalette::Window, imaging::colorFromTColor(color));
    swatch_->setPalette(palette);
}

void ColorChooser::choose() {
    const QColor chosen = QColorDialog::getColor(imaging::colorFromTColor(color_), this);
    // Qt returns an invalid colour when the dialog is cancelled.
    if (chosen.isValid()) setColor(imaging::tcolorFromColor(chosen));
}

FontChooser::FontChooser(QWidget *parent)
    : QWidget(parent), shown_(new QLabel(this)), button_(new QPushButton(QStringLiteral("フォントの設定"), this)) {
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(button_);
    shown_->setFrameShape(QFrame::Panel);
    shown_->setFrameShadow(QFrame::Sunken);
    layout->addWidget(shown_, 1);
    connect(button_, &QPushButton::clicked, this, &FontChooser::choose);
    // Passes the member to its own setter, just to show the initial font's text.
    setFont(font_);
}

// Hides QWidget::setFont, which is not virtual: a call through a QWidget pointer changes the
// widget's own font, not the choice.
void FontChooser::setFont(const imaging::TextFont &font) {
    font_ = font;
    shown_->setText(fontText());
}

QString FontChooser::fontText() const {
    return font_.name + QStringLiteral("  Size: ") + QString::number(font_.size) + QStringLiteral("pt");
}

void FontChooser::choose() {
    // The stored name stays as the user chose it; drawing maps it to an installed font.
    QFont start = imaging::toQFont(font_);
    start.setPointSize(font_.size);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, start, this);
    if (!ok) return;
    // Starting from a copy keeps any member that is not overwritten below.
    imaging::TextFont font = font_;
    font.name = chosen.family();
    // pointSize() is -1 for a font sized in pixels; the former size is kept then.
    font.size = chosen.pointSize() > 0 ? chosen.pointSize() : font_.size;
    font.bold = chosen.bold();
    font.italic = chosen.italic();
    font.underline = chosen.underline();
    font.strikeOut = chosen.strikeOut();
    setFont(font);
}

}  // namespace qm
