/*
 * Fills the programs menu from the registered slots and starts the program whose entry is clicked.
 * An entry remembers only its slot number, and a click reads that slot's settings again, so a path
 * changed meanwhile is used even before the menu is rebuilt.
 */
#include "app/ui/programs_menu.h"

#include "app/shell/navigation.h"
#include "app/ui/command_table.h"
#include "app/ui/message_boxes.h"
#include "app/ui/viewer_context.h"
#include "app/ui/window_state.h"
#include "platform/processes.h"
#include "platform/program_icons.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

namespace qm::app {
using namespace shell;

ProgramsMenu::ProgramsMenu(QWidget &window, const ViewerContext &context, const WindowState &state,
                           CommandTable &commands)
    : window_(window), context_(context), state_(state), commands_(commands) {}

void ProgramsMenu::RebuildExecSoftMenu() {
    QMenu *menu = commands_.menu(MainMenu::Programs);
    menu->clear();
    QList<int> slotNumbers;
    QStringList names, paths;
    for (int slot = 1; slot <= kExecSoftSlots; ++slot) {
        const ExecSoftSettings program = context_.config.readExecSoft(slot);
        // Empty slots leave gaps, so position and slot number can differ: with slots 1 and 3
        // filled, i = 1 below stands for slot 3.
        if (program.name.isEmpty()) continue;
        slotNumbers.append(slot);
        names.append(program.name);
        paths.append(program.path);
    }
    // The icons come from one call and are matched by index, so there must be one image for each
    // path, in the same order.
    const QList<QImage> icons = platform::ProgramIcons(paths);
    for (qsizetype i = 0; i < slotNumbers.size(); ++i) {
        const int slot = slotNumbers[i];
        QAction *entry = menu->addAction(QIcon(QPixmap::fromImage(icons[i])), ExecSoftCaption(slot, names[i]));
        QObject::connect(entry, &QAction::triggered, &window_, [this, slot] { ExecSoftClick(slot); });
    }
}

void ProgramsMenu::ExecSoftClick(int slot) {
    const ExecSoftSettings program = context_.config.readExecSoft(slot);
    // The current file as one argument (a folder as target gives none).
    const QStringList arguments = LowerExtension(state_.target).isEmpty() ? QStringList() : QStringList{state_.target};
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool started = platform::StartProgram(program.path, arguments);
    QApplication::restoreOverrideCursor();
    if (!started) ShowError(&window_, QString::fromUtf16(kLaunchFailedMessage));
}

}  // namespace qm::app
