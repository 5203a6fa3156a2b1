/*
 * Turns a file or album item into a picture on screen: a worker thread decodes it, the result
 * comes back to the GUI thread, and the picture is handed to the editor, laid out and painted.
 * LoadImage and ShowAlbum lead through request, arrived, show and showPicture, which starts an
 * animation or calls layOut. One worker decodes the page asked for, a second one its neighbours
 * and the full decode behind a reduced first copy. A late result that asked_ or whole_ no longer
 * holds is ignored. Work that needs full pixels goes through finishLoading first.
 */
#include "view/ui/zek_image_area.h"

#include "album/album.h"
#include "base/name_order.h"
#include "base/regular_file.h"

#include "base/file_kinds.h"
#include "imaging/file_icons.h"
#include "imaging/img_util.h"
#include "imaging/pixels/bitmap.h"
#include "imaging/resize.h"
#include "view/comment_box.h"
#include "view/view_geometry.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace qm::view {

TZekImageArea::TZekImageArea(QScrollArea *scrollBox) : QWidget(scrollBox), scrollBox_(scrollBox) {
    // The default filter reads loadSetup_ when it is called, so plugin extensions set after
    // construction count too. setTargetDir runs it on the listing thread.
    accept_ = [this](const QString &path) {
        static const SusieExtList none;
        return IsImageFile(path, loadSetup_.pluginExts ? *loadSetup_.pluginExts : none);
    };
    if (!scrollBox_->widget()) {  // an owner that switches views attaches it itself
        scrollBox_->setWidget(this);
        scrollBox_->setWidgetResizable(false);
    }
    scrollBox_->installEventFilter(this);  // a fitted picture follows the scroll box's size
}

// A playing animation keeps its own size, and an area that is not the scroll box's current widget
// is not laid out. The event is passed on, so the scroll box still handles its own resize.
bool TZekImageArea::eventFilter(QObject *watched, QEvent *event) {
    if (watched == scrollBox_ && event->type() == QEvent::Resize && viewMode_ == avmFitWindow && !movie_ &&
        scrollBox_->widget() == this)
        layOut();
    return QWidget::eventFilter(watched, event);
}

TZekImageArea::~TZekImageArea() {
    // The loading threads end first: nothing they finish reaches a half-destroyed area.
    askedLoads_.reset();
    aheadLoads_.reset();
    stopAnimation();
}

