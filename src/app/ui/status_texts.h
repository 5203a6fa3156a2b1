#pragma once
// The texts that follow the shown view: the window's caption, the three
// status-bar panels and the page-number box of the menu button area.

#include <QString>

#include <array>

class QLabel;
class QLineEdit;
class QMainWindow;
class QWidget;

namespace qm::app {

class ModeViews;
struct WindowState;

class StatusTexts {
public:
    // Adds the panels to the window's status bar; the page-number box is the menu area's to place.
    StatusTexts(QMainWindow &window, const WindowState &state, const ModeViews &views);

    QWidget *pageNumberBox() const;
    QString statusText(int panel) const;
    QString pageNumberText() const;

    void UpdateTitle();
    void UpdateStatusBar();
    // "current/last": the picture in the image modes, the page in the thumbnail and album modes.
    void UpdatePageNumber();

private:
    QMainWindow &window_;
    const WindowState &state_;
    const ModeViews &views_;
    std::array<QLabel *, 3> panels_{};
    QLineEdit *pageNo_ = nullptr;
};

}  // namespace qm::app
