#pragma once
// The viewer's main window. It owns the parts that do the work and ties them
// together: the modes' views, the command table, the layout around the view,
// the mode controller, the commands on pictures, files and help, the
// navigation and the programs menu. What is left here is the start-up, the
// window's own keys and events, and closing.

#include "app/shell/command_line.h"
#include "app/shell/display_modes.h"
#include "app/shell/navigation.h"
#include "app/ui/command_table.h"
#include "app/ui/file_commands.h"
#include "app/ui/folder_navigation.h"
#include "app/ui/help_commands.h"
#include "app/ui/mode_controller.h"
#include "app/ui/mode_views.h"
#include "app/ui/picture_commands.h"
#include "app/ui/programs_menu.h"
#include "app/ui/slide_show_command.h"
#include "app/ui/status_texts.h"
#include "app/ui/unsaved_edits.h"
#include "app/ui/viewer_context.h"
#include "app/ui/window_layout.h"
#include "app/ui/window_state.h"

#include <QMainWindow>
#include <QPointer>

#include <vector>

class QAction;
class QMenu;

namespace qm {
class FolderTree;
class TZekImagePanel;
class TZekImgCacheCtrl;
class TZekThumbItem;
}  // namespace qm

namespace qm::view {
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
    TZekImagePanel *folderPanel() const { return views_.folderPanel(); }
    TZekImagePanel *albumPanel() const { return views_.albumPanel(); }
    FolderTree *folderTree() const { return views_.folderTree(); }
    explorer_ui::TExpAreaFrame *explorerFrame() const { return views_.explorerFrame(); }
    TZekImgCacheCtrl *cacheControl() const { return views_.cache(); }
    QAction *action(const QString &name) const { return commands_.action(name); }
    QMenu *recentFolderMenu() const { return commands_.menu(MainMenu::RecentFolders); }
    QMenu *programMenu() const { return commands_.menu(MainMenu::Programs); }
    QMenu *popupMenu() const { return commands_.popup(); }
    QWidget *splashWindow() const { return splash_; }
    QPoint savedWindowPosition() const { return layout_.savedPosition(); }
    QString statusText(int panel) const { return texts_.statusText(panel); }
    QString pageNumberText() const { return texts_.pageNumberText(); }
    // How a second viewer or another program is started (tests watch it).
    using ProgramStarter = FolderNavigation::ProgramStarter;
    void setProgramStarter(ProgramStarter starter) { navigation_.setProgramStarter(std::move(starter)); }
    // How files and web pages are opened with the desktop (tests watch it).
    void setUrlOpener(HelpCommands::UrlOpener opener) { help_.setUrlOpener(std::move(opener)); }
    // How the window asks before an edited picture is left (tests answer it).
    void setUnsavedQuestion(UnsavedEdits::Question question) { unsaved_.setQuestion(std::move(question)); }

    void OpenTarget() { modes_.OpenTarget(); }
    void NextMode() { modes_.NextMode(); }
    void MovePage(shell::PageMove move) { navigation_.MovePage(move); }
    void UpdateTitle() { texts_.UpdateTitle(); }
    void UpdateStatusBar() { texts_.UpdateStatusBar(); }
    void UpdateButtonStates() { commands_.UpdateButtonStates(state_.mode); }
    void ParentFolder() { navigation_.ParentFolder(); }
    void ThumbDblClick(TZekThumbItem *item) { navigation_.ThumbDblClick(item); }
    // "クイルミアビュアーの設定": the settings dialog at page `page` of its tree; after OK
    // the settings are read again and the current mode entered anew (system_setting_command.cpp).
    void SystemSetting(int page = 0);
    void StartSlideShow() { slideShow_.StartSlideShow(); }
    // "アルバムファイルの作成": the album builder for the current folder's pictures (album_making_command.cpp).
    void ProcMakeAlbum();
    // For the settings dialog closing with OK: the next slide show reads its settings again.
    void ForgetSlideShowSettings() { slideShow_.ForgetSettings(); }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    // The window's commands, one row each, wired to the parts (window_commands.cpp).
    std::vector<CommandRow> commandRows();
    void connectViews();
    void LoadGeneralSettings();
    void showSplash();
    void toggleStayOnTop();
    // The window's keys, seen before the focused control; true when taken.
    bool handleWindowKey(QKeyEvent *event);
    bool explorerEnterMovesFocus();
    QString albumBuilderPath() const;
    void albumBuilderMissing();
    void wheelPages(int delta);

    static constexpr int kScrollStep = 8;  // pixels per arrow key or wheel notch

    // In the order they are made: each part is handed those made before it.
    ViewerContext context_;
    WindowState state_;
    ModeViews views_{context_, *this};
    CommandTable commands_{*this, commandRows()};
    StatusTexts texts_{*this, state_, views_};
    WindowLayout layout_{*this, context_, state_, views_, commands_, texts_.pageNumberBox()};
    UnsavedEdits unsaved_{*this, state_, views_};
    ModeController modes_{*this, context_, state_, views_, layout_, texts_, commands_, unsaved_};
    PictureCommands pictures_{*this, context_, state_, views_, layout_, texts_, commands_};
    FileCommands files_{*this, context_, state_, views_, modes_, texts_, commands_, unsaved_};
    HelpCommands help_{*this, context_};
    FolderNavigation navigation_{*this, context_, state_, views_, modes_, layout_, texts_, commands_, unsaved_};
    ProgramsMenu programs_{*this, context_, state_, commands_};
    SlideShowCommand slideShow_{*this, context_, state_, views_};
    QPointer<QWidget> splash_;
    int wheelTurned_ = 0;  // the wheel's turns not yet a page
};

}  // namespace qm::app
