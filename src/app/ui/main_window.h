#pragma once
// The viewer's main window: menus, the menu button area, the title area,
// the scroll box holding the mode's view, and the status bar.

#include "app/shell/command_line.h"
#include "app/shell/navigation.h"
#include "app/shell/display_modes.h"
#include "app/ui/command_table.h"
#include "app/ui/file_commands.h"
#include "app/ui/help_commands.h"
#include "app/ui/mode_controller.h"
#include "app/ui/mode_views.h"
#include "app/ui/picture_commands.h"
#include "app/ui/status_texts.h"
#include "app/ui/window_layout.h"
#include "app/ui/viewer_context.h"
#include "app/ui/window_state.h"

#include <QMainWindow>
#include <QUrl>
#include <QMap>
#include <QSet>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QScrollArea;
class QSplitter;

namespace qm {
class FolderTree;
class TZekImagePanel;
class TZekImgCacheCtrl;
class TZekThumbItem;
struct ThumbLoadResult;
}

namespace qm::controls {
class TZekImageButton;
}
namespace qm::view {
class PictureEditor;
enum class EffectFilter;
class TZekImageArea;
}

namespace qm::app {

class TQuillmereViewerForm : public QMainWindow {
    Q_OBJECT
public:
    // `programFolder` holds the settings, themes and plug-ins.
    TQuillmereViewerForm(const QString &programFolder, const shell::CommandLine &commandLine);
    ~TQuillmereViewerForm() override;

    shell::TDisplayMode displayMode() const { return state_.mode; }
    const QString &currentTarget() const { return state_.target; }
    view::TZekImageArea *imageArea() const { return views_.imageArea(); }
    QAction *action(const QString &name) const { return commands_.action(name); }
    QMenu *recentFolderMenu() const { return commands_.menu(MainMenu::RecentFolders); }
    QMenu *programMenu() const { return commands_.menu(MainMenu::Programs); }
    QWidget *splashWindow() const { return splash_; }
    QMenu *popupMenu() const { return commands_.popup(); }
    QPoint savedWindowPosition() const { return layout_.savedPosition(); }
    QString statusText(int panel) const { return texts_.statusText(panel); }
    TZekImagePanel *folderPanel() const { return views_.folderPanel(); }
    TZekImagePanel *albumPanel() const { return views_.albumPanel(); }
    FolderTree *folderTree() const { return views_.folderTree(); }
    TZekImgCacheCtrl *cacheControl() const { return views_.cache(); }
    QString pageNumberText() const { return texts_.pageNumberText(); }
    // How a second viewer or another program is started (tests watch it).
    using ProgramStarter = std::function<bool(const QString &program, const QStringList &arguments)>;
    void setProgramStarter(ProgramStarter starter) { startProgram_ = std::move(starter); }
    // How files and web pages are opened with the desktop (tests watch it).
    void setUrlOpener(HelpCommands::UrlOpener opener) { help_.setUrlOpener(std::move(opener)); }

    void OpenTarget();
    void NextMode();
    void MovePage(shell::PageMove move);
    void UpdateTitle();
    void UpdateStatusBar();
    void UpdateButtonStates();
    void ParentFolder();
    void ThumbDblClick(TZekThumbItem *item);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::vector<CommandRow> commandRows();
    void moveEvent(QMoveEvent *event) override;
    // The window's keys, seen before the focused control; true when taken.
    bool handleWindowKey(QKeyEvent *event);
    void LoadGeneralSettings();
    void showSplash();
    void RebuildExecSoftMenu();
    void ExecSoftClick(int slot);
    void LaunchViewer(const QString &file, int itemIndex, int64_t position);
    static constexpr int kScrollStep = 8;  // pixels per arrow key or wheel notch
    // Commands (image_commands.cpp).
    void firstPage() { MovePage(shell::PageMove::First); }
    void prevPage() { MovePage(shell::PageMove::Previous); }
    void nextPage() { MovePage(shell::PageMove::Next); }
    void lastPage() { MovePage(shell::PageMove::Last); }
    void toggleStayOnTop();
    void showMinimized_() { showMinimized(); }
    void close_() { close(); }

    ViewerContext context_;
    WindowState state_;
    ModeViews views_{context_, *this};
    CommandTable commands_{*this, commandRows()};
    StatusTexts texts_{*this, state_, views_};
    WindowLayout layout_{*this, context_, state_, views_, commands_, texts_.pageNumberBox()};
    ModeController modes_{*this, context_, state_, views_, layout_, texts_, commands_};
    PictureCommands pictures_{*this, context_, state_, views_, layout_, texts_, commands_};
    FileCommands files_{*this, context_, state_, views_, modes_, texts_, commands_};
    HelpCommands help_{*this, context_};
    ProgramStarter startProgram_;

    QPointer<QWidget> splash_;
};

}  // namespace qm::app
