#include "app/ui/window_layout.h"

#include "app/ui/command_table.h"
#include "app/ui/mode_views.h"
#include "app/ui/viewer_context.h"
#include "app/ui/window_state.h"
#include "controls/ui/zek_image_button.h"
#include "view/ui/zek_image_area.h"

#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace qm::app {
using namespace shell;

WindowLayout::WindowLayout(QMainWindow &window, const ViewerContext &context, const WindowState &state,
                           ModeViews &views, CommandTable &commands, QWidget *pageNumberBox)
    : window_(window),
      context_(context),
      state_(state),
      views_(views),
      commands_(commands),
      titleArea_(&window, context, state, views, commands) {
    auto *central = new QWidget(&window);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    buildMenuArea(central, pageNumberBox);
    column->addWidget(menuArea_);
    column->addWidget(titleArea_.widget());
    container_ = new QScrollArea(central);
    container_->setFrameShape(QFrame::NoFrame);
    container_->setFocusPolicy(Qt::NoFocus);  // the window handles the arrow keys
    column->addWidget(container_, 1);
    window.setCentralWidget(central);
}

void WindowLayout::buildMenuArea(QWidget *parent, QWidget *pageNumberBox) {
    menuArea_ = new QWidget(parent);
    menuArea_->setObjectName(QStringLiteral("pnlMenu"));
    menuArea_->setFixedHeight(33);
    auto *row = new QHBoxLayout(menuArea_);
    row->setContentsMargins(2, 1, 2, 1);
    row->setSpacing(1);
    for (controls::TZekImageButton *button : commands_.buttons(ButtonPlace::MenuArea)) {
        // The page-number box sits between the page buttons and the rest.
        if (button->objectName() == QLatin1String("btnPrev")) row->addWidget(pageNumberBox);
        row->addWidget(button);
    }
    // The title area's buttons show with the folder and album modes.
    for (const ButtonPlace place : {ButtonPlace::FolderTitle, ButtonPlace::AlbumTitle})
        for (controls::TZekImageButton *button : commands_.buttons(place)) button->hide();
    row->addStretch(1);
    menuTitle_ = new QLabel(menuArea_);
    menuTitle_->setObjectName(QStringLiteral("imgMenuSubTitle"));
    row->addWidget(menuTitle_);
}

void WindowLayout::applyTheme() {
    const ThemeLook &look = context_.look;
    if (!look.menuBackground.isNull()) {  // the theme's background, tiled
        QPalette palette = menuArea_->palette();
        palette.setBrush(QPalette::Window, QBrush(QPixmap::fromImage(look.menuBackground)));
        menuArea_->setPalette(palette);
        menuArea_->setAutoFillBackground(true);
    }
    titleArea_.applyLook();  // a theme applied again after the settings dialog
    if (!look.menuTitle.isNull()) {
        menuTitle_->setPixmap(QPixmap::fromImage(look.menuTitle));
        menuTitle_->setFixedSize(look.menuTitle.size());  // never cut: left out instead (fitMenuTitle)
    }
}

TModeLayout *WindowLayout::recordOf(TDisplayMode mode) {
    switch (mode) {
        case dmImage:
        case dmAlbumPage:
            return &imageLayout_;
        case dmThumbnail:
            return &thumbLayout_;
        case dmExplorer:
            return &explorerLayout_;
        case dmAlbum:
            return &albumLayout_;
        default:
            return nullptr;
    }
}

void WindowLayout::setRecord(TDisplayMode mode, const TModeLayout &record) {
    if (TModeLayout *layout = recordOf(mode)) *layout = record;
}

void WindowLayout::applyBars() {
    const TModeLayout *layout = recordOf(state_.mode);
    if (!layout) return;
    window_.menuBar()->setVisible(layout->MenuBar);
    menuArea_->setVisible(layout->MenuArea);
    titleArea_.widget()->setVisible(layout->TitleArea);
    window_.statusBar()->setVisible(layout->StatusBar);
    commands_.action(QStringLiteral("SetMenuBar"))->setChecked(layout->MenuBar);
    commands_.action(QStringLiteral("SetMenuArea"))->setChecked(layout->MenuArea);
    commands_.action(QStringLiteral("SetTitleArea"))->setChecked(layout->TitleArea);
    commands_.action(QStringLiteral("SetStatusBar"))->setChecked(layout->StatusBar);
}

void WindowLayout::toggleBar(bool TModeLayout::*flag) {
    TModeLayout *layout = recordOf(state_.mode);
    if (!layout) return;
    layout->*flag = !(layout->*flag);
    applyBars();
    FitWindowToContent();
    if (flag == &TModeLayout::MenuBar) PlaceWindow();
}

void WindowLayout::showInContainer(QWidget *view, bool resizable) {
    if (container_->widget() == view) return;
    releaseView();
    container_->setWidgetResizable(resizable);
    container_->setWidget(view);
    view->show();
}

