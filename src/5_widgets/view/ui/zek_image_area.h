#pragma once
// The image area: shows one picture (a file or an album item) in a scroll
// box, fitted or zoomed, scrolled by dragging or marked with a rectangle,
// plays animated GIFs, shows album comments, and edits with one-level undo.

#include "album/album.h"
#include "imaging/picture_load.h"
#include "settings/config_groups.h"
#include "view/load_worker.h"
#include "view/picture_editor.h"
#include "view/picture_saver.h"
#include "view/view_geometry.h"

#include <QCursor>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <vector>

class QMovie;
class QScrollArea;

namespace qm::view {

enum TZekImgAreaViewMode { avmNomal, avmFitWindow };
enum TZekImgAreaDragMode { admScroll, admRect };

struct TZekImageInfo {
    QString FileName;
    int FileSize = 0;
    int Width = 0;
    int Height = 0;
    QString Comment;
};

class TZekImageArea : public QWidget {
    Q_OBJECT
public:
    // The area lives inside `scrollBox`, which does all the scrolling.
    explicit TZekImageArea(QScrollArea *scrollBox);
    ~TZekImageArea() override;

    void setSusiePluginExts(const SusieExtList *exts) { loadSetup_.pluginExts = exts; }
    // Called on the loading threads; it must be safe there.
    void setSusieDecode(imaging::SusieDecode decode) { loadSetup_.pluginDecode = std::move(decode); }
    // Asked for each folder entry; the default keeps picture files.
    void setImageListFilter(std::function<bool(const QString &)> accept) { accept_ = std::move(accept); }

    // Pictures are decoded on loading threads: the picture asked for shows
    // (pictureShown) once it is there, at once when it was loaded ahead.
    void LoadImage(const QString &fileName);
    // Opens the album (items on demand) and shows item `index`; `position` is the item's known start or −1.
    // False when the album or the item cannot be read.
    bool ShowAlbum(const QString &albumFile, int index, int64_t position);
    // True from a page move until its picture is shown.
    bool Loading() const { return !asked_.empty(); }
    // Waits until the picture asked for is shown.
    void WaitUntilShown();
    // Another view takes over: the neighbours are not loaded.
    void DropLoadsAhead();
    // How many of the neighbours loaded ahead (at most two) are ready.
    int NeighboursReady() const;

    void setTargetDir(const QString &folder);
    const QStringList &DirFileList() const {
        waitForListing();
        return dirFileList_;
    }
    int ImageIndex() const {
        waitForListing();
        return imageIndex_;
    }
    void setImageIndex(int index);
    int MaxPageNo() const;
    const QString &FileName() const { return fileName_; }
    const TZekImageInfo &ImageInfo() const { return imageInfo_; }
    const TQuillmereAlbum *AlbumData() const { return album_.get(); }

    // Fit, zoom and 100 % count the screen's device pixels: at 100 % one picture pixel is one
    // screen pixel; the control covers them in window units (half as many on a screen scaled to 200 %).
    int Zoom() const { return zoom_; }
    // The shown picture's size in device pixels.
    QSize ShownSize() const { return shown_; }
    // The picture at 100 % in window units.
    QSize PictureSizeOnScreen() const { return ToWindowUnits(PictureSize(), devicePixelRatioF()); }
    void setZoom(int zoom);
    TZekImgAreaViewMode ViewMode() const { return viewMode_; }
    void setViewMode(TZekImgAreaViewMode mode);
    void RefreshView();
    void setImageCentering(bool centre);
    // What transparent pixels of the shown picture show (the scroll box's colour).
    void setBackColor(const QColor &color) { backColor_ = color; }
    void setDragMode(TZekImgAreaDragMode mode) { dragMode_ = mode; }
    // Rectangles may be marked; a marked one is then drawn and is what GetSelectRect gives.
    bool EnableSelectRect() const { return enableSelectRect_; }
    void setEnableSelectRect(bool enable) {
        enableSelectRect_ = enable;
        update();
    }
    // The cursor shown when no drag is going on (the cross while marking rectangles); shown at once.
    const QCursor &DefaultCursor() const { return defaultCursor_; }
    void setDefaultCursor(const QCursor &cursor);
    // The marked rectangle in the control's coordinates (window units), and in the screen's device
    // pixels, which the zoom counts; empty when none is marked or none is shown.
    QRect GetSelectRect() const;
    QRect SelectRectInPixels() const;
    void setCommentSetting(const TRecCommnetSetting &setting) { commentSetting_ = setting; }
    void setCommentVisible(bool visible);
    bool CommentVisible() const { return commentVisible_; }
    bool isAnimating() const { return movie_ != nullptr; }
    void StopAnimation() { stopAnimation(); }

