#pragma once
// The focused control of a dialog is marked clearly: a frame in the highlight
// colour around it, however the focus came there (Tab, Enter, which the
// dialogs use to move on, or a click). The platform's own style marks it
// faintly or, after anything but Tab, not at all.

namespace qm::controls {

// Lays the marking over the application's style; call once, after the application is made.
void MarkFocusInDialogs();

}  // namespace qm::controls