// The scroll box would delete the view it held: it goes back to the window, hidden.
void WindowLayout::releaseView() {
    if (QWidget *previous = container_->takeWidget()) {
        previous->hide();
        previous->setParent(&window_);
    }
}

void WindowLayout::setViewBackground(const QColor &colour) {
    QPalette palette = container_->palette();
    palette.setColor(QPalette::Window, colour);
    container_->setPalette(palette);
    container_->setAutoFillBackground(true);
}

void WindowLayout::setMaximiseButton(bool shown) {
    // Without CustomizeWindowHint the platform adds every button of its own accord.
    constexpr Qt::WindowFlags kButtons = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                         Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                                         Qt::WindowCloseButtonHint;
    Qt::WindowFlags flags = (window_.windowFlags() & ~kButtons) | (kButtons & ~Qt::WindowMaximizeButtonHint);
    if (shown) flags |= Qt::WindowMaximizeButtonHint;
    if (flags == window_.windowFlags()) return;
    const bool visible = window_.isVisible();
    window_.setWindowFlags(flags);
    if (visible) window_.show();  // new flags hide a shown window
}

void WindowLayout::scrollBy(int pixels) {
    QScrollBar *bar = container_->verticalScrollBar();
    bar->setValue(bar->value() + pixels);
}

void WindowLayout::scrollToTop() {
    container_->verticalScrollBar()->setValue(0);
}

// The picture, the folder panel beside the tree, or the album page, with each mode's size rules.
void WindowLayout::pictureShown() {
    if (!std::exchange(fitPending_, false)) return;
    FitWindowToContent();
    PlaceWindow();
}

void WindowLayout::FitWindowToContent() {
    const TModeLayout *layout = recordOf(state_.mode);
    if (window_.isMaximized() || !layout) return;
    const std::optional<ViewContent> content = views_.content(state_.mode);
    if (!content) return;
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    window_.layout()->activate();  // the bars' sizes, also before the window is shown
    window_.centralWidget()->layout()->activate();
    // The whole frame (title bar and borders, once the window manager has reported them) fits the work area.
    knownFrame_ = window_.frameGeometry().size() - window_.size();
    const QSize work = screen->availableGeometry().size() - knownFrame_;
    const QSize chrome = window_.size() - container_->size();  // the viewport follows only once shown
    QSize wanted = content->size + chrome;
    // Cut to the work area's height, an unfitted picture gets a vertical scroll bar: room for it.
    if (wanted.height() > work.height() && content->scrolls)
        wanted.rwidth() += window_.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &window_);
    const int minimumWidth = layout->MenuArea ? kMenuAreaMinimumWidth : 200;
    wanted = wanted.boundedTo(work).expandedTo(QSize(minimumWidth, 200));
    const QSize albumLimit(808, chrome.height() + 600);  // the album page and no more
    if (state_.mode == dmAlbum) wanted = wanted.boundedTo(albumLimit);
    // The rules the user's own resizing follows in this mode.
    clearSizeRules();
    window_.resize(wanted);
    if (layout->SizeFixed) {
        window_.setFixedSize(wanted);
    } else {
        window_.setMinimumWidth(layout->MenuArea ? kMenuAreaMinimumWidth : 0);
        if (state_.mode == dmAlbum) window_.setMaximumSize(albumLimit);
    }
    if (state_.inImageModes()) views_.imageArea()->RefreshView();
}

void WindowLayout::clearSizeRules() {
    window_.setMinimumSize(0, 0);
    window_.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void WindowLayout::PlaceWindow() {
    const bool imageModes = state_.inImageModes();
    if (!desktopCenter_ && savedPosition_ != QPoint(kNoPosition, kNoPosition) && imageModes) {
        window_.move(savedPosition_);
        return;
    }
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect work = screen->availableGeometry();
    // Centred within the work area, also when it does not start at the screen's origin.
    window_.move(work.left() + (work.width() - window_.frameGeometry().width()) / 2,
                 work.top() + (work.height() - window_.frameGeometry().height()) / 2);
    if (imageModes) savedPosition_ = window_.pos();
}

void WindowLayout::savePosition() {
    savedPosition_ = window_.pos();
}

void WindowLayout::fitMenuTitle() {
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

void WindowLayout::frameMoved() {
    const QSize frame = window_.frameGeometry().size() - window_.size();
    if (frame == knownFrame_ || !window_.isVisible() || window_.isMaximized()) return;
    // The frame arrived after the window was sized: size and place it again with the frame.
    knownFrame_ = frame;
    QTimer::singleShot(0, &window_, [this] {
        FitWindowToContent();
        const QScreen *screen = QGuiApplication::primaryScreen();
        if (!screen) return;
        const QRect work = screen->availableGeometry();
        const QRect outer = window_.frameGeometry();
        if (work.contains(outer)) return;
        window_.move(std::clamp(outer.left(), work.left(), std::max(work.left(), work.right() + 1 - outer.width())),
                     std::clamp(outer.top(), work.top(), std::max(work.top(), work.bottom() + 1 - outer.height())));
    });
}

}  // namespace qm::app
