#pragma once
// The title area below the menu button area: in the folder modes the address
// box of the shown folder (typed paths go there) with the parent-folder button, in the album modes the
// album's title with the music button; both on the theme's background.

#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QWidget;

namespace qm::explorer_ui {
class TZekExpCombo;
}

namespace qm::app {

class CommandTable;
class ModeViews;
struct ViewerContext;
struct WindowState;

class TitleArea {
public:
    TitleArea(QWidget *parent, const ViewerContext &context, const WindowState &state, const ModeViews &views,
              const CommandTable &commands);

    QWidget *widget() const { return area_; }
    // The panel of the current mode, made on first use, with the folder's address or the album's title.
    void SetupTitleArea();
    // The theme's pictures, again after the theme changed; nothing before the panels exist.
    void applyLook();
    void showAddress(const QString &folder);
    explorer_ui::TZekExpCombo *addressBox() const { return addressBox_; }
    // An existing folder typed or chosen in the address box.
    std::function<void(const QString &folder)> onAddressEntered;

private:
    void build();

    const ViewerContext &context_;
    const WindowState &state_;
    const ModeViews &views_;
    const CommandTable &commands_;
    QWidget *area_ = nullptr;
    QWidget *expTitle_ = nullptr;  // the address and the parent-folder button
    explorer_ui::TZekExpCombo *addressBox_ = nullptr;
    QLabel *addressTitle_ = nullptr;  // the theme's title of the address panel
    QWidget *albumTitlePanel_ = nullptr;
    QLabel *albumTitlePicture_ = nullptr;  // the theme's title of the album title panel
    QLineEdit *albumTitle_ = nullptr;
};

}  // namespace qm::app
