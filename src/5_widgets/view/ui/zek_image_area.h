#pragma once
// The image area: shows one picture (a file or an album item) in a scroll
// box, fitted or zoomed, scrolled by dragging or marked with a rectangle,
// plays animated GIFs, shows album comments, and edits with one-level undo.

#include "album/album.h"
#include "imaging/img_util.h"
#include "imaging/zek_img_load.h"
#include "settings/config_groups.h"
#include "view/picture_editor.h"
#include "view/picture_saver.h"

#include <QCursor>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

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

    void setSusiePluginExts(const SusieExtList *exts) { hook_.setSusiePluginExts(exts); }
    void setSusieDecode(imaging::SusieDecode decode) { hook_.setSusieDecode(std::move(decode)); }
    // Asked for each folder entry; the default keeps picture files.
    void setImageListFilter(std::function<bool(const QString &)> accept) { accept_ = std::move(accept); }

    void LoadImage(const QString &fileName);
    // Opens the album (items on demand) and shows item `index`; `position` is the item's known start or −1.
    bool ShowAlbum(const QString &albumFile, int index, int64_t position);

    void setTargetDir(const QString &folder);
    const QStringList &DirFileList() const { return dirFileList_; }
    int ImageIndex() const { return imageIndex_; }
    void setImageIndex(int index);
    int MaxPageNo() const;
    const QString &FileName() const { return fileName_; }
    const TZekImageInfo &ImageInfo() const { return imageInfo_; }
    const TQuillmereAlbum *AlbumData() const { return album_.get(); }

    int Zoom() const { return zoom_; }
    void setZoom(int zoom);
    TZekImgAreaViewMode ViewMode() const { return viewMode_; }
    void setViewMode(TZekImgAreaViewMode mode);
    void RefreshView();
    void setImageCentering(bool centre);
    // What transparent pixels of the shown picture show (the scroll box's colour).
    void setBackColor(const QColor &color) { backColor_ = color; }
    void setDragMode(TZekImgAreaDragMode mode) { dragMode_ = mode; }
    void setEnableSelectRect(bool enable) { enableSelectRect_ = enable; }
    // The cursor shown when no drag is going on (the cross while marking rectangles); shown at once.
    const QCursor &DefaultCursor() const { return defaultCursor_; }
    void setDefaultCursor(const QCursor &cursor);
    QRect GetSelectRect() const;
    void setCommentSetting(const TRecCommnetSetting &setting) { commentSetting_ = setting; }
    void setCommentVisible(bool visible);
    bool CommentVisible() const { return commentVisible_; }
    bool isAnimating() const { return movie_ != nullptr; }
    void StopAnimation() { stopAnimation(); }

    // The whole picture; a quick copy on screen is replaced by it first.
    const QImage &ImageBitmap();
    // The picture's size, known also while a quick copy is shown.
    QSize PictureSize() const { return pendingFile_.isEmpty() ? editor_.picture().size() : pictureSize_; }
    // A large JPEG shown fitted is first shown from a DCT-scaled decode; the
    // whole picture replaces it right after that first frame is painted.
    void setQuickFirstFrame(bool on) { quickFirstFrame_ = on; }
    bool ShowsQuickCopy() const { return !pendingFile_.isEmpty(); }
    const QImage &DisplayBitmap() const;
    int BitsPerPixel() const { return bitsPerPixel_; }
    PictureEditor &editor() {
        finishLoading();
        return editor_;
    }
    bool CanImageRollback() const { return editor_.canRollback(); }
    // After an edit: lays the changed picture out at the current zoom.
    void pictureChanged();
    // A JPEG shown from a JPEG keeps the source's Exif, XMP and ICC data.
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
    bool loadQuickCopy(const QString &fileName);
    void finishLoading();
    bool startAnimation(const QString &fileName);
    void stopAnimation();
    void layOut();
    void setDisplay(const QImage &picture, QSize shrinkTo = QSize());
    void ensureDisplay() const;

    QScrollArea *scrollBox_;
    imaging::TImgUtil loader_;
    imaging::TZekImgLoad hook_;
    PictureEditor editor_;
    // The shown copy; a fitted copy is shrunk only when it is first needed,
    // since the window lays out several times before it paints.
    mutable QImage display_;
    QColor backColor_ = Qt::white;
    mutable QSize pendingShrink_;
    QSize shownShrink_;
    qint64 shownSource_ = 0;
    int bitsPerPixel_ = 24;
    int zoom_ = 100;
    TZekImgAreaViewMode viewMode_ = avmNomal;
    TZekImgAreaDragMode dragMode_ = admScroll;
    bool enableSelectRect_ = false;
    bool selecting_ = false;
    QPoint selectStart_, selectEnd_;
    QPoint dragStart_;
    bool dragging_ = false;
    QCursor defaultCursor_{Qt::ArrowCursor};
    QStringList dirFileList_;
    int imageIndex_ = 0;
    QString fileName_;
    TZekImageInfo imageInfo_;
    std::unique_ptr<TQuillmereAlbum> album_;
    TRecCommnetSetting commentSetting_;
    bool commentVisible_ = false;
    bool centering_ = false;
    std::function<bool(const QString &)> accept_;
    QMovie *movie_ = nullptr;
    bool quickFirstFrame_ = true;
    QString pendingFile_;  // shown from a quick copy; the whole picture is still to be loaded
    QSize pictureSize_;    // the whole picture's size while a quick copy is shown
    bool finishScheduled_ = false;
};

}  // namespace qm::view