// The thread fills a list of its own and hands it over through the future, so dirFileList_ needs
// no lock. Assigning over a std::async future blocks until the earlier listing has ended, and a
// result not yet fetched is lost.
void TZekImageArea::setTargetDir(const QString &folder) {
    dirFileList_.clear();
    neighbours_.clear();  // pictures of another folder
    // Listed on a thread of its own while the first picture decodes.
    listing_ = std::async(std::launch::async, [folder, accept = accept_] {
        QStringList files;
        const QDir dir(folder);
        for (const QString &name :
             ListFolderNames(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
            if (accept(dir.filePath(name))) files.append(dir.filePath(name));
        return files;
    });
}

// get() blocks until the listing ends and leaves the future invalid, so later calls return at
// once. The fields it fills are mutable because const getters come through here.
void TZekImageArea::waitForListing() const {
    if (!listing_.valid()) return;
    dirFileList_ = listing_.get();
    // The exchange empties indexOf_, so a remembered name is looked up once. A name the filter
    // rejected gives -1.
    if (!indexOf_.isEmpty()) imageIndex_ = static_cast<int>(dirFileList_.indexOf(std::exchange(indexOf_, QString())));
}

int TZekImageArea::MaxPageNo() const {
    waitForListing();
    return album_ ? album_->AlbumInfo.FileCount : static_cast<int>(dirFileList_.size());
}

// In an album the empty file name keeps the open album and -1 stands for an unknown position. In a
// folder an index outside the list is ignored.
void TZekImageArea::setImageIndex(int index) {
    if (album_) {
        ShowAlbum(QString(), index, -1);
        return;
    }
    waitForListing();
    if (index >= 0 && index < dirFileList_.size()) LoadImage(dirFileList_[index]);
}

// The editor is loaded first because both startAnimation and layOut read the picture back from it.
// fileName_ must already name this picture, since its extension decides whether an animation is
// tried.
void TZekImageArea::showPicture(const QImage &picture) {
    editor_.load(picture);
    if (!startAnimation(fileName_)) layOut();
    emit pictureShown();
}

namespace {
// A file changed since it was loaded ahead is loaded again.
QString loadKey(const QString &path, QSize box) {
    // The box is part of the key, so a reduced and a full decode of one file never pass for each
    // other. A full decode uses QSize(), which reads -1x-1 here.
    const QFileInfo file(path);
    return QStringLiteral("%1\n%2x%3\n%4 %5")
        .arg(path)
        .arg(box.width())
        .arg(box.height())
        .arg(file.size())
        .arg(file.lastModified().toMSecsSinceEpoch());
}
// The job holds its own QByteArray, so the album item it came from may go out of scope before the
// decode starts.
LoadTicket::Job albumItemLoad(const QByteArray &jpeg) {
    return [jpeg] { return imaging::LoadJpegBytes(jpeg); };
}
}  // namespace

// Unlike loadKey this holds no size or time, so a reopened album would match tickets from its
// earlier contents. ShowAlbum clears neighbours_ on opening for that reason.
QString TZekImageArea::albumKey(int index) const {
    return QStringLiteral("%1\n#%2").arg(albumFile_).arg(index);
}

void TZekImageArea::LoadImage(const QString &fileName) {
    stopAnimation();
    if (album_) neighbours_.clear();
    album_.reset();
    if (listing_.valid())
        indexOf_ = fileName;  // found once the folder is listed
    else
        imageIndex_ = static_cast<int>(dirFileList_.indexOf(fileName));
    // One box serves both key and job. loadNeighbours builds its keys the same way, which is how a
    // neighbour is recognised here; after a change of view mode or box the keys differ and the
    // file is decoded again.
    const QSize box = quickBox(fileName);
    request(
        loadKey(fileName, box), [&] { return fileLoad(fileName, box); }, TZekImageInfo{fileName});
}

// An empty result means a full decode. The box is in device pixels: a screen of 1920 x 1080 window
// units at scale 2 gives 3840 x 2160.
QSize TZekImageArea::quickBox(const QString &fileName) const {
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!quickFirstFrame_ || viewMode_ != avmFitWindow || !screen || !IsJpegFile(fileName)) return {};
    const QSize screenBox = ToDevicePixels(screen->availableGeometry().size(), screen->devicePixelRatio());
    return quickBoxSize_.isEmpty() ? screenBox : quickBoxSize_;
}

// The job gets a copy of the setup, so setters called later do not disturb a decode under way. The
// copy still points to the same pluginExts list, which must outlive the job.
LoadTicket::Job TZekImageArea::fileLoad(const QString &fileName, QSize box) const {
    imaging::LoadRequest setup = loadSetup_;
    if (!box.isEmpty()) {
        setup.getType = imaging::igtPreview;
        setup.box = box;
    }
    return [fileName, setup] { return imaging::Load(fileName, setup); };
}

// Calls load at most once, and before returning, so callers may capture their locals by reference.
// With A decoding and B waiting, a request for C removes B and leaves A and C in asked_.
void TZekImageArea::request(const QString &key, const std::function<LoadTicket::Job()> &load,
                            const TZekImageInfo &info) {
    // A neighbour loaded ahead, or being loaded now, is taken over; one still
    // waiting would wait behind the others, so it is asked for afresh.
    std::shared_ptr<LoadTicket> ticket;
    for (const auto &neighbour : neighbours_)
        if (neighbour->key() == key && neighbour->started()) ticket = neighbour;
    aheadLoads_->dropWaiting();  // the neighbours of the picture before, and its whole picture
    // With whole_ empty, a full decode of the earlier picture that still finishes is turned away
    // by wholeArrived.
    whole_.reset();
    // A picture being decoded still shows when it is done (held keys page as
    // fast as pictures decode); of those not started only the newest waits.
    askedLoads_->dropWaiting();
    std::erase_if(asked_, [](const Asked &asked) { return !asked.ticket->started(); });
    if (!ticket) ticket = askedLoads_->submit(key, load());
    // The entry must be in asked_ before arrived runs, which looks the ticket up there. For a
    // finished neighbour that happens within this call, so pictureShown is emitted before
    // LoadImage or ShowAlbum returns.
    asked_.push_back({ticket, info, imageIndex_});
    if (ticket->done())
        arrived(ticket);
    else
        whenDone(ticket, &TZekImageArea::arrived);
}

void TZekImageArea::whenDone(const std::shared_ptr<LoadTicket> &ticket,
                             void (TZekImageArea::*ready)(std::shared_ptr<LoadTicket>)) {
    // The callback may run on a loading thread, so it does no more than post an event to this
    // object's thread. Qt discards posted events when their receiver is destroyed.
    ticket->whenDone([this, ticket, ready] {
        QMetaObject::invokeMethod(
            this, [this, ticket, ready] { (this->*ready)(ticket); }, Qt::QueuedConnection);
    });
}

// The ticket is taken by value because WaitUntilShown passes the one inside asked_, and that entry
// is erased below while the ticket is still needed.
void TZekImageArea::arrived(std::shared_ptr<LoadTicket> ticket) {
    const auto at =
        std::find_if(asked_.begin(), asked_.end(), [&](const Asked &asked) { return asked.ticket == ticket; });
    if (at == asked_.end()) return;  // shown already, or passed over by a page move
    const Asked shown = *at;
    // Older requests go as well. If C was taken over from the neighbours and finishes before A,
    // both entries are removed, and A's own call later finds nothing to show.
    asked_.erase(asked_.begin(), at + 1);
    wholeFailure_.clear();
    fileName_ = shown.info.FileName;
    imageInfo_ = shown.info;
    if (album_) {
        shownIndex_ = shown.index;
    } else {
        // The index is looked up again because the request may have been made before the folder
        // was listed, when its stored index was not yet known.
        waitForListing();
        shownIndex_ = static_cast<int>(dirFileList_.indexOf(fileName_));
    }
    show(ticket->wait());
}

void TZekImageArea::show(const imaging::LoadResult &result) {
    loaded_ = result;
    // The editor holds the pixels; loaded_ keeps the facts about them.
    loaded_.picture = QImage();
    QImage picture = result.picture;
    const bool quickCopy = result.code == 0 && !result.whole() && !picture.isNull() && !album_;
    if (album_) {
        imageInfo_.Width = picture.width();
        imageInfo_.Height = picture.height();
    } else if (result.icon) {
        // The desktop's theme icons are drawn on this thread only.
        picture = imaging::IconOnBackground(platform::FileIcon(fileName_), 0xFFFFFF);
    }
    // A newer page move waits: nothing is loaded for this picture but itself.
    if (!asked_.empty()) {
        showPicture(picture);
        return;
    }
    // The neighbours go first: a page move needs them sooner than a command needs every pixel.
    loadNeighbours();
    // whole_ is set before showPicture because PictureSize then reports the original size. A 1500
    // x 1000 copy of a 6000 x 4000 file is thus laid out and zoomed as 6000 x 4000 from the first
    // paint.
    if (quickCopy && loadsWholePicture_) {
        whole_ = aheadLoads_->submit(loadKey(fileName_, QSize()), fileLoad(fileName_, QSize()));
        // The call is queued, so even a decode that is already finished replaces the copy after
        // showPicture below has run.
        whenDone(whole_, &TZekImageArea::wholeArrived);
    }
    showPicture(picture);
}

// Builds the new set from tickets that still fit plus fresh loads, so paging one step on does not
// decode a shared neighbour twice. With 5 pages and page 0 shown, the default pages are 1 and 4.
void TZekImageArea::loadNeighbours() {
    std::vector<std::shared_ptr<LoadTicket>> kept;
    // This waits for the folder listing, so dirFileList_ can be indexed below.
    const int count = MaxPageNo();
    if (count < 2 || shownIndex_ < 0) {
        neighbours_.clear();
        return;
    }
    // Paging goes round: after the last page comes the first.
    const QList<int> pages = aheadPages_ ? aheadPages_(shownIndex_, count)
                                         : QList<int>{(shownIndex_ + 1) % count, (shownIndex_ + count - 1) % count};
    for (const int index : pages) {
        // aheadPages_ may come from outside and return pages beyond the ends.
        if (index < 0 || index >= count) continue;
        const QString key = album_ ? albumKey(index) : loadKey(dirFileList_[index], quickBox(dirFileList_[index]));
        // A dropped ticket does not count as known, so its page is submitted again.
        const auto has = [&](const auto &ticket) { return ticket->key() == key && !ticket->dropped(); };
        if (std::any_of(kept.begin(), kept.end(), has)) continue;  // two pages: one neighbour both ways
        if (const auto known = std::find_if(neighbours_.begin(), neighbours_.end(), has); known != neighbours_.end()) {
            kept.push_back(*known);
            continue;
        }
        if (album_) {
            TQuillmereAlbumItem item;  // read here, decoded there: the album reader is this thread's
            int64_t at = 0;
            // An item that cannot be read is skipped here; asking for that page reports the
            // failure through ShowAlbum.
            if (album_->ReadAlbumItem(index, item, at) != 0) continue;
            kept.push_back(aheadLoads_->submit(key, albumItemLoad(item.JpgImage.bytes)));
        } else {
            const QString &file = dirFileList_[index];
            kept.push_back(aheadLoads_->submit(key, fileLoad(file, quickBox(file))));
        }
    }
    neighbours_ = std::move(kept);
}

// A ticket other than whole_ belongs to a page already left, or was handled by finishLoading
// before its queued call came. Replacing the editor's picture loses no edits, since editor()
// completes the loading before it gives access.
void TZekImageArea::wholeArrived(std::shared_ptr<LoadTicket> ticket) {
    if (ticket != whole_) return;
    // Emptied before layOut, so that PictureSize measures the editor's new picture. After a failed
    // load it measures the quick copy instead.
    whole_.reset();
    const imaging::LoadResult result = ticket->wait();
    if (result.code != 0 || result.picture.isNull()) {
        // The quick copy stays on screen, but it is not the picture: it is never saved in its place.
        wholeFailure_ = result.error.isEmpty() ? QStringLiteral("the whole picture could not be read") : result.error;
        return;
    }
    loaded_.bitsPerPixel = result.bitsPerPixel;
    editor_.load(result.picture);
    layOut();
}

int TZekImageArea::NeighboursReady() const {
    return int(std::count_if(neighbours_.begin(), neighbours_.end(),
                             [](const auto &ticket) { return ticket->done() && !ticket->dropped(); }));
}

void TZekImageArea::DropLoadsAhead() {
    // whole_ stays set and finishLoading may still wait for it, which is why it is handed over
    // here.
    aheadLoads_->dropWaiting(whole_);
    neighbours_.clear();
}

// Blocks the calling thread for the newest request; older ones are discarded by arrived.
// pictureShown is emitted during the call.
void TZekImageArea::WaitUntilShown() {
    if (!asked_.empty()) arrived(asked_.back().ticket);  // waits for its load
}

// The picture must be shown first, since show is what sets whole_. Moving the full decode to the
// front spares the caller a wait behind queued neighbours.
void TZekImageArea::finishLoading() {
    WaitUntilShown();
    if (!whole_) return;
    aheadLoads_->moveToFront(whole_);
    wholeArrived(whole_);
}

const QImage &TZekImageArea::ImageBitmap() {
    finishLoading();
    return editor_.picture();
}

// An empty albumFile means the album already open. If a new album cannot be opened, none is left
// open; if just the item cannot be read, the album and the current page stay as they were.
bool TZekImageArea::ShowAlbum(const QString &albumFile, int index, int64_t position) {
    stopAnimation();
    if (!albumFile.isEmpty()) {
        album_ = std::make_unique<TQuillmereAlbum>();
        neighbours_.clear();
        if (album_->LoadAlbum(albumFile, false, true) != 0) {
            album_.reset();
            return false;
        }
        albumFile_ = albumFile;
    }
    if (!album_) return false;
    TQuillmereAlbumItem item;
    int64_t at = position > 0 ? position : 0;
    if (album_->ReadAlbumItem(index, item, at) != 0) return false;
    // Set before request, which copies it into the entry for this page. Width and height are
    // passed as 0 and filled in by show once the item is decoded.
    imageIndex_ = index;
    request(albumKey(index), [&] { return albumItemLoad(item.JpgImage.bytes); },
            {item.FileName, item.FileSize, 0, 0, item.ImageComment});
    return true;
}

// False sends the picture to layOut as a still one: another extension, a file QMovie cannot read,
// or fewer than two frames.
bool TZekImageArea::startAnimation(const QString &fileName) {
    if (LowerExtension(fileName) != QLatin1String(".gif")) return false;
    auto *movie = new QMovie(fileName, QByteArray(), this);
    if (!movie->isValid() || movie->frameCount() < 2) {
        delete movie;
        return false;
    }
    movie_ = movie;
    connect(movie_, &QMovie::frameChanged, this, [this] { update(); });
    // Starting loads the first frame, whose size is read below.
    movie_->start();
    zoom_ = 100;
    setDisplay(editor_.picture());
    shown_ = movie_->currentImage().size();
    resize(ToWindowUnits(shown_, devicePixelRatioF()));
    // Set directly rather than through setImageCentering, so centering_ keeps the caller's choice
    // for stopAnimation to restore.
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

// Derives shown_, the display copy, the widget size and, when fitting, zoom_ from the editor's
// picture and the view mode. An empty picture shrinks the widget to nothing and emits no
// layoutChanged.
void TZekImageArea::layOut() {
    const QImage &picture = editor_.picture();
    if (picture.isNull() || picture.width() == 0) {
        setDisplay(QImage());
        shown_ = QSize(0, 0);
        resize(0, 0);
        update();
        return;
    }
    const QSize size = PictureSize();
    const double ratio = devicePixelRatioF();
    if (viewMode_ == avmFitWindow && !(iconsAtOwnSize_ && loaded_.icon)) {
        // The scroll box's full size is used, not its viewport's, so a scroll bar coming or going
        // does not change the fit.
        const QSize box = ToDevicePixels(scrollBox_->size(), ratio);
        shown_ = FitToView(size, box);
        const QSize shrunk = FitToViewFloor(size, box);
        const bool shrink = shrunk.width() < size.width() || shrunk.height() < size.height();
        setDisplay(picture, shrink ? shrunk : QSize());
        // The zoom is measured against the full picture even while a quick copy is shown: 1500 of
        // 6000 pixels is a quarter.
        zoom_ = FittedZoom(shrink ? shrunk.width() : size.width(), size.width());
    } else {
        if (viewMode_ == avmFitWindow) zoom_ = 100;  // an icon at its own size
        shown_ = ZoomedSize(size, zoom_);
        setDisplay(picture);
    }
    resize(ToWindowUnits(shown_, ratio));
    update();
    emit layoutChanged();
}

// Records the shrink and leaves it to ensureDisplay. An image's cacheKey changes with its pixels,
// so an edited or newly loaded picture gets past the early return, as does a call without a shrink
// size.
void TZekImageArea::setDisplay(const QImage &picture, QSize shrinkTo) {
    // Laying out again for the size already shown keeps the shrunk copy.
    if (!shrinkTo.isEmpty() && shrinkTo == shownShrink_ && picture.cacheKey() == shownSource_) return;
    // Transparent pixels show the area's background, not the colour stored under them.
    display_ = imaging::FlattenOver(picture, backColor_);
    pendingShrink_ = shrinkTo;
    shownShrink_ = shrinkTo;
    shownSource_ = picture.cacheKey();
}

// Clearing pendingShrink_ at the end makes the shrink run once for each setDisplay, however often
// the area is painted.
void TZekImageArea::ensureDisplay() const {
    if (pendingShrink_.isEmpty()) return;
    imaging::ResizeBitmap(display_, pendingShrink_.width(), pendingShrink_.height());
    display_.setDevicePixelRatio(devicePixelRatioF());  // made for the screen: drawn pixel for pixel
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

// Changes the state alone; the picture is laid out again when RefreshView or another layout
// follows.
void TZekImageArea::setViewMode(TZekImgAreaViewMode mode) {
    viewMode_ = mode;
    if (mode == avmNomal) zoom_ = 100;
}

void TZekImageArea::setZoom(int zoom) {
    // This may show a waiting picture and start or end an animation, so movie_ and the editor are
    // looked at afterwards.
    finishLoading();  // zooming needs every pixel
    if (movie_ || editor_.picture().isNull()) {
        // An animation stays at 100, while without a picture the value is kept for the next one.
        zoom_ = movie_ ? 100 : zoom;
        return;
    }
    // viewMode_ is untouched: in fit mode the next layOut replaces this zoom.
    zoom_ = zoom;
    const QImage &picture = editor_.picture();
    shown_ = ZoomedSize(picture.size(), zoom);
    resize(ToWindowUnits(shown_, devicePixelRatioF()));
    // Called without a shrink size, this also cancels a pending fitted shrink, which would
    // otherwise be applied to the zoomed copy. At 100 and above the copy stays full size and is
    // scaled while painting.
    setDisplay(picture);
    if (zoom < 100) {  // small zooms from an averaged copy, made for the screen
        imaging::ShrinkToFit(display_, shown_.width(), shown_.height());
        display_.setDevicePixelRatio(devicePixelRatioF());
    }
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

// Setting the same zoom again recomputes the size, which an edit may have changed.
void TZekImageArea::pictureChanged() {
    if (viewMode_ == avmFitWindow)
        layOut();
    else
        setZoom(zoom_);
}

QRect TZekImageArea::SelectRectInPixels() const {
    return ToDevicePixels(GetSelectRect(), devicePixelRatioF());
}

QRect TZekImageArea::GetSelectRect() const {
    if (!enableSelectRect_) return {};  // a rectangle that is not drawn does not act either
    if (selectEnd_.x() + selectEnd_.y() == selectStart_.x() + selectStart_.y()) return {};
    // The corners may lie either way round while dragging: from (50,40) to (10,70) gives left 10,
    // top 40, width 40, height 30.
    const int left = std::min(selectStart_.x(), selectEnd_.x()), top = std::min(selectStart_.y(), selectEnd_.y());
    return QRect(left, top, std::abs(selectEnd_.x() - selectStart_.x()), std::abs(selectEnd_.y() - selectStart_.y()));
}

SaveResult TZekImageArea::SaveImage(const QString &fileName, QString *error) {
    finishLoading();
    if (!wholeFailure_.isEmpty()) {
        if (error) *error = QStringLiteral("%1: %2").arg(fileName_, wholeFailure_);
        return SaveResult::WriteFailed;
    }
    // For a JPEG target the source bytes are read before the save starts, so their metadata is
    // still there when the file is written over itself.
    const SaveResult result = view::SaveImage(editor_.picture(), BitsPerPixel(), fileName, error,
                                              IsJpegSaveName(fileName) ? shownJpegBytes() : QByteArray());
    // For an album item fileName_ is the name stored in the album, so saving to a path of that
    // name does not count as saving the source.
    if (result == SaveResult::Saved && !album_ && QFileInfo(fileName) == QFileInfo(fileName_)) {
        editor_.markSaved();
        readFileFacts();
    }
    return result;
}

// Blocks until the saved file is decoded. If that fails, the earlier facts stay.
void TZekImageArea::readFileFacts() {
    // The whole file: a shrunk preview of some kinds reports the depth of its copy, not of the file.
    const auto ticket = aheadLoads_->submit(loadKey(fileName_, QSize()), fileLoad(fileName_, QSize()));
    aheadLoads_->moveToFront(ticket);
    const imaging::LoadResult result = ticket->wait();
    if (result.code != 0) return;
    loaded_.original = result.original;
    loaded_.bitsPerPixel = result.bitsPerPixel;
    loaded_.kind = result.kind;
}

// The content decides, not the name: a JPEG stream begins with FF D8. An item or file that cannot
// be read gives no bytes.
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

// shown_ counts device pixels while the painter works in window units, so 1500 x 1000 at scale 2
// is drawn into 750 x 500.
void TZekImageArea::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    ensureDisplay();
    // The picture's device pixels: one pixel each at 100 %, whatever the screen's scale.
    const QRectF shown(QPointF(0, 0), QSizeF(shown_) / devicePixelRatioF());
    if (movie_) {
        painter.fillRect(rect(), Qt::white);
        painter.drawImage(shown, movie_->currentImage());
        return;
    }
    if (display_.isNull()) return;
    painter.drawImage(shown, display_);
    if (commentVisible_ && ShouldDrawComment(zoom_, height(), imageInfo_.Comment)) {
        // Its text keeps the window's size on any screen.
        const CommentBox box = BuildCommentBox(display_, imageInfo_.Comment, commentSetting_, devicePixelRatioF());
        if (!box.image.isNull()) {
            // The box is built in the shown copy's pixels and drawn scaled with it.
            const double sx = shown.width() / display_.width(), sy = shown.height() / display_.height();
            // If a copy 1000 pixels wide covers 500 window units, sx is 0.5 and a box at x 100 is
            // drawn at 50.
            painter.drawImage(
                QRectF(box.rect.x() * sx, box.rect.y() * sy, box.rect.width() * sx, box.rect.height() * sy), box.image);
        }
    }
    if (enableSelectRect_ && !GetSelectRect().isEmpty()) {
        // Xor with white inverts the pixels beneath, so the frame shows on light and dark areas
        // alike.
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRect(GetSelectRect());
    }
}

void TZekImageArea::mousePressEvent(QMouseEvent *event) {
    if (dragMode_ == admRect && enableSelectRect_ && !movie_ && event->button() == Qt::LeftButton && !selecting_) {
        // Both corners start at one point, so the old rectangle vanishes and none is drawn until
        // the mouse moves.
        selectStart_ = selectEnd_ = event->position().toPoint();
        selecting_ = true;
        update();
        return;
    }
    if (dragMode_ == admScroll && !dragging_) {
        // Global coordinates are needed because scrolling moves this widget under the pointer,
        // which would shift local ones.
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
    // The picture follows the hand: dragging down by 10 takes a bar at 100 to 90. dragStart_ then
    // moves along, so each event adds just its own step.
    scrollBox_->verticalScrollBar()->setValue(scrollBox_->verticalScrollBar()->value() + dragStart_.y() - at.y());
    scrollBox_->horizontalScrollBar()->setValue(scrollBox_->horizontalScrollBar()->value() + dragStart_.x() - at.x());
    dragStart_ = at;
}

// Ends marking and scrolling alike, whichever button was released. The marked corners stay until
// the next marking begins.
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
