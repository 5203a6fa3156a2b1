// The thumbnail panel under the mouse: hover effects, hints, clicks.

#include "thumbs/ui/zek_image_panel.h"

#include "thumbs/thumb_hint.h"

#include <QMetaMethod>
#include <QMouseEvent>

namespace qm {

// Searches the current page only and returns the first match. startPass resets ImageArea to an
// empty rectangle for the whole page, so a cell becomes hittable once the pass has placed it. The
// result still belongs to items_.
TZekThumbItem *TZekImagePanel::cellAt(const QPoint &point) const {
    for (int i = pager_.TopIndex; i <= pager_.pageLast(); ++i)
        if (TZekThumbItem::strictlyContains(items_.Items(i)->ImageArea, point)) return items_.Items(i);
    return nullptr;
}

// Only cells in esHover change, so one already leaving is not started again. A null `except`
// spares none; otherwise cells are compared by file name, not by address.
void TZekImagePanel::leaveHoveredCells(const TZekThumbItem *except) {
    for (int i = pager_.TopIndex; i <= pager_.pageLast(); ++i) {
        TZekThumbItem *item = items_.Items(i);
        if (item->effectState() == esHover && (!except || item->FileName != except->FileName))
            item->SetEffectState(esLeave);
    }
}

// The hand promises a double-click: over the cover text and the captions only when one is handled.
bool TZekImagePanel::coverTextClickable() const {
    return isSignalConnected(QMetaMethod::fromSignal(&TZekImagePanel::CoverTextDblClick));
}
bool TZekImagePanel::captionsClickable() const {
    return isSignalConnected(QMetaMethod::fromSignal(&TZekImagePanel::CommentDblClick));
}

void TZekImagePanel::mouseMoveEvent(QMouseEvent *event) {
    // The cover page has no cells to hover, so only its text is tested before returning.
    if (viewMode_ == vmAlbum && pager_.onCoverPage()) {
        const bool overText = coverTextArea_.contains(event->position().toPoint());
        setCursor(overText && coverTextClickable() ? Qt::PointingHandCursor : Qt::ArrowCursor);
        return;
    }
    const QPoint point = event->position().toPoint();
    TZekThumbItem *item = cellAt(point);
    bool inCaption = false;
    // Captions lie outside the picture areas cellAt tests, so they need their own scan.
    // ThumbGetComment is emitted on every move inside a caption, not just on entry.
    for (int i = pager_.TopIndex; i <= pager_.pageLast(); ++i)
        if (TZekThumbItem::strictlyContains(items_.Items(i)->CaptionArea, point)) {
            inCaption = true;
            emit ThumbGetComment(items_.Items(i));
            break;
        }
    if (item) {
        // Built at the first hover and kept; a pass that loads the cell again clears it, so the
        // next hover describes the new data.
        if (item->HintText.isEmpty())
            item->HintText =
                viewMode_ == vmAlbum ? AlbumCellHint(*item, album_->AlbumInfo.AlbumName) : FolderCellHint(*item);
        setToolTip(item->HintText);
        setCursor(Qt::PointingHandCursor);
        // Moves keep arriving while the mouse stays in one cell; the effect is set on entry only.
        if (item->effectState() != esHover) item->SetEffectState(esHover);
        leaveHoveredCells(item);
    } else {
        leaveHoveredCells(nullptr);
        setCursor(inCaption && captionsClickable() ? Qt::PointingHandCursor : Qt::ArrowCursor);
        setToolTip(QString());
    }
}

// No more move events come once the mouse is outside, so the last hovered cell is released here.
void TZekImagePanel::leaveEvent(QEvent *) {
    leaveHoveredCells(nullptr);
    setCursor(Qt::ArrowCursor);
}

void TZekImagePanel::mousePressEvent(QMouseEvent *event) {
    // The base class ignores the event, which lets the parent widget receive it.
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    if (TZekThumbItem *item = cellAt(event->position().toPoint())) emit ThumbClick(item);
}

// Qt delivers the first press separately, so ThumbClick has already been emitted for the cell when
// ThumbDblClick follows.
void TZekImagePanel::mouseDoubleClickEvent(QMouseEvent *event) {
    const QPoint point = event->position().toPoint();
    if (viewMode_ == vmAlbum && pager_.onCoverPage()) {
        if (TZekThumbItem::strictlyContains(coverTextArea_, point)) emit CoverTextDblClick();
        return;
    }
    if (TZekThumbItem *item = cellAt(point)) emit ThumbDblClick(item);
    for (int i = pager_.TopIndex; i <= pager_.pageLast(); ++i)
        if (TZekThumbItem::strictlyContains(items_.Items(i)->CaptionArea, point)) emit CommentDblClick(items_.Items(i));
}

}  // namespace qm
