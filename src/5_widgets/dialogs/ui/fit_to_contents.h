#pragma once
// Dialogs sized to their contents: read-only fields wide enough for their
// whole text, and a dialog wide enough for its own title, at any scale.

class QMessageBox;
class QString;
class QWidget;

namespace qm::dialogs {

// Every line edit below `root` gets room for its whole text (at most two
// thirds of the screen's width; longer texts scroll).
void WidenFieldsToTheirText(QWidget *root);

// The width a window manager's title bar needs for `title` and its buttons (an estimate:
// the title bar's font is the window manager's).
int TitleBarWidth(const QString &title);

// The dialog is at least as wide as its title needs in a window manager's title bar.
void LeaveRoomForTitle(QWidget *dialog);

// A message box at least as wide as its title needs (its layout ignores a minimum width).
void LeaveRoomForTitle(QMessageBox *box);

}  // namespace qm::dialogs
