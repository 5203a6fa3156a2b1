/*
 * Carries out the commands on the shown picture. Zoom and fit act on the image area directly and
 * then bring the caption up to date; filters, turns, flips and text go through the area's picture
 * editor and end in afterEdit, which shows the result, sets the undo command and rewrites the
 * status bar. The views make the image area only when a mode first needs it, so without one the
 * edits do nothing.
 */
#include "app/ui/picture_commands.h"

#include "app/ui/command_table.h"
#include "app/ui/message_boxes.h"
#include "app/ui/mode_views.h"
#include "app/ui/status_texts.h"
#include "app/ui/viewer_context.h"
#include "app/ui/window_layout.h"
#include "app/ui/window_state.h"
#include "dialogs/ui/angle_dialog.h"
#include "dialogs/ui/filter_settings_dialog.h"
#include "dialogs/ui/text_dialog.h"
#include "view/effect_filters.h"
#include "view/ui/zek_image_area.h"
#include "view/view_geometry.h"

#include <QAction>
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>

namespace qm::app {

PictureCommands::PictureCommands(QWidget &window, ViewerContext &context, const WindowState &state, ModeViews &views,
                                 WindowLayout &layout, StatusTexts &texts, CommandTable &commands)
    : window_(window),
      context_(context),
      state_(state),
      views_(views),
      layout_(layout),
      texts_(texts),
      commands_(commands) {}

bool PictureCommands::showsPicture() const {
    // Both halves matter: the area may not have been made yet, and once made it stays alive,
    // hidden, while other modes are shown.
    return views_.imageArea() && state_.inImageModes();
}

// `step` turns the current zoom into the next one. The old size has to be taken before setZoom, as
// the scroll correction below needs the difference.
void PictureCommands::zoomBy(int (*step)(int)) {
    if (!showsPicture()) return;
    view::TZekImageArea &area = *views_.imageArea();
    const QSize before = area.size();
    const int zoom = step(area.Zoom());
    if (zoom == area.Zoom()) return;
    area.setZoom(zoom);
    texts_.UpdateTitle();
    // The middle of the view stays in place.
    const QSize change = area.size() - before;
    QScrollArea *box = layout_.container();
    // Half of the growth goes to each side: a view growing from 800 to 1000 pixels wide scrolls
    // 100 further right. Zooming out gives a negative change and scrolls back.
    box->horizontalScrollBar()->setValue(box->horizontalScrollBar()->value() + change.width() / 2);
    box->verticalScrollBar()->setValue(box->verticalScrollBar()->value() + change.height() / 2);
}

void PictureCommands::zoomIn() {
    zoomBy(view::ZoomIn);
}
void PictureCommands::zoomOut() {
    zoomBy(view::ZoomOut);
}

void PictureCommands::orgSize() {
    if (showsPicture()) {
        views_.imageArea()->setViewMode(view::avmNomal);
        views_.imageArea()->RefreshView();
    }
    texts_.UpdateTitle();
}

void PictureCommands::fitWindow() {
    if (showsPicture()) {
        views_.imageArea()->setViewMode(view::avmFitWindow);
        views_.imageArea()->RefreshView();
    }
    texts_.UpdateTitle();
}

// Needs an existing image area, which the callers test first. It runs after the editor's work,
// because undo is enabled from what the area can roll back at that moment.
void PictureCommands::afterEdit() {
    views_.imageArea()->pictureChanged();
    commands_.action(QStringLiteral("ProcRollBack"))->setEnabled(views_.imageArea()->CanImageRollback());
    texts_.UpdateStatusBar();
}

void PictureCommands::runFilter(view::EffectFilter kind) {
    view::TZekImageArea *area = views_.imageArea();
    if (!area) return;
    const EffectSettings values = context_.config.readEffect();  // read at every filter command
    const view::PictureEditor::Filter filter = view::MakeFilter(kind, view::StoredValue(values, kind));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    area->editor().applyFilter(filter, area->SelectRectInPixels(), area->Zoom());
    afterEdit();
    QApplication::restoreOverrideCursor();
}

void PictureCommands::filterSettings() {
    view::TZekImageArea *area = views_.imageArea();
    // Without an image area the dialog still opens, with an empty image, since the values can be
    // edited without a picture.
    dialogs::TFrmImageFilterSetting dialog(area ? area->ImageBitmap() : QImage(), context_.config.readEffect(),
                                           &window_);
    if (dialog.exec() != QDialog::Accepted) return;
    // No filter runs here: the saved values take effect at the next runFilter, which reads them
    // again.
    if (!context_.config.SaveEffect(dialog.values())) ReportSettingsNotSaved(&window_, context_.config);
}

// Undo, turns and flips share this one check and ending. Undo too passes through afterEdit, which
// disables the command once nothing is left to roll back.
void PictureCommands::editPicture(void (view::PictureEditor::*operation)()) {
    if (!views_.imageArea()) return;
    (views_.imageArea()->editor().*operation)();
    afterEdit();
}

void PictureCommands::rollback() {
    editPicture(&view::PictureEditor::rollback);
}
void PictureCommands::rotateLeft() {
    editPicture(&view::PictureEditor::rotateLeft);
}
void PictureCommands::rotateRight() {
    editPicture(&view::PictureEditor::rotateRight);
}
void PictureCommands::mirror() {
    editPicture(&view::PictureEditor::mirror);
}
void PictureCommands::flip() {
    editPicture(&view::PictureEditor::flip);
}

void PictureCommands::customRotate() {
    if (!views_.imageArea()) return;
    dialogs::TFrmCustomRotate dialog(&window_);
    if (dialog.exec() != QDialog::Accepted) return;
    // The editor keeps the one running total; a non-number counts as 0.
    views_.imageArea()->editor().rotateAngle(dialog.angle());
    afterEdit();
}

void PictureCommands::drawText() {
    view::TZekImageArea *area = views_.imageArea();
    if (!area || area->ImageBitmap().isNull()) return;
    dialogs::TFrmDrawText dialog(area->SelectRectInPixels(), area->ShownSize(), &window_);
    if (dialog.exec() != QDialog::Accepted) return;
    area->editor().stampText(dialog.setting(), area->Zoom());
    afterEdit();
}

// Only what a drag does and the cursor: a marked rectangle stays marked and shown, so what the
// filters and the text act on is always what the user sees.
void PictureCommands::setRectMode(bool on) {
    view::TZekImageArea *area = views_.imageArea();
    if (!area) return;
    area->setDragMode(on ? view::admRect : view::admScroll);
    area->setDefaultCursor(on ? Qt::CrossCursor : Qt::ArrowCursor);
}

}  // namespace qm::app
