#pragma once
// The file menu's programs: up to six the user registered, each started
// with the current file.

class QWidget;

namespace qm::app {

class CommandTable;
struct ViewerContext;
struct WindowState;

class ProgramsMenu {
public:
    // `window` is the parent of the error box.
    ProgramsMenu(QWidget &window, const ViewerContext &context, const WindowState &state, CommandTable &commands);

    // One entry per slot with a name, showing the desktop's icon for its program.
    void RebuildExecSoftMenu();

private:
    void ExecSoftClick(int slot);

    QWidget &window_;
    const ViewerContext &context_;
    const WindowState &state_;
    CommandTable &commands_;
};

}  // namespace qm::app
