#pragma once
// The views of the display modes, each made the first time its mode needs it
// and from then on only hidden and shown: the image area, the folder panel
// beside the folder tree, the album panel, and the thumbnail cache behind the
// folder panel.

#include "app/shell/display_modes.h"
#include "imaging/zek_img_load.h"
#include "settings/config_groups.h"

#include <QObject>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

class QLabel;
class QMainWindow;
class QScrollArea;
class QSplitter;
class QWidget;

namespace qm {
class FolderTree;
class TZekImagePanel;
class TZekImgCacheCtrl;
class TZekThumbItem;
class ThumbnailSource;
}  // namespace qm

namespace qm::view {
class TZekImageArea;
}

namespace qm::explorer_ui {
class ExplorerServices;
class TExpAreaFrame;
}  // namespace qm::explorer_ui

namespace qm::app {

struct ViewerContext;

// What the window is fitted around in a mode: its view's size, and whether a
// view cut to the work area's height scrolls (it then needs room for a scroll bar).
struct ViewContent {
    QSize size;
    bool scrolls = true;
};

class ModeViews : public QObject {
    Q_OBJECT
public:
    // The views' hidden home, the watcher of their events and their status bar are the window's.
    ModeViews(ViewerContext &context, QMainWindow &window);
    // The panels' drawing threads use the cache and the plug-ins: they end first.
    ~ModeViews() override;

    view::TZekImageArea *imageArea() const { return imageArea_; }
    TZekImagePanel *folderPanel() const { return folderPanel_; }
    TZekImagePanel *albumPanel() const { return albumPanel_; }
    FolderTree *folderTree() const { return tree_; }
    explorer_ui::TExpAreaFrame *explorerFrame() const { return explorerFrame_; }
    // The folder tree beside the explorer frame, as one view.
    QWidget *explorerView() const;
    TZekImgCacheCtrl *cache() const { return cache_.get(); }
    // The folder tree beside the folder panel, as one view.
    QWidget *folderView() const;
    // The thumbnail panel of `mode`: none outside the thumbnail and album modes.
    TZekImagePanel *panelOf(shell::TDisplayMode mode) const;

    // The image area works in the scroll box that shows it.
    view::TZekImageArea &makeImageArea(QScrollArea *scrollBox);
    TZekImagePanel &makeFolderPanel();
    TZekImagePanel &makeAlbumPanel();
    // The explorer frame beside the folder tree (made with the folder panel, whose tree it shares).
    explorer_ui::TExpAreaFrame &makeExplorerFrame();
    // The folder tree stands beside the view of `mode` (thumbnail or explorer).
    void placeFolderTree(shell::TDisplayMode mode);
    // The label shown in place of a view for the modes whose views come later.
    QLabel &modeTitle();

    // The image mode's settings that reach the image area.
    void applyImageSettings(const ImageShowSettings &settings);
    // The thumbnail mode's settings: the panel's size and cells, the user's wallpaper and the cache.
    void applyFolderSettings(const ThumbShowSettings &show, const ThumbnailSettings &thumbnail,
                             const CacheSystemSettings &cache);
    // The explorer mode's settings: the frame's size, its thumbnails, archives and the cache.
    void applyExplorerSettings(const ExpShowSettings &show, const ExplorerSettings &explorer,
                               const CacheSystemSettings &cache);
    // The program buttons from the exec_soft settings.
    void loadExplorerPrograms();
    // The theme's arrangement, colour and wallpaper.
    void applyPanelLook(TZekImagePanel &panel) const;
    // The user's wallpaper is read again with the next thumbnail settings (after the settings dialog).
    void ForgetWallpaper();

    std::optional<ViewContent> content(shell::TDisplayMode mode) const;
    // image_show/fit_window: the image modes show pictures fitted to the window.
    bool fitsPictures() const { return fitPictures_; }
    // The thumbnail mode's panel size is stored at close (thumb_show/size_mode "savesize").
    bool keepsFolderPanelSize() const { return keepFolderPanelSize_; }
    bool keepsExplorerSize() const { return keepExplorerSize_; }
    bool canRollBack() const;

    // The panels stop loading thumbnails: the first step of every mode change and folder change.
    void StopBackgroundLoading();
    // Every drawing thread is told to stop, none is waited for: they wind down together.
    void RequestStop();
    // Decodes through the window's picture plug-ins, for every loader the window makes, on any thread.
    imaging::SusieDecode pluginDecode();

signals:
    void imageLayoutChanged();
    void imagePictureShown();
    void thumbDoubleClicked(qm::TZekThumbItem *item);
    void folderChosen(const QString &folder);
    void folderGridChanged();
    void bgmError(const QString &message);
    // The explorer list's focused entry or folder changed; its archive list asks to go up.
    void explorerPositionChanged();
    void explorerGoUp();
    // The list's context menu asks to move the selected entries to the trash.
    void explorerDeleteRequested();
    // The album tab found no album builder: the settings dialog at its album builder page.
    void albumBuilderSettingsRequested();

private:
    void setWallpaper(const ThumbnailSettings &thumbnail);
    void setUpCache(const ThumbnailSettings &thumbnail, const CacheSystemSettings &settings);
    // A cache controller serves one thread: the explorer's list has one of its own.
    void setUpExplorerCache(int thumbWidth, const CacheSystemSettings &settings);

    ViewerContext &context_;
    QMainWindow &window_;
    view::TZekImageArea *imageArea_ = nullptr;
    TZekImagePanel *folderPanel_ = nullptr;
    TZekImagePanel *albumPanel_ = nullptr;
    FolderTree *tree_ = nullptr;
    QSplitter *folderView_ = nullptr;
    QLabel *modeTitle_ = nullptr;
    explorer_ui::TExpAreaFrame *explorerFrame_ = nullptr;
    QSplitter *explorerView_ = nullptr;
    std::unique_ptr<explorer_ui::ExplorerServices> explorerServices_;
    std::unique_ptr<TZekImgCacheCtrl> explorerCache_;
    std::unique_ptr<ThumbnailSource> explorerThumbs_;  // asks explorerCache_: ends before it
    QSize explorerSize_{640, 480};
    bool keepExplorerSize_ = false;
    std::unique_ptr<TZekImgCacheCtrl> cache_;
    std::unique_ptr<ThumbnailSource> thumbSource_;  // asks cache_: ends before it
    bool cacheEnabled_ = false;
    bool fitPictures_ = false;  // image_show/fit_window
    QSize folderPanelSize_{640, 480};
    bool keepFolderPanelSize_ = false;
    QString wallpaperPath_;  // the folder panel's wallpaper; read again after the settings dialog
};

}  // namespace qm::app
