#include "view/ui/zek_image_area.h"

#include "album/album.h"
#include "base/name_order.h"
#include "base/regular_file.h"

#include "base/file_kinds.h"
#include "imaging/codecs/jpeg_decoder.h"
#include "imaging/codecs/jpeg_metadata.h"
#include "imaging/pixels/bitmap.h"
#include "imaging/resize.h"
#include "view/comment_box.h"
#include "view/view_geometry.h"

#include <QDir>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace qm::view {

TZekImageArea::TZekImageArea(QScrollArea *scrollBox) : QWidget(scrollBox), scrollBox_(scrollBox) {
    loader_.Hook = &hook_;
    loader_.GetType = imaging::igtNormal;
    accept_ = [this](const QString &path) { return IsImageFile(path, hook_.SusiePluginExts()); };
    if (!scrollBox_->widget()) {  // an owner that switches views attaches it itself
        scrollBox_->setWidget(this);
        scrollBox_->setWidgetResizable(false);
    }
    scrollBox_->installEventFilter(this);  // a fitted picture follows the scroll box's size
}

bool TZekImageArea::eventFilter(QObject *watched, QEvent *event) {
    if (watched == scrollBox_ && event->type() == QEvent::Resize && viewMode_ == avmFitWindow && !movie_ &&
        scrollBox_->widget() == this)
        layOut();
    return QWidget::eventFilter(watched, event);
}

TZekImageArea::~TZekImageArea() {
    stopAnimation();
}

