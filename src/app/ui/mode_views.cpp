/*
 * Makes the views of the display modes on first use, keeps them for reuse and applies settings to
 * them. The make methods return the existing view if there is one, so connections, event filters
 * and plug-in hooks are set up once. An apply method writes into its view, which must have been
 * made before. The folder tree is a single widget that moves between the thumbnail splitter and
 * the explorer splitter. Both of these modes have a thumbnail source and a cache object of their
 * own, and the views' signals are passed on as signals of this class. Background work is paused or
 * stopped here when modes change and before the sources go away.
 */
#include "app/ui/mode_views.h"

#include "app/ui/explorer_core.h"
#include "app/ui/message_boxes.h"
#include "app/ui/viewer_context.h"
#include "explorer/ui/exp_album_tab.h"
#include "explorer/ui/exp_area_frame.h"
#include "explorer/ui/exp_img_panel.h"
#include "imaging/picture_load.h"
#include "imaging/pixels/bitmap.h"
#include "thumbs/cache/img_cache_ctrl.h"
#include "thumbs/thumbnail_source.h"
#include "thumbs/ui/folder_tree.h"
#include "thumbs/ui/zek_image_panel.h"
#include "view/ui/zek_image_area.h"

#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QSplitter>

#include <cstdio>

namespace qm::app {
using namespace shell;

namespace {
// In pixels. It sets the tree's share of both splitters and is added to the view sizes that
// content() reports.
constexpr int kFolderTreeWidth = 230;

// Both caches fall back to this folder when the settings name none, so they then share their
// files' place.
QString defaultCacheFolder(const ViewerContext &context) {
    return QDir(context.programFolder).filePath(QStringLiteral("cache"));
}

// The thumbnails still show; the user learns why a folder stays slow.
void reportCacheWriteFailed(const QString &folder, const QString &reason) {
    std::fprintf(stderr, "Quillmere_Viewer: the thumbnails of %s are not kept in the cache: %s\n",
                 folder.toUtf8().constData(), reason.toUtf8().constData());
}
}  // namespace

ModeViews::ModeViews(ViewerContext &context, QMainWindow &window) : context_(context), window_(window) {}

// This object is a member of the window, so it is destroyed before the window's base class deletes
// the child widgets. The sources, caches and services held here would then be gone while widgets
// still pointed to them, which is why the links are cut first. The explorer's workers are stopped
// before their services are taken away.
ModeViews::~ModeViews() {
    StopBackgroundLoading();
    if (explorerFrame_) {  // its thread asks the explorer's cache, its workers answer its pages
        explorerFrame_->list().setThumbnailSource(nullptr);
        explorerFrame_->StopWorkers();
        explorerFrame_->setServices(nullptr);
    }
    if (folderPanel_) folderPanel_->SetThumbnailSource(nullptr);  // the panel outlives the source
    if (albumPanel_) albumPanel_->StopAll();
}

QWidget *ModeViews::folderView() const {
    return folderView_;
}

QWidget *ModeViews::explorerView() const {
    return explorerView_;
}

// Null also for a panel mode whose panel has not been made yet. The explorer has no panel of this
// type.
TZekImagePanel *ModeViews::panelOf(TDisplayMode mode) const {
    if (mode == dmThumbnail) return folderPanel_;
    if (mode == dmAlbum) return albumPanel_;
    return nullptr;
}

// The picture plug-ins, for loads on any thread: the host takes one request at a time.
imaging::SusieDecode ModeViews::pluginDecode() {
    // The function holds `this` and reaches the host through the context, so it must not be called
    // once this object is gone.
    return [this](const QString &file, QImage &bitmap) { return context_.plugins.decode(file, bitmap); };
}

view::TZekImageArea &ModeViews::makeImageArea(QScrollArea *scrollBox) {
    if (imageArea_) return *imageArea_;
    imageArea_ = new view::TZekImageArea(scrollBox);
    imageArea_->installEventFilter(&window_);  // its wheel turns scroll the window's way
    imageArea_->setEnableSelectRect(true);     // for good: the rectangle mode changes only what a drag does
    // The area is handed the address of the context's list, so the context has to outlive its use.
    imageArea_->setSusiePluginExts(&context_.susieExts);
    imageArea_->setSusieDecode(pluginDecode());
    connect(imageArea_, &view::TZekImageArea::layoutChanged, this, &ModeViews::imageLayoutChanged);
    connect(imageArea_, &view::TZekImageArea::pictureShown, this, &ModeViews::imagePictureShown);
    return *imageArea_;
}

// Makes the whole thumbnail view in one go: the panel, its source, the folder tree and the
// splitter around them. The cell settings and the cache follow in applyFolderSettings.
TZekImagePanel &ModeViews::makeFolderPanel() {
    if (folderPanel_) return *folderPanel_;
    folderPanel_ = new TZekImagePanel;
    folderPanel_->setObjectName(QStringLiteral("ThumbPanel"));
    folderPanel_->SetAreaMargins(QMargins(10, 10, 10, 10));
    folderPanel_->StatusBar = window_.statusBar();
    folderPanel_->ImgLoad().setSusiePluginExts(&context_.susieExts);  // which files get cells
    // The panel's passes ask the cache through the source; it decodes with loaders of its own.
    thumbSource_ = std::make_unique<ThumbnailSource>();
    // Set before the panel gets the source, so that the plug-ins are known at its first request.
    // The cache joins later, in setUpCache.
    thumbSource_->setSusie(&context_.susieExts, pluginDecode());
    folderPanel_->SetThumbnailSource(thumbSource_.get());
    connect(folderPanel_, &TZekImagePanel::ThumbDblClick, this, &ModeViews::thumbDoubleClicked);
    connect(folderPanel_, &TZekImagePanel::GridChanged, this, &ModeViews::folderGridChanged);
    folderPanel_->installEventFilter(&window_);
    tree_ = new FolderTree;
    tree_->setObjectName(QStringLiteral("FolderTree"));
    tree_->setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック")));
    connect(tree_, &FolderTree::folderChanged, this, &ModeViews::folderChosen);
    folderView_ = new QSplitter(Qt::Horizontal);
    folderView_->setObjectName(QStringLiteral("ThumbView"));
    folderView_->setHandleWidth(1);
    folderView_->addWidget(tree_);
    folderView_->addWidget(folderPanel_);
    // Index 1 is the panel: it takes the extra width when the window grows, and the tree keeps its
    // own.
    folderView_->setStretchFactor(1, 1);
    folderView_->setSizes({kFolderTreeWidth, folderPanelSize_.width()});
    folderView_->hide();
    return *folderPanel_;
}

// Stands alone, without tree or splitter, and is given no thumbnail source here.
TZekImagePanel &ModeViews::makeAlbumPanel() {
    if (albumPanel_) return *albumPanel_;
    albumPanel_ = new TZekImagePanel;
    albumPanel_->setObjectName(QStringLiteral("AlbumPanel"));
    albumPanel_->StatusBar = window_.statusBar();
    albumPanel_->TempDir = QDir(context_.programFolder).filePath(QStringLiteral("temp"));
    connect(albumPanel_, &TZekImagePanel::ThumbDblClick, this, &ModeViews::thumbDoubleClicked);
    connect(albumPanel_, &TZekImagePanel::BgmError, this, &ModeViews::bgmError);
    albumPanel_->installEventFilter(&window_);
    albumPanel_->hide();
    return *albumPanel_;
}

explorer_ui::TExpAreaFrame &ModeViews::makeExplorerFrame() {
    if (explorerFrame_) return *explorerFrame_;
    makeFolderPanel();  // the tree it stands beside
    explorerServices_ = MakeExplorerServices(context_, window_);
    explorerFrame_ = new explorer_ui::TExpAreaFrame;
    // The frame gets a bare pointer; explorerServices_ keeps the object alive, and the destructor
    // clears the pointer first.
    explorerFrame_->setServices(explorerServices_.get());
    explorerFrame_->setSusieExts(&context_.susieExts);
    explorerFrame_->setWallpaper(context_.look.wallpaper);
    explorerThumbs_ = std::make_unique<ThumbnailSource>();
    explorerThumbs_->setSusie(&context_.susieExts, pluginDecode());
    explorerFrame_->setThumbnailSource(explorerThumbs_.get());
    explorerFrame_->list().installEventFilter(&window_);
    connect(explorerFrame_, &explorer_ui::TExpAreaFrame::positionChanged, this, &ModeViews::explorerPositionChanged);
    connect(explorerFrame_, &explorer_ui::TExpAreaFrame::goUpRequested, this, &ModeViews::explorerGoUp);
    explorerFrame_->albumTab().openBuilderSettings = [this] { emit albumBuilderSettingsRequested(); };
    explorerFrame_->list().openFolder = [this](const QString &folder) {
        // A folder the tree cannot select brings no notice from it, so it is reported here
        // instead. Emitting in both cases would open the folder twice.
        if (!tree_->selectFolder(folder)) emit folderChosen(folder);  // the tree tells the window when it moves
    };
    // The paths are dropped, as the signal carries none; its receiver has to find out itself what
    // is to be deleted.
    explorerFrame_->list().moveToTrash = [this](const QStringList &) { emit explorerDeleteRequested(); };
    explorerView_ = new QSplitter(Qt::Horizontal);
    explorerView_->setObjectName(QStringLiteral("ExpView"));
    explorerView_->setHandleWidth(1);
    explorerView_->addWidget(explorerFrame_);
    // The frame is alone in the splitter for now. placeFolderTree later puts the tree at index 0,
    // which moves the frame to 1, and sets both stretch factors anew.
    explorerView_->setStretchFactor(0, 1);
    explorerView_->hide();
    // Has to follow the creation of the frame, since loadExplorerPrograms does nothing without
    // one.
    loadExplorerPrograms();
    return *explorerFrame_;
}

void ModeViews::placeFolderTree(TDisplayMode mode) {
    QSplitter *beside = mode == dmExplorer ? explorerView_ : folderView_;
    // When the tree is already in place the splitter is left alone, so a width the user has
    // dragged is kept.
    if (!beside || !tree_ || tree_->parentWidget() == beside) return;
    // Inserting the tree gives it a new parent, which also takes it out of the other splitter.
    beside->insertWidget(0, tree_);
    beside->setStretchFactor(0, 0);
    beside->setStretchFactor(1, 1);
    const int rest = mode == dmExplorer ? explorerSize_.width() : folderPanelSize_.width();
    beside->setSizes({kFolderTreeWidth, rest});
    // Qt hides a widget when its parent changes, so it is shown again explicitly.
    tree_->show();
}

void ModeViews::loadExplorerPrograms() {
    // A call before the explorer's first entry loses nothing: makeExplorerFrame loads the programs
    // itself.
    if (explorerFrame_) explorerFrame_->LoadPrograms(ExplorerProgramSlots(context_));
}

QLabel &ModeViews::modeTitle() {
    if (!modeTitle_) {
        modeTitle_ = new QLabel(&window_);
        modeTitle_->setAlignment(Qt::AlignCenter);
    }
    return *modeTitle_;
}

void ModeViews::applyImageSettings(const ImageShowSettings &settings) {
    // Only remembered here. The image entry turns it into the area's view mode, and content()
    // reports its opposite along with the picture's size.
    fitPictures_ = settings.fitWindow;
    imageArea_->setImageCentering(settings.showCenter);
    imageArea_->setBackColor(imaging::colorFromTColor(settings.backColor));
}

void ModeViews::applyPanelLook(TZekImagePanel &panel) const {
    imaging::ZekImageComposer &look = panel.background();
    look.setClientArrangesOption(context_.look.arrangeWidthOnly ? imaging::agWidthOnly : imaging::agAll);
    look.setColor(context_.look.backColor);
    look.setBaseBitmap(context_.look.wallpaper);
}

void ModeViews::applyFolderSettings(const ThumbShowSettings &show, const ThumbnailSettings &thumbnail,
                                    const CacheSystemSettings &cache) {
    // A missing size, or one with a side of 0, leaves the current size as it is.
    if (show.size.isValid() && !show.size.isEmpty()) folderPanelSize_ = show.size;
    keepFolderPanelSize_ = show.sizeMode == QLatin1String("savesize");
    setWallpaper(thumbnail);
    // A reference into the panel, so the assignments below take effect there directly.
    TZekThumbnailSettings &cells = folderPanel_->ThumbnailSettings();
    // Cells are square with equal margins: a size of 120 gives 120 by 120.
    cells.ImageWidth = cells.ImageHeight = thumbnail.size;
    cells.MarginLeft = cells.MarginTop = cells.MarginRight = cells.MarginBottom = thumbnail.margin;
    cells.EffectKind = thumbnail.effectKind;
    cells.EffactValue = thumbnail.effectValue;
    setUpCache(thumbnail, cache);
}

void ModeViews::applyExplorerSettings(const ExpShowSettings &show, const ExplorerSettings &explorer,
                                      const CacheSystemSettings &cache) {
    if (show.size.isValid() && !show.size.isEmpty()) explorerSize_ = show.size;
    keepExplorerSize_ = show.sizeMode == QLatin1String("savesize");
    explorer_ui::TZekExpImgPanel &list = explorerFrame_->list();
    // Without a usable icon size 100 by 100 is taken. Its width alone goes on to the cache below,
    // so icons of 160 by 120 are cached for a width of 160.
    const QSize icon = show.iconSize.isEmpty() ? QSize(100, 100) : show.iconSize;
    list.setThumbnailOptions(icon, show.iconMargin, show.drawFrame, show.thumbLoadScroll);
    list.setFileIconOnThumbnails(show.expIcon);
    explorerFrame_->setArchiveKinds(explorer.showArchive);
    // Extracted members go below the program folder unless the settings name a folder.
    explorerFrame_->setArchiveFolder(explorer.archiveTmp.isEmpty()
                                         ? QDir(context_.programFolder).filePath(QStringLiteral("archivetmp"))
                                         : explorer.archiveTmp);
    setUpExplorerCache(icon.width(), cache);
}

// The same cache folder as the thumbnail mode's, at the explorer's thumbnail width.
void ModeViews::setUpExplorerCache(int thumbWidth, const CacheSystemSettings &settings) {
    if (!explorerCache_) {
        explorerCache_ = std::make_unique<TZekImgCacheCtrl>();
        explorerCache_->OnCacheWriteFailed = reportCacheWriteFailed;
    }
    explorerFrame_->list().setThumbnailSource(nullptr);  // its thread ends before the cache changes
    explorerCache_->CacheDir = settings.fileDir.isEmpty() ? defaultCacheFolder(context_) : settings.fileDir;
    QDir().mkpath(explorerCache_->CacheDir);
    explorerCache_->SusieExts = &context_.susieExts;
    // Counted in device pixels: a width of 100 at a ratio of 1.5 is kept as 150.
    explorerCache_->ThumbWidth = qRound(thumbWidth * explorerFrame_->devicePixelRatioF());
    explorerCache_->NoCacheDirList = settings.noCacheFolders;
    explorerThumbs_->setCache(explorerCache_.get(), settings.enable);
    // Given back last, when the cache's folder, width and list of excluded folders are in place.
    explorerFrame_->setThumbnailSource(explorerThumbs_.get());
}

void ModeViews::ForgetWallpaper() {
    // An empty path marks the wallpaper as not yet read; without this, setWallpaper would return
    // early and a newly chosen picture would not be loaded.
    wallpaperPath_.clear();
    if (folderPanel_) folderPanel_->background().clearPicture();
}

// The user's wallpaper over the theme's, read once.
void ModeViews::setWallpaper(const ThumbnailSettings &thumbnail) {
    // Once a path is kept, later settings are ignored until ForgetWallpaper clears it.
    if (!wallpaperPath_.isEmpty() || thumbnail.backImage.isEmpty()) return;
    wallpaperPath_ = thumbnail.backImage;
    imaging::ZekImageComposer &look = folderPanel_->background();
    look.setCenter(thumbnail.centerImage);
    // Centring and tiling exclude each other, so one setting drives both.
    look.setArranges(!thumbnail.centerImage);
    look.setStretch(thumbnail.stretch);
    look.setBrightness(thumbnail.brightness);
    imaging::LoadRequest request;
    request.pluginExts = &context_.susieExts;
    request.pluginDecode = pluginDecode();
    // The path and the request are captured by value, so clearing wallpaperPath_ does not disturb
    // a load that is still to run.
    folderPanel_->SetBackgroundPictureLater([path = wallpaperPath_, request] {
        const imaging::LoadResult loaded = imaging::Load(path, request);
        // A load that fails gives a null image and not an error box.
        return loaded.code == 0 ? loaded.picture : QImage();
    });
}

void ModeViews::setUpCache(const ThumbnailSettings &thumbnail, const CacheSystemSettings &settings) {
    cacheEnabled_ = settings.enable;
    if (!cache_) {
        cache_ = std::make_unique<TZekImgCacheCtrl>();
        cache_->CacheDir = defaultCacheFolder(context_);
        QDir().mkpath(cache_->CacheDir);
        cache_->OnCacheWriteFailed = reportCacheWriteFailed;
    }
    if (!settings.fileDir.isEmpty()) cache_->CacheDir = settings.fileDir;
    // Cache files written before photos stood upright by their Exif orientation are made again, once.
    if (!context_.config.cacheHoldsUprightThumbnails()) {
        // Comes after the folder from the settings has been taken over, so that this folder is the
        // one cleared. The mark is saved after the removal; saved first, an interruption in
        // between would leave the old files in use.
        TZekImgCacheCtrl::RemoveAllCacheFiles(cache_->CacheDir);
        if (!context_.config.SaveCacheHoldsUprightThumbnails()) ReportSettingsNotSaved(&window_, context_.config);
    }
    cache_->SusieExts = &context_.susieExts;
    // The cache keeps thumbnails as the screen shows them: in its device pixels.
    cache_->ThumbWidth = qRound(thumbnail.size * folderPanel_->devicePixelRatioF());
    cache_->NoCacheDirList = settings.noCacheFolders;
    // With caching switched off the cache object is still set up and handed over; the flag tells
    // the source whether to use it.
    thumbSource_->setCache(cache_.get(), cacheEnabled_);
}

// The picture in the image modes, the folder panel beside the tree, the album page.
std::optional<ViewContent> ModeViews::content(TDisplayMode mode) const {
    const bool imageModes = mode == dmImage || mode == dmAlbumPage;
    if (imageModes && imageArea_) return ViewContent{imageArea_->PictureSizeOnScreen(), !fitPictures_};
    // The extra 1 is the splitter's handle: a panel of 800 by 600 gives 230 + 1 + 800, so 1031 by
    // 600.
    if (mode == dmThumbnail && folderPanel_) return ViewContent{folderPanelSize_ + QSize(kFolderTreeWidth + 1, 0)};
    if (mode == dmAlbum && albumPanel_) return ViewContent{albumPanel_->size()};
    if (mode == dmExplorer && explorerFrame_) return ViewContent{explorerSize_ + QSize(kFolderTreeWidth + 1, 0)};
    // Reached for a mode without a view here and for one whose view has not been made yet; callers
    // must expect no size.
    return std::nullopt;
}

bool ModeViews::canRollBack() const {
    return imageArea_ && imageArea_->CanImageRollback();
}

// Views not made yet are skipped, so this can be called in any mode. The explorer's list is only
// paused: whoever shows it again has to call ResumeThumbnails, as the explorer entry and
// TreeFolderChanged do.
void ModeViews::StopBackgroundLoading() {
    if (albumPanel_) albumPanel_->StopDrawing();
    if (folderPanel_) folderPanel_->StopDrawing();
    if (imageArea_) imageArea_->DropLoadsAhead();
    if (explorerFrame_) explorerFrame_->list().PauseThumbnails();
}

void ModeViews::RequestStop() {
    // Narrower than StopBackgroundLoading: only the two panels are asked, and the image area and
    // the explorer go on.
    for (TZekImagePanel *panel : {folderPanel_, albumPanel_})
        if (panel) panel->RequestStop();
}

}  // namespace qm::app
