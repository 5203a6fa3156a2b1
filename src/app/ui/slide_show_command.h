#pragma once
// StartSlideShow: the full-screen slide show of the current folder or
// album, started from the command, its button, a double-click on the image
// area, the middle button or F11. The "slide_show" and "bgm" settings are
// read at the first show of a settings cycle and kept until the settings
// dialog closes with OK (ForgetSettings).

#include "app/ui/window_state.h"
#include "slideshow/slide_show_setup.h"

#include <optional>

class QMainWindow;

namespace qm::app {

struct ViewerContext;
class ModeViews;

class SlideShowCommand {
public:
    SlideShowCommand(QMainWindow &window, ViewerContext &context, const WindowState &state, ModeViews &views)
        : window_(window), context_(context), state_(state), views_(views) {}

    // Shows the slide show modally with the main window hidden. `byHand`: paged
    // by the user whatever "slidemethod" says (the F11 full screen).
    void StartSlideShow(bool byHand = false);
    // A new settings cycle: the next show reads its settings again.
    void ForgetSettings() { settings_.reset(); }

private:
    // The starting point of the current mode; false when the mode has nothing to show.
    bool startPoint(slideshow::SlideShowSetup &setup) const;

    QMainWindow &window_;
    ViewerContext &context_;
    const WindowState &state_;
    ModeViews &views_;
    std::optional<slideshow::SlideShowSettingsRead> settings_;
};

}  // namespace qm::app
