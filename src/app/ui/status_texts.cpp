/*
 * Writes the caption, the status-bar panels and the page-number box from the window state and the
 * view of the current mode. Nothing is remembered between calls: each update asks the views
 * afresh, so it has to be called after the mode, target, zoom or page has changed. A view that has
 * not been made yet is passed over.
 */
#include "app/ui/status_texts.h"

#include "app/shell/window_texts.h"
#include "app/ui/mode_views.h"
#include "app/ui/window_state.h"
#include "base/common_helpers.h"
#include "explorer/explorer_entries.h"
#include "explorer/ui/exp_area_frame.h"
#include "explorer/ui/exp_img_panel.h"
#include "thumbs/ui/zek_image_panel.h"
#include "view/ui/zek_image_area.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QStatusBar>

#include <algorithm>

namespace qm::app {
using namespace shell;

namespace {
constexpr int kPanelWidths[2] = {150, 120};  // the last panel takes the rest
}  // namespace

StatusTexts::StatusTexts(QMainWindow &window, const WindowState &state, const ModeViews &views)
    : window_(window), state_(state), views_(views) {
    // The third panel gets stretch 1 and so takes the spare width; the first two get 0 and a
    // minimum width instead.
    for (size_t i = 0; i < panels_.size(); ++i) {
        panels_[i] = new QLabel(&window);
        window.statusBar()->addWidget(panels_[i], i == 2 ? 1 : 0);
        if (i < 2) panels_[i]->setMinimumWidth(kPanelWidths[i]);  // widened to their text by UpdateStatusBar
    }
    pageNo_ = new QLineEdit(&window);
    pageNo_->setObjectName(QStringLiteral("edtPageNo"));
    pageNo_->setReadOnly(true);
    // Without focus the box cannot take the keyboard away from the view.
    pageNo_->setFocusPolicy(Qt::NoFocus);
    pageNo_->setFixedWidth(70);
    pageNo_->setAlignment(Qt::AlignCenter);
}

QString StatusTexts::statusText(int panel) const {
    return panels_[size_t(panel)]->text();
}

QWidget *StatusTexts::pageNumberBox() const {
    return pageNo_;
}

QString StatusTexts::pageNumberText() const {
    return pageNo_->text();
}

void StatusTexts::UpdateTitle() {
    view::TZekImageArea *area = views_.imageArea();
    const int zoom = area && state_.inImageModes() ? area->Zoom() : 100;
    // On an album page the target is the album itself, so the caption takes the file name of the
    // picture shown.
    const QString path = state_.mode == dmAlbumPage && area ? area->FileName() : state_.target;
    window_.setWindowTitle(TitleFor(state_.mode, path, zoom).caption);
    // Qt can append the display name to window titles; an empty one leaves the caption as set
    // above.
    QGuiApplication::setApplicationDisplayName(QString());
}

void StatusTexts::UpdateStatusBar() {
    QSize shown;
    int64_t bytes = 0;
    int count = 0;
    view::TZekImageArea *area = views_.imageArea();
    if (state_.inImageModes() && area) {
        shown = area->ShownSize();  // in the screen's pixels, as the zoom counts them
        // The target's size would be the album file's here, so an album page reports its picture's
        // own size.
        bytes = state_.mode == dmAlbumPage ? area->ImageInfo().FileSize : GetFileSizeOf(state_.target);
    } else if (TZekImagePanel *panel = views_.panelOf(state_.mode)) {
        shown = panel->size();
        count = panel->Items().Count();
        bytes = GetFileSizeOf(state_.target);
    } else if (state_.mode == dmExplorer && views_.explorerFrame()) {
        // The explorer mode passes no file size: bytes stays 0.
        shown = views_.explorerFrame()->size();
        count = views_.explorerFrame()->list().ItemCount();
    }
    const auto texts = StatusPanels(state_.mode, shown, count, bytes, state_.target);
    for (size_t i = 0; i < panels_.size(); ++i) {
        panels_[i]->setText(texts[i]);
        // The first two panels keep their widths, or more: their text is never cut.
        if (i < 2) panels_[i]->setMinimumWidth(std::max(kPanelWidths[i], panels_[i]->sizeHint().width()));
    }
}

void StatusTexts::UpdatePageNumber() {
    view::TZekImageArea *area = views_.imageArea();
    if (state_.inImageModes() && area) {
        // The index counts from 0 and the box from 1: index 4 of 12 pictures reads "5/12".
        pageNo_->setText(QStringLiteral("%1/%2").arg(area->ImageIndex() + 1).arg(area->MaxPageNo()));
    } else if (TZekImagePanel *panel = views_.panelOf(state_.mode)) {
        const int count = panel->PageCount();  // first: in folder mode it also sets the page number
        pageNo_->setText(QStringLiteral("%1/%2").arg(panel->PageNo()).arg(count));
    } else if (state_.mode == dmExplorer && views_.explorerFrame()) {
        const explorer_ui::TZekExpImgPanel &list = views_.explorerFrame()->list();
        pageNo_->setText(explorer::ExplorerPageText(list.currentItemIndex(), list.ItemCount()));
    } else {
        pageNo_->clear();
    }
}

}  // namespace qm::app
