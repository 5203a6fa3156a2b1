#pragma once
// The contact sheet dialog's small choosers: a colour box with its "選択"
// button (the colour dialog), and "フォントの設定" with the box showing the
// font's name and size (the font dialog).

#include "imaging/decorated_text.h"

#include <QWidget>

#include <cstdint>

class QLabel;
class QPushButton;

namespace qm {

class ColorChooser : public QWidget {
    Q_OBJECT
public:
    ColorChooser(const QString &caption, int32_t color, QWidget *parent = nullptr);
    int32_t color() const { return color_; }  // packed 0x00BBGGRR
    void setColor(int32_t color);
    QPushButton *button() const { return button_; }

private:
    void choose();

    int32_t color_ = 0;
    QLabel *swatch_ = nullptr;
    QPushButton *button_ = nullptr;
};

class FontChooser : public QWidget {
    Q_OBJECT
public:
    explicit FontChooser(QWidget *parent = nullptr);
    const imaging::TextFont &font() const { return font_; }
    void setFont(const imaging::TextFont &font);
    // The font name, "  Size: ", the size and "pt".
    QString fontText() const;
    QPushButton *button() const { return button_; }

private:
    void choose();

    imaging::TextFont font_;
    QLabel *shown_ = nullptr;
    QPushButton *button_ = nullptr;
};

}  // namespace qm
