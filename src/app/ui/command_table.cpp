/*
 * Turns a list of rows into the window's actions, menus, image buttons and pop-up menu, and later
 * enables or disables them by display mode. The constructor takes the rows in order, making the
 * action, its menu entry and its button, and builds the pop-up last because that gathers the
 * actions already made. A button only triggers its row's action, so menu, key and button share one
 * enabled state. UpdateButtonStates therefore settles the actions first and copies their state to
 * the buttons at the end.
 */
#include "app/ui/command_table.h"

#include "app/shell/command_states.h"
#include "controls/ui/zek_image_button.h"

#include <QAction>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>

namespace qm::app {
namespace {

// The order here is the order on the menu bar. A menu missing here, such as Filters, exists only
// once a row that opens it has been placed.
const struct {
    MainMenu menu;
    const char16_t *title;
} kMenuBar[] = {{MainMenu::File, u"ファイル(&F)"},
                {MainMenu::Image, u"画像(&I)"},
                {MainMenu::Options, u"オプション(&O)"},
                {MainMenu::View, u"表示(&V)"},
                {MainMenu::Help, u"ヘルプ(&H)"}};

// The pop-up menu: a group is a submenu when it has a title, else its commands
// stand in the menu itself. The picture filters are the image menu's own submenu.
const struct {
    PopupGroup group;
    const char16_t *title = nullptr;
    const char16_t *objectName = nullptr;
    bool separatorBefore = false;
    // When set, the menu already made for the menu bar is hung into the pop-up as well, and the
    // group's own commands are not added.
    MainMenu shared = MainMenu::None;
} kPopup[] = {
    {PopupGroup::ModeChange, u"モードチェンジ"},
    {PopupGroup::Pages, u"ページ移動"},
    {PopupGroup::Bars, u"表示"},
    {PopupGroup::Picture, nullptr, nullptr, true},
    {PopupGroup::Undo},
    {PopupGroup::Zoom, u"ズーム", shell::kPopupZoomMenu},
    {PopupGroup::Turn, u"回転／反転", shell::kPopupTurnMenu},
    {PopupGroup::Text},
    {PopupGroup::Filters, nullptr, nullptr, false, MainMenu::Filters},
    {PopupGroup::Album, nullptr, nullptr, true},
    {PopupGroup::Tools},
    {PopupGroup::Exit, nullptr, nullptr, true},
};

}  // namespace

// The order of the rows matters: a row that opens a submenu must come before the rows placed in
// it, because placeInMenu uses the menu pointer unchecked and it is null until then.
CommandTable::CommandTable(QMainWindow &window, std::vector<CommandRow> rows) : window_(window) {
    for (const auto &entry : kMenuBar)
        menus_[size_t(entry.menu)] = window.menuBar()->addMenu(QString::fromUtf16(entry.title));
    commands_.reserve(rows.size());
    for (CommandRow &row : rows) {
        Command &command = commands_.emplace_back(Command{std::move(row)});
        // A row that opens a submenu keeps a null action, and that is how the other methods tell
        // it from a command. Such a row must not have a button, since the button code uses the
        // action without a check.
        if (command.row.opens == MainMenu::None) makeAction(command);
        placeInMenu(command);
        if (command.row.button.theme >= 0) makeButton(command);
    }
    buildPopup();
}

void CommandTable::makeAction(Command &command) {
    const CommandRow &row = command.row;
    auto *action = new QAction(QString::fromUtf16(row.caption), &window_);
    const QString name = QString::fromUtf16(row.name);
    action->setObjectName(name);
    action->setCheckable(row.checkable);
    if (row.statusTip) action->setStatusTip(QString::fromUtf16(row.statusTip));
    // The window is the context object, so the connection ends with it. Without a handler the
    // action is disabled here, and UpdateButtonStates skips it, so it stays that way.
    if (row.handler)
        QObject::connect(action, &QAction::triggered, &window_, row.handler);
    else
        action->setEnabled(false);
    if (!row.shortcut.isEmpty()) {
        // Qt treats the first key of the list as the primary one, which the menus show; the order
        // must stay.
        action->setShortcuts(row.alsoShortcut.isEmpty() ? QList<QKeySequence>{row.shortcut}
                                                        : QList<QKeySequence>{row.shortcut, row.alsoShortcut});
        // Shortcuts of actions that are only in menus stop working while the menu bar is hidden;
        // held by the window as well, their keys work in every layout.
        window_.addAction(action);
    }
    actions_.insert(name, action);
    command.action = action;
}

void CommandTable::placeInMenu(Command &command) {
    const CommandRow &row = command.row;
    if (row.menu == MainMenu::None) return;
    QMenu *menu = menus_[size_t(row.menu)];
    if (row.separatorBefore) menu->addSeparator();
    if (command.action) {
        menu->addAction(command.action);
        return;
    }
    QMenu *submenu = menu->addMenu(QString::fromUtf16(row.caption));
    submenu->setObjectName(QString::fromUtf16(row.name));
    // From here on, rows that name this submenu as their menu find it.
    menus_[size_t(row.opens)] = submenu;
    submenus_.append(submenu);
}

void CommandTable::makeButton(Command &command) {
    const CommandButton &face = command.row.button;
    auto *button = new controls::TZekImageButton(&window_);
    button->setObjectName(QString::fromUtf16(face.name));
    button->setToolTip(QString::fromUtf16(face.hint));
    button->setBackColor(Qt::white);
    button->setNeutralAlpha(100);
    button->setAlphaState(face.flashes);
    button->setFixedSize(32, 31);
    QObject::connect(button, &QAbstractButton::clicked, &window_, [action = command.action] {
        // The action's state decides at the moment of the click, so a button whose look has not
        // caught up yet triggers nothing.
        if (action->isEnabled()) action->trigger();
    });
    command.button = button;
}

// The scroll box's pop-up menu: the window's own commands, grouped. A group
// without commands is left out; its separator goes to the next group.
void CommandTable::buildPopup() {
    popup_ = new QMenu(&window_);
    popup_->setObjectName(QStringLiteral("popupMenu"));
    bool separate = false;
    for (const auto &section : kPopup) {
        // The flag survives groups that are left out. If Album has no commands, its separator
        // stands before Tools instead; if Tools is empty too, Exit gets one line, not two.
        separate = separate || section.separatorBefore;
        QList<QAction *> entries;
        for (const Command &command : commands_)
            if (command.row.popup == section.group && command.action) entries.append(command.action);
        // This is null when no row opened the shared menu; the group is then skipped like an empty
        // one.
        QMenu *shared = section.shared != MainMenu::None ? menus_[size_t(section.shared)] : nullptr;
        if (entries.isEmpty() && !shared) continue;
        if (separate) popup_->addSeparator();
        separate = false;
        if (shared) {
            popup_->addMenu(shared);
            continue;
        }
        QMenu *menu = popup_;
        if (section.title) {
            menu = popup_->addMenu(QString::fromUtf16(section.title));
            if (section.objectName) menu->setObjectName(QString::fromUtf16(section.objectName));
            submenus_.append(menu);
        }
        menu->addActions(entries);
    }
}

bool CommandTable::isChecked(const QString &name) const {
    const QAction *a = action(name);
    return a && a->isChecked();
}

// Only pointers are sorted, so commands_ keeps the row order that the pop-up menu relies on.
QList<controls::TZekImageButton *> CommandTable::buttons(ButtonPlace place) const {
    std::vector<const Command *> placed;
    for (const Command &command : commands_)
        if (command.button && command.row.button.place == place) placed.push_back(&command);
    std::sort(placed.begin(), placed.end(),
              [](const Command *a, const Command *b) { return a->row.button.theme < b->row.button.theme; });
    QList<controls::TZekImageButton *> result;
    for (const Command *command : placed) result.append(command->button);
    return result;
}

void CommandTable::setButtonPictures(const std::array<QImage, 14> &pictures) {
    for (const Command &command : commands_) {
        // A button exists only for a theme number of 0 or more, so the index cannot be negative. A
        // number of 14 or more, or a null picture, leaves the button's pictures as they were.
        const int theme = command.row.button.theme;
        if (command.button && theme < int(pictures.size()) && !pictures[size_t(theme)].isNull())
            command.button->SetPictures(pictures[size_t(theme)]);
    }
}

void CommandTable::UpdateButtonStates(shell::TDisplayMode mode) {
    if (mode == shell::dmNone) return;
    for (const Command &command : commands_) {
        if (!command.action || !command.row.handler) continue;  // a command that comes later stays disabled
        // An action for which the mode table has no answer keeps its state. The further condition
        // can only narrow: it is asked only where the mode enables the command, and false then
        // disables it.
        if (const auto enabled = shell::CommandEnabledIn(command.action->objectName(), mode))
            command.action->setEnabled(*enabled && (!command.row.enabledAlso || command.row.enabledAlso()));
    }
    // Disabling the menu's own action greys out the submenu's entry in its parent; the commands
    // inside keep their own states.
    for (QMenu *menu : submenus_)
        if (const auto enabled = shell::CommandEnabledIn(menu->objectName(), mode))
            menu->menuAction()->setEnabled(*enabled);
    // This must come last, because the buttons copy what the first loop decided.
    for (const Command &command : commands_)
        if (command.button) command.button->setBtnEnable(command.action->isEnabled());
}

}  // namespace qm::app
