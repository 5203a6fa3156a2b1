#pragma once
// Moving through the pictures of a folder or an album: page by page, up to
// the parent folder, and a thumbnail opened in a second viewer.

#include "app/shell/navigation.h"

#include <QStringList>

#include <cstdint>
#include <functional>

class QWidget;

namespace qm {
class TZekThumbItem;
}

namespace qm::app {

class CommandTable;
class ModeController;
class ModeViews;
class StatusTexts;
class UnsavedEdits;
class WindowLayout;
struct ViewerContext;
struct WindowState;

class FolderNavigation {
public:
    // How a second viewer is started (tests watch it).
    using ProgramStarter = std::function<bool(const QString &program, const QStringList &arguments)>;

    // `window` is the parent of the error box.
    FolderNavigation(QWidget &window, const ViewerContext &context, WindowState &state, ModeViews &views,
                     ModeController &modes, WindowLayout &layout, StatusTexts &texts, CommandTable &commands,
                     UnsavedEdits &unsaved);

    void setProgramStarter(ProgramStarter starter) { startProgram_ = std::move(starter); }
    // The next picture or thumbnail page; nothing in the explorer mode. An edited picture asks first.
    void MovePage(shell::PageMove move);
    // The folder tree goes up one folder (the thumbnail and explorer modes); out of an open archive first.
    void ParentFolder();
    // The thumbnail's picture, or the album's picture, in a second viewer.
    void ThumbDblClick(TZekThumbItem *item);
    // A second viewer with `file` (in the album mode with the item's number and position).
    void LaunchViewer(const QString &file, int itemIndex, int64_t position);

private:
    QWidget &window_;
    const ViewerContext &context_;
    WindowState &state_;
    ModeViews &views_;
    ModeController &modes_;
    WindowLayout &layout_;
    StatusTexts &texts_;
    CommandTable &commands_;
    UnsavedEdits &unsaved_;
    ProgramStarter startProgram_;
};

}  // namespace qm::app