void TZekImageArea::setTargetDir(const QString &folder) {
    dirFileList_.clear();
    const QDir dir(folder);
    for (const QString &name :
         ListFolderNames(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        if (accept_(dir.filePath(name))) dirFileList_.append(dir.filePath(name));
}

int TZekImageArea::MaxPageNo() const {
    return album_ ? album_->AlbumInfo.FileCount : static_cast<int>(dirFileList_.size());
}

void TZekImageArea::setImageIndex(int index) {
    if (album_) {
        ShowAlbum(QString(), index, -1);
        return;
    }
    if (index >= 0 && index < dirFileList_.size()) LoadImage(dirFileList_[index]);
}

void TZekImageArea::showPicture(const QImage &picture) {
    editor_.load(picture);
    if (!startAnimation(fileName_)) layOut();
    emit pictureShown();
}

void TZekImageArea::LoadImage(const QString &fileName) {
    stopAnimation();
    album_.reset();
    pendingFile_.clear();
    fileName_ = fileName;
    imageInfo_ = {};
    imageIndex_ = static_cast<int>(dirFileList_.indexOf(fileName));
    if (!loadQuickCopy(fileName)) {
        loader_.LoadFile(fileName, 0, 0);  // a picture that does not decode shows its icon
        bitsPerPixel_ = loader_.BitsPerPixel;
    }
    showPicture(loader_.Bitmap);
}

// A JPEG decoded at the DCT scale that covers the screen: when that needed no
// scaling it is the whole picture already, otherwise a quick copy to show
// until the whole picture is loaded.
bool TZekImageArea::loadQuickCopy(const QString &fileName) {
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!quickFirstFrame_ || viewMode_ != avmFitWindow || !screen || !IsJpegFile(fileName)) return false;
    const QSize box = screen->availableGeometry().size();
    loader_.GetType = imaging::igtPreview;
    const int result = loader_.LoadFile(fileName, box.width(), box.height());
    loader_.GetType = imaging::igtNormal;
    if (result != 0 || loader_.FileKind != imaging::fkJpeg || loader_.Bitmap.isNull()) return false;
    bitsPerPixel_ = loader_.BitsPerPixel;
    const QSize whole(loader_.OrgWidth, loader_.OrgHeight);
    if (loader_.Bitmap.size() != whole) {
        pendingFile_ = fileName;
        pictureSize_ = whole;
    }
    return true;
}

void TZekImageArea::finishLoading() {
    finishScheduled_ = false;
    if (pendingFile_.isEmpty()) return;
    const QString file = std::exchange(pendingFile_, QString());
    loader_.LoadFile(file, 0, 0);
    bitsPerPixel_ = loader_.BitsPerPixel;
    editor_.load(loader_.Bitmap);
    layOut();
}

const QImage &TZekImageArea::ImageBitmap() {
    finishLoading();
    return editor_.picture();
}

bool TZekImageArea::ShowAlbum(const QString &albumFile, int index, int64_t position) {
    stopAnimation();
    if (!albumFile.isEmpty()) {
        album_ = std::make_unique<TQuillmereAlbum>();
        if (album_->LoadAlbum(albumFile, false, true) != 0) {
            album_.reset();
            return false;
        }
    }
    if (!album_) return false;
    TQuillmereAlbumItem item;
    int64_t at = position > 0 ? position : 0;
    if (album_->ReadAlbumItem(index, item, at) != 0) return false;
    const QImage picture = imaging::DecodeJpegUpright(item.JpgImage.bytes);
    imageIndex_ = index;
    fileName_ = item.FileName;
    imageInfo_ = {item.FileName, item.FileSize, picture.width(), picture.height(), item.ImageComment};
    bitsPerPixel_ = 24;
    pendingFile_.clear();  // a quick copy on screen before is not followed by its picture
    showPicture(picture);
    return true;
}

bool TZekImageArea::startAnimation(const QString &fileName) {
    if (LowerExtension(fileName) != QLatin1String(".gif")) return false;
    auto *movie = new QMovie(fileName, QByteArray(), this);
    if (!movie->isValid() || movie->frameCount() < 2) {
        delete movie;
        return false;
    }
    movie_ = movie;
    connect(movie_, &QMovie::frameChanged, this, [this] { update(); });
    movie_->start();
    zoom_ = 100;
    setDisplay(editor_.picture());
    resize(movie_->currentImage().size());
    scrollBox_->setAlignment(Qt::AlignCenter);  // a playing animation is always centred
    return true;
}

void TZekImageArea::stopAnimation() {
    if (!movie_) return;
    movie_->stop();
    delete movie_;
    movie_ = nullptr;
    setImageCentering(centering_);  // the animation's own centring ends with it
}

void TZekImageArea::layOut() {
    const QImage &picture = editor_.picture();
    if (picture.isNull() || picture.width() == 0) {
        setDisplay(QImage());
        resize(0, 0);
        update();
        return;
    }
    const QSize size = PictureSize();
    if (viewMode_ == avmFitWindow) {
        const QSize box = scrollBox_->size();
        resize(FitToView(size, box));
        const QSize shrunk = FitToViewFloor(size, box);
        const bool shrink = shrunk.width() < size.width() || shrunk.height() < size.height();
        setDisplay(picture, shrink ? shrunk : QSize());
        zoom_ = FittedZoom(shrink ? shrunk.width() : size.width(), size.width());
    } else {
        resize(ZoomedSize(size, zoom_));
        setDisplay(picture);
    }
    update();
    emit layoutChanged();
}

void TZekImageArea::setDisplay(const QImage &picture, QSize shrinkTo) {
    // Laying out again for the size already shown keeps the shrunk copy.
    if (!shrinkTo.isEmpty() && shrinkTo == shownShrink_ && picture.cacheKey() == shownSource_) return;
    // Transparent pixels show the area's background, not the colour stored under them.
    display_ = imaging::FlattenOver(picture, backColor_);
    pendingShrink_ = shrinkTo;
    shownShrink_ = shrinkTo;
    shownSource_ = picture.cacheKey();
}

void TZekImageArea::ensureDisplay() const {
    if (pendingShrink_.isEmpty()) return;
    imaging::ResizeBitmap(display_, pendingShrink_.width(), pendingShrink_.height());
    pendingShrink_ = QSize();
}

const QImage &TZekImageArea::DisplayBitmap() const {
    ensureDisplay();
    return display_;
}

void TZekImageArea::RefreshView() {
    if (movie_) {
        setDisplay(movie_->currentImage());
        update();
        return;
    }
    layOut();
}

void TZekImageArea::setViewMode(TZekImgAreaViewMode mode) {
    viewMode_ = mode;
    if (mode == avmNomal) zoom_ = 100;
}

void TZekImageArea::setZoom(int zoom) {
    finishLoading();  // zooming needs every pixel
    if (movie_ || editor_.picture().isNull()) {
        zoom_ = movie_ ? 100 : zoom;
        return;
    }
    zoom_ = zoom;
    const QImage &picture = editor_.picture();
    resize(ZoomedSize(picture.size(), zoom));
    setDisplay(picture);
    if (zoom < 100) imaging::ShrinkToFit(display_, width(), height());  // small zooms from an averaged copy
    update();
    emit layoutChanged();
}

void TZekImageArea::setImageCentering(bool centre) {
    centering_ = centre;
    scrollBox_->setAlignment(centre ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
}

void TZekImageArea::setCommentVisible(bool visible) {
    commentVisible_ = visible;
    update();
}

void TZekImageArea::pictureChanged() {
    if (viewMode_ == avmFitWindow)
        layOut();
    else
        setZoom(zoom_);
}

QRect TZekImageArea::GetSelectRect() const {
    if (selectEnd_.x() + selectEnd_.y() == selectStart_.x() + selectStart_.y()) return {};
    const int left = std::min(selectStart_.x(), selectEnd_.x()), top = std::min(selectStart_.y(), selectEnd_.y());
    return QRect(left, top, std::abs(selectEnd_.x() - selectStart_.x()), std::abs(selectEnd_.y() - selectStart_.y()));
}

SaveResult TZekImageArea::SaveImage(const QString &fileName, QString *error) {
    finishLoading();
    return view::SaveImage(editor_.picture(), bitsPerPixel_, fileName, error,
                           IsJpegSaveName(fileName) ? shownJpegBytes() : QByteArray());
}

QByteArray TZekImageArea::shownJpegBytes() const {
    QByteArray bytes;
    if (album_) {
        TQuillmereAlbumItem item;
        int64_t at = 0;
        if (album_->ReadAlbumItem(imageIndex_, item, at) == 0) bytes = item.JpgImage.bytes;
    } else if (!ReadRegularFile(fileName_, bytes)) {
        bytes.clear();
    }
    return bytes.startsWith("\xFF\xD8") ? bytes : QByteArray();
}

void TZekImageArea::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    ensureDisplay();
    if (!pendingFile_.isEmpty() && !finishScheduled_) {
        finishScheduled_ = true;  // right after this first frame
        QTimer::singleShot(0, this, &TZekImageArea::finishLoading);
    }
    if (movie_) {
        painter.fillRect(rect(), Qt::white);
        painter.drawImage(0, 0, movie_->currentImage());
        return;
    }
    if (display_.isNull()) return;
    painter.drawImage(rect(), display_);
    if (commentVisible_ && ShouldDrawComment(zoom_, height(), imageInfo_.Comment)) {
        const CommentBox box = BuildCommentBox(display_, imageInfo_.Comment, commentSetting_);
        if (!box.image.isNull()) {
            // The box is built in the shown copy's pixels and drawn scaled with it.
            const double sx = double(width()) / display_.width(), sy = double(height()) / display_.height();
            painter.drawImage(
                QRectF(box.rect.x() * sx, box.rect.y() * sy, box.rect.width() * sx, box.rect.height() * sy), box.image);
        }
    }
    if (enableSelectRect_ && !GetSelectRect().isEmpty()) {
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRect(GetSelectRect());
    }
}

void TZekImageArea::mousePressEvent(QMouseEvent *event) {
    if (dragMode_ == admRect && enableSelectRect_ && !movie_ && event->button() == Qt::LeftButton && !selecting_) {
        selectStart_ = selectEnd_ = event->position().toPoint();
        selecting_ = true;
        update();
        return;
    }
    if (dragMode_ == admScroll && !dragging_) {
        dragStart_ = event->globalPosition().toPoint();
        dragging_ = true;
        setCursor(Qt::PointingHandCursor);
    }
}

void TZekImageArea::mouseMoveEvent(QMouseEvent *event) {
    if (selecting_) {
        setCursor(Qt::CrossCursor);
        selectEnd_ = event->position().toPoint();
        update();
        return;
    }
    if (!dragging_ || event->buttons() != Qt::LeftButton) return;
    if (scrollBox_->viewport()->height() >= height() && scrollBox_->alignment() & Qt::AlignVCenter) return;
    const QPoint at = event->globalPosition().toPoint();
    scrollBox_->verticalScrollBar()->setValue(scrollBox_->verticalScrollBar()->value() + dragStart_.y() - at.y());
    scrollBox_->horizontalScrollBar()->setValue(scrollBox_->horizontalScrollBar()->value() + dragStart_.x() - at.x());
    dragStart_ = at;
}

void TZekImageArea::mouseReleaseEvent(QMouseEvent *) {
    if (selecting_) {  // start becomes the upper-left corner, end the lower-right
        const QPoint a = selectStart_, b = selectEnd_;
        selectStart_ = QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y()));
        selectEnd_ = QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y()));
        selecting_ = false;
    }
    dragging_ = false;
    setCursor(defaultCursor_);  // not the parent's: the cross stays while marking rectangles
}

void TZekImageArea::setDefaultCursor(const QCursor &cursor) {
    defaultCursor_ = cursor;
    setCursor(cursor);
}

}  // namespace qm::view
