#pragma once
// The window around its view, top to bottom: the menu bar, the menu button
// area, the title area, the scroll box holding the mode's view, and the
// status bar. It shows the bars each mode's record asks for, sizes the window
// to the view by the mode's rules and places it.

#include "app/shell/display_modes.h"
#include "app/ui/title_area.h"
#include "settings/config_groups.h"

#include <QPoint>
#include <QSize>

class QColor;
class QLabel;
class QMainWindow;
class QScrollArea;
class QWidget;

namespace qm::app {

class CommandTable;
class ModeViews;
struct ViewerContext;
struct WindowState;

class WindowLayout {
public:
    // `pageNumberBox` goes between the page buttons and the rest of the menu area.
    WindowLayout(QMainWindow &window, const ViewerContext &context, const WindowState &state, ModeViews &views,
                 CommandTable &commands, QWidget *pageNumberBox);

    QScrollArea *container() const { return container_; }
    TitleArea &titleArea() { return titleArea_; }

    // The bar record of `mode`: the image record serves the album page mode too.
    TModeLayout *recordOf(shell::TDisplayMode mode);
    void setRecord(shell::TDisplayMode mode, const TModeLayout &record);
    // Shows the current mode's bars and checks their commands.
    void applyBars();
    // A bar command from the user: the flag inverted, applied, the window refitted. The choice
    // lasts until the mode's settings are next read; it is not stored in the settings file.
    void toggleBar(bool TModeLayout::*flag);
    void SetupTitleArea() { titleArea_.SetupTitleArea(); }

    // The scroll box shows `view`; the view it held goes back to the window, hidden.
    void showInContainer(QWidget *view, bool resizable);
    void releaseView();
    void setViewBackground(const QColor &colour);
    // The title bar's buttons: the system menu and minimise, and maximise when `shown`.
    void setMaximiseButton(bool shown);
    // The view's vertical scroll position moves by `pixels`; the scroll bar clamps it.
    void scrollBy(int pixels);
    void scrollToTop();

    // The window sized for its view, never beyond the desktop's work area.
    void FitWindowToContent();
    // Pictures arrive from the loading threads: the window fits the next one
    // the image area shows (a page move, a new file) and is placed again.
    void fitToNextPicture() { fitPending_ = true; }
    void pictureShown();
    void clearSizeRules();
    // The saved position in the image modes (unless the settings say "desktop_center"), else the
    // work area's centre, which the image modes then save.
    void PlaceWindow();
    void setCentredOnDesktop(bool centred) { desktopCenter_ = centred; }
    QPoint savedPosition() const { return savedPosition_; }
    // The window's position, kept while paging: with "fixation" the window stays where the user put it.
    void savePosition();

    // The theme's menu area background, wordmark and title area.
    void applyTheme();
    // The wordmark on the menu area shows whole or not at all.
    void fitMenuTitle();
    // Once the window manager reports the frame, the whole frame is kept inside the work area.
    void frameMoved();

private:
    void buildMenuArea(QWidget *parent, QWidget *pageNumberBox);

    static constexpr int kNoPosition = -100;
    static constexpr int kMenuAreaMinimumWidth = 610;  // the image buttons stay whole

    QMainWindow &window_;
    const ViewerContext &context_;
    const WindowState &state_;
    ModeViews &views_;
    CommandTable &commands_;
    QWidget *menuArea_ = nullptr;
    QLabel *menuTitle_ = nullptr;
    TitleArea titleArea_;
    QScrollArea *container_ = nullptr;
    TModeLayout imageLayout_;
    TModeLayout thumbLayout_;
    TModeLayout explorerLayout_;
    TModeLayout albumLayout_;
    bool fitPending_ = false;
    bool desktopCenter_ = false;                      // image_show/position "desktop_center"
    QPoint savedPosition_{kNoPosition, kNoPosition};  // the image modes' window position
    QSize knownFrame_;                                // title bar and borders as last seen
};

}  // namespace qm::app