    // The whole picture; a quick copy on screen is replaced by it first.
    const QImage &ImageBitmap();
    // The picture's size, known also while a quick copy is shown.
    QSize PictureSize() const { return whole_ ? loaded_.original : editor_.picture().size(); }
    // A large JPEG shown fitted is first shown from a DCT-scaled decode; the
    // whole picture, decoded on a loading thread, replaces it.
    void setQuickFirstFrame(bool on) { quickFirstFrame_ = on; }
    // The box of that first decode; empty: the screen's available area.
    void setQuickBox(QSize box) { quickBoxSize_ = box; }
    // Off: a quick copy is all there is, no whole picture is loaded behind it
    // (a view that never edits, such as the slide show, keeps its memory low).
    void setLoadsWholePicture(bool on) { loadsWholePicture_ = on; }
    // The pages decoded ahead after page `shown` of `count`; by default the next and the previous.
    void setAheadPages(std::function<QList<int>(int shown, int count)> pages) { aheadPages_ = std::move(pages); }
    // On: a file's icon, shown for a picture that cannot be decoded, is never fitted to the window.
    void setIconsAtOwnSize(bool on) { iconsAtOwnSize_ = on; }
    bool ShowsIcon() const { return loaded_.icon; }
    bool ShowsQuickCopy() const { return whole_ != nullptr; }
    const QImage &DisplayBitmap() const;
    // The shown picture's file as it was loaded, before any edit: its depth, upright size and kind.
    int BitsPerPixel() const { return loaded_.bitsPerPixel; }
    QSize LoadedSize() const { return loaded_.original; }
    imaging::TFileKind LoadedKind() const { return loaded_.kind; }
    PictureEditor &editor() {
        finishLoading();
        return editor_;
    }
    bool CanImageRollback() const { return editor_.canRollback(); }
    // The shown picture was edited since it was loaded or saved over its file.
    bool HasUnsavedEdits() const { return editor_.modified(); }
    // After an edit: lays the changed picture out at the current zoom.
    void pictureChanged();
    // A JPEG shown from a JPEG keeps the source's Exif, XMP and ICC data. Saved over the shown
    // file, the picture holds no unsaved edits any more, and the file's facts (size, depth) are
    // read again from the file as saved.
    SaveResult SaveImage(const QString &fileName, QString *error = nullptr);

signals:
    void pictureShown();
    void layoutChanged();  // size or zoom changed

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // The shown picture's JPEG file or album item, for its metadata; empty when it is no JPEG.
    QByteArray shownJpegBytes() const;
    void showPicture(const QImage &picture);
    // The shown file's facts as it now is, read on a loading thread.
    void readFileFacts();
    // The box a picture is first decoded into: the screen for a large JPEG
    // shown fitted, else none (the whole picture).
    QSize quickBox(const QString &fileName) const;
    QString albumKey(int index) const;
    LoadTicket::Job fileLoad(const QString &fileName, QSize box) const;
    // Asks for the picture under `key`: one loaded ahead is taken over, else it is loaded.
    void request(const QString &key, const std::function<LoadTicket::Job()> &load, const TZekImageInfo &info);
    void arrived(std::shared_ptr<LoadTicket> ticket);
    void show(const imaging::LoadResult &result);
    // The next and the previous picture, decoded ahead at the size they will be shown.
    void loadNeighbours();
    void wholeArrived(std::shared_ptr<LoadTicket> ticket);
    void finishLoading();
    // Runs `ready` here, on the GUI thread, once `ticket` is done.
    void whenDone(const std::shared_ptr<LoadTicket> &ticket, void (TZekImageArea::*ready)(std::shared_ptr<LoadTicket>));
    bool startAnimation(const QString &fileName);
    void stopAnimation();
    void layOut();
    void setDisplay(const QImage &picture, QSize shrinkTo = QSize());
    void ensureDisplay() const;

    QScrollArea *scrollBox_;
    imaging::LoadRequest loadSetup_;
    // The picture asked for on one thread; the neighbours and the whole
    // picture behind a quick copy on another, so a page move never waits
    // behind them.
    std::unique_ptr<LoadWorker> askedLoads_ = std::make_unique<LoadWorker>();
    std::unique_ptr<LoadWorker> aheadLoads_ = std::make_unique<LoadWorker>();
    // Asked for and not shown yet: at most one being decoded and one waiting.
    struct Asked {
        std::shared_ptr<LoadTicket> ticket;
        TZekImageInfo info;
        int index = 0;
    };
    std::deque<Asked> asked_;
    std::shared_ptr<LoadTicket> whole_;  // the whole picture behind the quick copy on screen
    std::vector<std::shared_ptr<LoadTicket>> neighbours_;
    QString albumFile_;
    PictureEditor editor_;
    // The shown copy; a fitted copy is shrunk only when it is first needed,
    // since the window lays out several times before it paints.
    mutable QImage display_;
    QColor backColor_ = Qt::white;
    mutable QSize pendingShrink_;
    QSize shown_{0, 0};  // device pixels
    QSize shownShrink_;
    qint64 shownSource_ = 0;
    int zoom_ = 100;
    TZekImgAreaViewMode viewMode_ = avmNomal;
    TZekImgAreaDragMode dragMode_ = admScroll;
    bool enableSelectRect_ = false;
    bool selecting_ = false;
    QPoint selectStart_, selectEnd_;
    QPoint dragStart_;
    bool dragging_ = false;
    QCursor defaultCursor_{Qt::ArrowCursor};
    // The folder's pictures, listed on a thread; whatever needs them waits
    // for the listing, which usually ends before the first picture decodes.
    void waitForListing() const;
    mutable std::future<QStringList> listing_;
    mutable QStringList dirFileList_;
    mutable QString indexOf_;     // the picture asked for before its folder was listed
    mutable int imageIndex_ = 0;  // the page asked for last; pages move from it
    int shownIndex_ = 0;
    QString fileName_;
    TZekImageInfo imageInfo_;
    std::unique_ptr<TQuillmereAlbum> album_;
    TRecCommnetSetting commentSetting_;
    bool commentVisible_ = false;
    bool centering_ = false;
    std::function<bool(const QString &)> accept_;
    QMovie *movie_ = nullptr;
    bool quickFirstFrame_ = true;
    QSize quickBoxSize_;
    bool loadsWholePicture_ = true;
    std::function<QList<int>(int, int)> aheadPages_;
    bool iconsAtOwnSize_ = false;
    // Why the whole picture behind the quick copy on screen did not load.
    QString wholeFailure_;
    // The shown picture's load: its facts (the picture itself is not kept here).
    imaging::LoadResult loaded_;
};

}  // namespace qm::view
