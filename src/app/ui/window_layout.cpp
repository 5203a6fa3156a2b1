// The window around its view: the four bars, the view in the scroll box,
// the size fitted to the view with each mode's size rules, and the place.

#include "app/ui/main_window.h"

#include "thumbs/ui/zek_image_panel.h"
#include "view/ui/zek_image_area.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMoveEvent>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>

#include <algorithm>

namespace qm::app {
using namespace shell;

void TQuillmereViewerForm::applyBars(const TModeLayout &layout) {
    menuBar()->setVisible(layout.MenuBar);
    menuArea_->setVisible(layout.MenuArea);
    titleArea_->setVisible(layout.TitleArea);
    statusBar()->setVisible(layout.StatusBar);
    commands_.action(QStringLiteral("SetMenuBar"))->setChecked(layout.MenuBar);
    commands_.action(QStringLiteral("SetMenuArea"))->setChecked(layout.MenuArea);
    commands_.action(QStringLiteral("SetTitleArea"))->setChecked(layout.TitleArea);
    commands_.action(QStringLiteral("SetStatusBar"))->setChecked(layout.StatusBar);
}

TModeLayout *TQuillmereViewerForm::currentLayout() {
    switch (state_.mode) {
    case dmImage:
    case dmAlbumPage: return &imageLayout_;
    case dmThumbnail: return &thumbLayout_;
    case dmAlbum: return &albumLayout_;
    default: return nullptr;
    }
}

// The user's choice lasts until the mode's settings are next read; it is not stored in the settings file.
void TQuillmereViewerForm::toggleBar(bool TModeLayout::*flag) {
    TModeLayout *layout = currentLayout();
    if (!layout) return;
    layout->*flag = !(layout->*flag);
    applyBars(*layout);
    FitWindowToContent();
    if (flag == &TModeLayout::MenuBar) PlaceWindow();
}

void TQuillmereViewerForm::showInContainer(QWidget *view, bool resizable) {
    if (container_->widget() == view) return;
    // The scroll box would delete the view it held: it goes back to the window, hidden.
    if (QWidget *previous = container_->takeWidget()) {
        previous->hide();
        previous->setParent(this);
    }
    container_->setWidgetResizable(resizable);
    container_->setWidget(view);
    view->show();
}

// The window sized for its view (the picture, the folder panel beside the
// tree, or the album page), never beyond the desktop's work area.
void TQuillmereViewerForm::FitWindowToContent() {
    if (isMaximized() || currentLayout() == nullptr) return;
    const std::optional<ViewContent> content = views_.content(state_.mode);
    if (!content) return;
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    layout()->activate();  // the bars' sizes, also before the window is shown
    centralWidget()->layout()->activate();
    // The whole frame (title bar and borders, once the window manager has reported them) fits the work area.
    knownFrame_ = frameGeometry().size() - size();
    const QSize work = screen->availableGeometry().size() - knownFrame_;
    const QSize chrome = size() - container_->size();  // the viewport follows only once shown
    QSize wanted = content->size + chrome;
    // Cut to the work area's height, an unfitted picture gets a vertical scroll bar: room for it.
    if (wanted.height() > work.height() && content->scrolls)
        wanted.rwidth() += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const TModeLayout &layout = *currentLayout();
    const int minimumWidth = layout.MenuArea ? kMenuAreaMinimumWidth : 200;
    wanted = wanted.boundedTo(work).expandedTo(QSize(minimumWidth, 200));
    const QSize albumLimit(808, chrome.height() + 600);  // the album page and no more
    if (state_.mode == dmAlbum) wanted = wanted.boundedTo(albumLimit);
    // The rules the user's own resizing follows in this mode.
    clearSizeRules();
    resize(wanted);
    if (layout.SizeFixed) {
        setFixedSize(wanted);
    } else {
        setMinimumWidth(layout.MenuArea ? kMenuAreaMinimumWidth : 0);
        if (state_.mode == dmAlbum) setMaximumSize(albumLimit);
    }
    if (state_.inImageModes()) views_.imageArea()->RefreshView();
}

void TQuillmereViewerForm::clearSizeRules() {
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void TQuillmereViewerForm::PlaceWindow() {
    const bool imageModes = state_.inImageModes();
    if (!desktopCenter_ && savedPosition_ != QPoint(kNoPosition, kNoPosition) && imageModes) {
        move(savedPosition_);
        return;
    }
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect work = screen->availableGeometry();
    // Centred within the work area, also when it does not start at the screen's origin.
    move(work.left() + (work.width() - frameGeometry().width()) / 2,
         work.top() + (work.height() - frameGeometry().height()) / 2);
    if (imageModes) savedPosition_ = pos();
}

void TQuillmereViewerForm::fitMenuTitle() {
    if (!menuTitle_ || !menuArea_ || menuTitle_->pixmap().isNull()) return;
    // What the row needs without the wordmark, from the layout's own figures (geometries lag behind a resize).
    const QLayout *row = menuArea_->layout();
    const QMargins margins = row->contentsMargins();
    int used = margins.left() + margins.right();
    for (int i = 0; i < row->count(); ++i) {
        const QWidget *child = row->itemAt(i)->widget();
        if (!child || child == menuTitle_ || !child->isVisibleTo(menuArea_)) continue;
        used += child->sizeHint().expandedTo(child->minimumSize()).width() + row->spacing();
    }
    menuTitle_->setVisible(menuArea_->width() - used >= menuTitle_->width());
}

void TQuillmereViewerForm::moveEvent(QMoveEvent *event) {
    QMainWindow::moveEvent(event);
    const QSize frame = frameGeometry().size() - size();
    if (frame == knownFrame_ || !isVisible() || isMaximized()) return;
    // The frame arrived after the window was sized: size and place it again with the frame.
    knownFrame_ = frame;
    QTimer::singleShot(0, this, [this] {
        FitWindowToContent();
        const QScreen *screen = QGuiApplication::primaryScreen();
        if (!screen) return;
        const QRect work = screen->availableGeometry();
        const QRect outer = frameGeometry();
        if (work.contains(outer)) return;
        move(std::clamp(outer.left(), work.left(), std::max(work.left(), work.right() + 1 - outer.width())),
             std::clamp(outer.top(), work.top(), std::max(work.top(), work.bottom() + 1 - outer.height())));
    });
}

}  // namespace qm::app
