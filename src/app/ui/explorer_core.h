#pragma once
// The explorer frame's answers from the explorer's core: the facts, Exif and
// archive readers, the two information workers, the desktop's programs and
// the album builder, for the window's explorer mode.

#include "explorer/ui/exp_program_buttons.h"
#include "explorer/ui/explorer_services.h"

#include <array>
#include <memory>

class QWidget;

namespace qm::app {

struct ViewerContext;

std::unique_ptr<explorer_ui::ExplorerServices> MakeExplorerServices(ViewerContext &context, QWidget &window);
// The six program buttons from the exec_soft settings, with the programs' icons.
std::array<explorer_ui::ProgramSlot, 6> ExplorerProgramSlots(const ViewerContext &context);

}  // namespace qm::app
