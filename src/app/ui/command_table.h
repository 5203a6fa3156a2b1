#pragma once
// The window's commands from one table. Each row makes one action and says
// where it shows: its main menu, its group of the pop-up menu, its image
// button and its shortcut. Which commands are enabled in which display mode
// comes from the shell's command states.

#include "app/shell/display_modes.h"

#include <QKeySequence>
#include <QList>
#include <QMap>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class QAction;
class QImage;
class QMainWindow;
class QMenu;

namespace qm::controls {
class TZekImageButton;
}

namespace qm::app {

// The menus of the menu bar and their submenus.
enum class MainMenu : uint8_t { None, File, Image, Filters, Options, View, Help, RecentFolders, Programs };

// The pop-up menu's groups, in the order it shows them.
enum class PopupGroup : uint8_t {
    None,
    ModeChange,
    Pages,
    Bars,
    Picture,
    Undo,
    Zoom,
    Turn,
    Text,
    Filters,
    Album,
    Tools,
    Exit
};

enum class ButtonPlace : uint8_t { MenuArea, FolderTitle, AlbumTitle };

// An image button that triggers the command.
struct CommandButton {
    int theme = -1;  // its pictures are the theme's B-(theme + 1); -1: the command has no button
    const char16_t *name = nullptr;
    const char16_t *hint = nullptr;
    ButtonPlace place = ButtonPlace::MenuArea;
    bool flashes = true;  // flashes back to its veil after a click; not for those that open a dialog
};

struct CommandRow {
    const char16_t *name;
    const char16_t *caption = nullptr;
    std::function<void()> handler = {};  // none: comes with later work and stays disabled in every mode
    MainMenu menu = MainMenu::None;
    bool separatorBefore = false;
    MainMenu opens = MainMenu::None;  // the row is that submenu's entry, not a command
    PopupGroup popup = PopupGroup::None;
    QKeySequence shortcut = {};      // works in every layout, also with the menu bar hidden; the menus show it
    QKeySequence alsoShortcut = {};  // a second key for the same command, not shown
    bool checkable = false;
    const char16_t *statusTip = nullptr;
    std::function<bool()> enabledAlso = {};  // a further condition where the mode enables the command
    CommandButton button = {};
};

class CommandTable {
public:
    // The rows in the order of the main menus. The actions, menus and buttons are the window's children.
    CommandTable(QMainWindow &window, std::vector<CommandRow> rows);

    QAction *action(const QString &name) const { return actions_.value(name); }
    bool isChecked(const QString &name) const;
    QMenu *menu(MainMenu menu) const { return menus_[size_t(menu)]; }
    QMenu *popup() const { return popup_; }
    // The image buttons of `place`, in the theme's order.
    QList<controls::TZekImageButton *> buttons(ButtonPlace place) const;
    // Each button takes its pictures from the theme's B-1 … B-14.
    void setButtonPictures(const std::array<QImage, 14> &pictures);

    // The commands, the submenus that follow the mode table and the buttons, for `mode`;
    // with no mode nothing changes.
    void UpdateButtonStates(shell::TDisplayMode mode);

private:
    struct Command {
        CommandRow row;
        QAction *action = nullptr;
        controls::TZekImageButton *button = nullptr;
    };
    void makeAction(Command &command);
    void placeInMenu(Command &command);
    void makeButton(Command &command);
    void buildPopup();

    QMainWindow &window_;
    std::vector<Command> commands_;
    QMap<QString, QAction *> actions_;
    std::array<QMenu *, size_t(MainMenu::Programs) + 1> menus_{};
    QList<QMenu *> submenus_;  // the menus made for the rows, pop-up groups included
    QMenu *popup_ = nullptr;
};

}  // namespace qm::app
