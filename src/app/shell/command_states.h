#pragma once
// Which window commands are enabled in which display mode. Commands that are
// not in the table keep whatever state the window gives them.

#include "app/shell/display_modes.h"

#include <QStringView>

#include <optional>

namespace qm::shell {

// The names of the pop-up menu's submenus that follow the table like commands.
inline constexpr char16_t kFilterMenu[] = u"mnuImageFilter";
inline constexpr char16_t kPopupZoomMenu[] = u"mnuPopupZoom";
inline constexpr char16_t kPopupTurnMenu[] = u"mnuPopupTurn";

// Enabled or not for `command` in `mode`; nothing for a command the table does not
// govern, and nothing in dmNone (no mode changes no state).
std::optional<bool> CommandEnabledIn(QStringView command, TDisplayMode mode);

}  // namespace qm::shell
