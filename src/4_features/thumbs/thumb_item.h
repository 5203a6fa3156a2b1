#pragma once
// One cell of a thumbnail page: its file, its place on the page, its small
// picture and the bitmap actually drawn, with a hover effect that animates
// on a timer (a veil of the background lifting, the picture brightening,
// or a mosaic dissolving) and animates back when the mouse leaves.

#include "layout/layout_records.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <vector>

namespace qm {

// Where cells draw their animation frames: the panel's window.
class ThumbCanvas {
public:
    virtual ~ThumbCanvas() = default;
    virtual void drawCell(const QPoint &at, const QImage &cell) = 0;
};

enum TZekEffectState : uint8_t { esRest = 0, esHover = 1, esLeave = 2, esRaw = 3 };

class TZekThumbItem {
public:
    TZekThumbItem();
    ~TZekThumbItem();
    TZekThumbItem(const TZekThumbItem &) = delete;
    TZekThumbItem &operator=(const TZekThumbItem &) = delete;

    QImage CellBitmap;  // what is drawn on the page
    QImage Picture;     // the thumbnail as read, never re-encoded
    QImage BackImage;   // the panel's composed background (shared, not changed)
    bool Loaded = false;
    uint32_t FileAttr = 0;
    int32_t FileSize = 0;
    QString FileDate;  // "YYYY/MM/DD"
    QString FileName;
    QRect ImageArea;  // left, top inclusive; right, bottom exclusive (see imageAreaContains)
    int32_t BackColor = 0xFFFFFF;
    int32_t CellHeight = 0;  // window units
    int32_t CellWidth = 0;
    // The screen's device pixels per window unit: a folder cell is made in device pixels and carries
    // the ratio, so it is drawn pixel for pixel (its picture read for that size).
    double DevicePixelRatio = 1.0;
    TZekEffectKind EffectKind = zekAlpha;
    ThumbCanvas *EffectCanvas = nullptr;  // not owned
    QString Comment;
    int32_t ItemIndex = 0;
    QString DisplayName;
    int64_t AlbumPosition = 0;
    QString HintText;
    int32_t OrgWidth = 0;
    int32_t OrgHeight = 0;
    uint8_t PixelFormat = 0;
    bool FitToPicture = false;
    QRect CaptionArea;

    int32_t baseValue() const { return baseValue_; }
    void setBaseValue(int32_t value);  // also the current value
    int32_t currentValue() const { return currentValue_; }
    TZekEffectState effectState() const { return effectState_; }
    void SetEffectState(TZekEffectState state);
    bool animating() const { return timer_ && timer_->isActive(); }
    int timerInterval() const;

    void Compose();
    void SetPictureFromBitmap(const QImage &bitmap);
    void RenderEffect(int32_t value);
    void Unload();
    // One tick of the hover animation (the timer calls it).
    void AnimationStep();

    // Image areas exclude their edges: a point on the border hits no cell.
    static bool strictlyContains(const QRect &area, const QPoint &point);

private:
    void show(int32_t value);
    void drawOnCanvas();
    void startTimer(int interval);
    void stopTimer();

    int32_t baseValue_ = 0;
    int32_t currentValue_ = 0;
    TZekEffectState effectState_ = esRest;
    std::unique_ptr<QTimer> timer_;  // the animation's; made on first use
};

// The owning list of one panel's cells.
class TZekThumbItems {
public:
    int Add(std::unique_ptr<TZekThumbItem> item);
    TZekThumbItem *Items(int index) const { return items_[size_t(index)].get(); }
    int Count() const { return int(items_.size()); }
    void Clear() { items_.clear(); }

private:
    std::vector<std::unique_ptr<TZekThumbItem>> items_;
};

// Each channel of `over` laid on `under` with weight a out of 256; both
// taken as 32 bits, the result 32-bit and the size of `under`. Weights
// outside 0 … 256 are held at the nearest end.
QImage BlendOver(const QImage &under, const QImage &over, int a);

}  // namespace qm
