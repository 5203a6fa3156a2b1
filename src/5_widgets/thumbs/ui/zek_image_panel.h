#pragma once
// The paged thumbnail panel: a folder's pictures in a grid, or an album's
// pages as the album lays them out, over a background picture. Pages are
// drawn progressively by a drawing thread that reads the pictures and hands
// each finished cell to the UI thread.

#include "album/album.h"
#include "imaging/img_util.h"
#include "imaging/zek_image.h"
#include "imaging/zek_img_load.h"
#include "layout/layout_records.h"
#include "thumbs/drawing_thread.h"
#include "thumbs/thumb_item.h"
#include "thumbs/thumb_pager.h"
#include "thumbs/thumbnail_source.h"
#include "view/picture_later.h"

#include <QMargins>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class QStatusBar;

namespace qm {

class TZekMusicPlayer;

enum TZekViewMode { vmAlbum, vmDir };

class TZekImagePanel : public QWidget, private ThumbCanvas {
    Q_OBJECT
public:
    explicit TZekImagePanel(QWidget *parent = nullptr);
    ~TZekImagePanel() override;

    void LoadPath(const QString &path);
    bool FirstPage();
    bool PrevPage();
    bool NextPage();
    bool LastPage();
    int PageCount();
    void SetAreaMargins(const QMargins &margins);
    // Ends the running pass and waits for it; a page left half drawn is drawn again at the next paint.
    void StopDrawing();
    void StopAll();
    // Tells the drawing pass and the album's item locator to end without
    // waiting for them; closing tells every worker first, then waits.
    void RequestStop();
    void PlayAlbumBgm();
    void StopBgm();
    void SetBgmVolume(int volume);
    void SetFrameExtents(int left, int top, int right, int bottom) { frameExtents_ = {left, top, right, bottom}; }

    TZekViewMode ViewMode() const { return viewMode_; }
    const QString &path() const { return path_; }
    const QString &AlbumFileName() const { return albumFileName_; }
    TQuillmereAlbum &Album() { return *album_; }
    TZekThumbnailSettings &ThumbnailSettings() { return settings_; }
    const TZekThumbItems &Items() const { return items_; }
    int PageNo() const { return pager_.PageNo; }
    int TopIndex() const { return pager_.TopIndex; }
    int ColCount() const { return pager_.ColCount; }
    int RowCount() const { return pager_.RowCount; }
    int PageItemCount() const { return pager_.PageItemCount; }
    const QImage &PageBitmap() const { return pageBitmap_; }
    QRect CoverTextArea() const { return coverTextArea_; }
    imaging::ZekImageComposer &background() { return background_; }
    // The background's picture, decoded on a thread of its own; the page is composed with it once it is there.
    void SetBackgroundPictureLater(std::function<QImage()> decode);
    // The hook whose plug-in formats decide which files of a folder get cells.
    imaging::TZekImgLoad &ImgLoad() { return hook_; }
    // Where folder passes get their thumbnails (not owned; it outlives the panel's passes).
    // None: the panel's own, which reads every picture directly.
    void SetThumbnailSource(ThumbnailSource *source) { source_ = source; }
    bool PlayingBgm() const { return playingBgm_; }
    TZekMusicPlayer *MusicPlayer() const { return player_.get(); }
    // Whether a drawing pass is running (tests wait for it).
    bool drawing() const { return drawer_ && !drawer_->finished(); }
    // The cell strictly under `point` on the current page, or none.
    TZekThumbItem *cellAt(const QPoint &point) const;

    QString TempDir;
    QStatusBar *StatusBar = nullptr;
    bool AlbumLoadBgmPlay = false;

signals:
    void ThumbDblClick(qm::TZekThumbItem *item);
    void ThumbClick(qm::TZekThumbItem *item);
    void ThumbGetComment(qm::TZekThumbItem *item);
    void CommentDblClick(qm::TZekThumbItem *item);
    void CoverTextDblClick();
    // Music could not be played; the text is the player's error.
    void BgmError(const QString &message);
    // The panel's size changed, and with it how many cells fit a page.
    void GridChanged();
    // A folder pass has drawn every cell of its page.
    void PageDrawn();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void drawCell(const QPoint &at, const QImage &cell) override;
    void drawPlaced(const QPoint &at, const QImage &image);
    void listFolder();
    bool loadAlbum();
    void computeGrid();
    // Large albums: where every item starts is found on a thread of its own
    // right after loading, so a jump to a far page reads only that page.
    void startLocatingItems();
    void stopLocatingItems();
    // A cell of a folder page as it was when the pass started.
    struct PassCell {
        TZekThumbItem *item;
        QString fileName;
        QRect imageArea;
        bool loaded;
    };
    // What a pass lays out, taken on the UI thread when it starts.
    struct PassLayout {
        TZekThumbnailSettings settings;
        QMargins areaMargins;
        int topIndex, colCount, rowCount, cellCount;
        double ratio;                 // the screen's device pixels per window unit
        std::vector<PassCell> cells;  // folder pages: the page's cells
    };
    std::vector<PassCell> folderPageCells(const PassLayout &layout) const;
    void startPass();
    void stopPass();
    void folderPass(TZekThreadDrawCanvas &worker, const PassLayout &layout, ThumbnailSource &source);
    void albumPass(TZekThreadDrawCanvas &worker, const PassLayout &layout);
    bool movePage(bool (ThumbPager::*move)());
    void dropHint();
    void drawTextItems();
    void drawCover();
    void leaveHoveredCells(const TZekThumbItem *except);
    bool coverTextClickable() const;
    bool captionsClickable() const;
    const QImage &composedBackground();
    // A page to draw on: the background, in the screen's device pixels.
    QImage pageOver(const QImage &background) const;

    TZekViewMode viewMode_ = vmDir;
    QString path_;
    QString albumFileName_;
    std::unique_ptr<TQuillmereAlbum> album_;
    TZekThumbnailSettings settings_;
    TZekThumbItems items_;
    QMargins areaMargins_;
    ThumbPager pager_;
    bool needsRedraw_ = false;
    QImage pageBitmap_;  // the page as drawn so far, in the screen's device pixels
    QRect coverTextArea_;
    imaging::ZekImageComposer background_;
    view::PictureLater backgroundLater_;
    imaging::TZekImgLoad hook_;
    ThumbnailSource ownSource_;  // reads every picture directly: for a panel given no source
    ThumbnailSource *source_ = nullptr;
    std::unique_ptr<TZekThreadDrawCanvas> drawer_;
    std::unique_ptr<TZekMusicPlayer> player_;
    std::thread locator_;
    std::atomic<bool> stopLocating_{false};
    bool playingBgm_ = false;
    QMargins frameExtents_;
    TZekImageSettings rollOverImage_;  // kept switched off
};

}  // namespace qm

Q_DECLARE_METATYPE(qm::TZekThumbItem *)
