#pragma once
// Entering and leaving the display modes: the mode for a target, the mode
// cycle, each mode's view in the scroll box with its bars, size and place,
// and each mode's settings read on its first entry of a settings cycle.

#include "app/shell/display_modes.h"

class QColor;
class QString;
class QWidget;

namespace qm::app {

class CommandTable;
class ModeViews;
class StatusTexts;
class UnsavedEdits;
class WindowLayout;
struct ViewerContext;
struct WindowState;

class ModeController {
public:
    // `window` is the parent of the controller's message boxes.
    ModeController(QWidget &window, ViewerContext &context, WindowState &state, ModeViews &views, WindowLayout &layout,
                   StatusTexts &texts, CommandTable &commands, UnsavedEdits &unsaved);

    // The mode `DecideMode` gives for the current target, entered.
    void OpenTarget();
    // image → thumbnail → explorer → image; album and album page → thumbnail of the album's folder.
    // These two ask first when the shown picture holds unsaved edits.
    void NextMode();
    // A mode command: its mode entered directly, also when it is the current one; nothing without a mode.
    void ChangeMode(shell::TDisplayMode mode);
    // Every mode entry: the mode's view shown, then the title, status bar, command states and page box.
    void enterMode(shell::TDisplayMode mode);
    // The image or album page mode entered again for the current target, without the updates that follow.
    void EnterImageMode();
    // The thumbnail mode lists `folder`, the folder tree's choice; the current target follows it.
    void TreeFolderChanged(const QString &folder);
    // A new settings cycle: every mode reads its settings again on its next entry.
    void ForgetSettings() {
        imageSettingsRead_ = folderSettingsRead_ = albumSettingsRead_ = explorerSettingsRead_ = false;
    }
    // The folder tree's notice. While a mode is entered the entry chooses the folder itself: a row
    // the tree takes on its own then (its first, "/", when it gets the focus) is not the target.
    void FolderChosen(const QString &folder);

private:
    // `again`: the thumbnail mode was current; its folder is listed anew.
    void EnterThumbnailMode(bool again);
    void EnterAlbumMode();
    void EnterExplorerMode();
    // The explorer list shows `folder`; an archive target opens its contents in its place.
    void showExplorerFolder(const QString &folder);
    void readExplorerModeSettings();
    void showModeTitle(const QString &title);
    void readImageModeSettings();
    QColor pictureBackColor() const;
    void readFolderModeSettings();
    void readAlbumModeSettings();

    QWidget &window_;
    ViewerContext &context_;
    WindowState &state_;
    ModeViews &views_;
    WindowLayout &layout_;
    StatusTexts &texts_;
    CommandTable &commands_;
    UnsavedEdits &unsaved_;
    // Each mode reads its settings on its first entry of a settings cycle.
    bool imageSettingsRead_ = false;
    bool folderSettingsRead_ = false;
    bool albumSettingsRead_ = false;
    bool explorerSettingsRead_ = false;
    bool entering_ = false;  // a mode is being entered
};

}  // namespace qm::app
