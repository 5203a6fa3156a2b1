#pragma once
// The commands on files: open (with the recent folders it remembers),
// reload, save, save as, copy, rename, delete to the trash, the picture's
// information, contact sheets, printing, and the album's music and item dialogs.

#include <QString>

#include <functional>

class QWidget;

namespace qm::app {

class CommandTable;
class ModeController;
class ModeViews;
class StatusTexts;
class UnsavedEdits;
struct ViewerContext;
struct WindowState;

class FileCommands {
public:
    // `window` is the parent of the commands' dialogs and boxes.
    FileCommands(QWidget &window, ViewerContext &context, WindowState &state, ModeViews &views, ModeController &modes,
                 StatusTexts &texts, CommandTable &commands, UnsavedEdits &unsaved);

    // An edited picture asks first, once a file is chosen.
    void fileOpen();
    void reload();
    // True when the picture was written.
    bool saveOver();
    bool saveAs();
    // An edited picture about to be left: saved over its file where that can be written (the image
    // mode, a kind the save writes), else under a name the user gives.
    bool saveBeforeLeaving();
    void copyFile() { renameOrCopy(true); }
    void renameFile() { renameOrCopy(false); }
    void deleteFile();
    void showImageInfo();
    // The contact sheet dialog for the current folder.
    void makeContactSheet();
    // The print dialog for the shown picture, with its edits.
    void print();
    // The index print dialog for the current folder; a double click in its list runs `launchViewer`.
    void indexPrint(const std::function<void(const QString &)> &launchViewer);
    void albumItemExp();
    void setAlbumBgm();
    // One entry per remembered folder; each opens the open dialog there.
    void RebuildRecentFolderMenu();

private:
    void deleteExplorerEntries();
    void renameOrCopy(bool copy);
    void afterPictureFileChanged();

    QWidget &window_;
    ViewerContext &context_;
    WindowState &state_;
    ModeViews &views_;
    ModeController &modes_;
    StatusTexts &texts_;
    CommandTable &commands_;
    UnsavedEdits &unsaved_;
    QString openFolder_;      // where the open dialog starts
    QString lastSaveFilter_;  // the save dialog's filter at its last use
};

}  // namespace qm::app
