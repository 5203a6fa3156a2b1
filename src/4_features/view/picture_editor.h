#pragma once
// The picture being viewed and edited, with one level of undo: filters on
// the whole picture or a marked rectangle, turns, mirrors and stamped text.
// Only memory changes; files change when the caller saves.

#include "imaging/decorated_text.h"
#include "imaging/image_effect.h"

#include <QImage>
#include <QRect>
#include <QStringList>

#include <functional>
#include <utility>

namespace qm::view {

// The text to stamp, in area (screen) pixels where it says so.
struct TRecTextDrawSetting {
    int TextLeft = 0, TextTop = 0, TextWidth = 0, TextHeight = 0;
    int MarginTopBottom = 5, MarginLeftRight = 5;
    QString HorzJustify = QStringLiteral("LeftJustify");  // "CenterJustify", "RightJustify"
    QString VertJustify = QStringLiteral("TopJustify");   // "CenterJustify", "BottomJustify"
    QStringList Lines;
    imaging::TextFont TextFont;
    QString Decoration = QStringLiteral("Framing");  // "Shadow", "None"
    int32_t DecorationColor = 0xFFFFFF;
    int32_t BackColor = 0;
    bool UseBackColor = true;
    bool BackAlpha = true;
    int BackAlphaValue = 50;  // percent
};

class PictureEditor {
public:
    // A newly loaded picture: it is also the source of angle turns; undo is emptied.
    void load(const QImage &picture);

    const QImage &picture() const { return picture_; }
    const QImage &loaded() const { return loaded_; }
    bool canRollback() const { return !rollback_.isNull() && rollback_.width() > 0; }
    // Back to the picture before the last edit, once.
    void rollback();
    // The picture differs from its file: edited since it was loaded or saved (an undo counts back).
    bool modified() const { return modified_; }
    // The picture was written over its file.
    void markSaved();

    using Filter = std::function<void(imaging::TZekImageEffect &)>;
    // Runs a filter on the picture, or on the marked rectangle (area
    // coordinates at `zoom` percent) when it is not empty.
    void applyFilter(const Filter &filter, const QRect &marked = {}, int zoom = 100);
    void mirror();
    void flip();
    void rotateRight();
    void rotateLeft();
    // Adds a positive angle to the rotation total and shows the loaded
    // picture turned by it (black corners); otherwise nothing changes
    // visibly. Undo is offered either way.
    void rotateAngle(int degrees);
    int rotationTotal() const { return rotationTotal_; }
    // Stamps the text box onto the picture.
    void stampText(const TRecTextDrawSetting &setting, int zoom);

private:
    void remember() {
        rollback_ = picture_.copy();
        rollbackModified_ = std::exchange(modified_, true);
    }

    QImage picture_, loaded_, rollback_;
    int rotationTotal_ = 0;
    bool modified_ = false;
    bool rollbackModified_ = false;  // whether the picture undo gives back differs from the file
};

// Where each line of a stamped text starts inside its box (before the
// one-pixel offset the drawing adds).
struct StampLayout {
    int firstLineY = 0;
    QList<int> lineX;
};
StampLayout LayoutStampedText(const TRecTextDrawSetting &setting, QSize box, const QList<int> &lineWidths,
                              int totalHeight);

}  // namespace qm::view
