/*
 * Runs a slide show in one window. The constructor builds the scroll box, image area and text
 * label from the settings; Begin() then loads the first picture and starts the music and, when an
 * interval is set, the timer. Keys arrive in keyPressEvent(), while mouse and wheel events on the
 * picture and its background are caught by eventFilter(). Paging by hand or by timer goes through
 * NextPicture() and PreviousPicture(), which ask order_ for an index and hand it to the image
 * area. refreshText() rebuilds the label from the current state, and done() stops timer and music.
 */
#include "slideshow/ui/full_screen_form.h"

#include "imaging/pixels/bitmap.h"
#include "music/music_player.h"
#include "slideshow/slide_drag.h"
#include "slideshow/slide_text.h"
#include "view/ui/zek_image_area.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

namespace qm::slideshow {

namespace {
constexpr int kScrollStep = 8;  // pixels per arrow key or wheel notch
}  // namespace

// order_ is built from the members setup_ and services_, because the parameters have been moved
// from by then. Both members must therefore stay declared ahead of order_ in the class.
TFrmFullScreenEx::TFrmFullScreenEx(SlideShowSetup setup, FullScreenServices services, QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      setup_(std::move(setup)),
      services_(std::move(services)),
      order_(setup_.SlideRandom, services_.draw) {
    setObjectName(QStringLiteral("FrmFullScreenEx"));
    setModal(true);
    // Window, viewport and image area share one background colour, so the space around a small
    // picture shows no seams.
    QPalette back = palette();
    back.setColor(QPalette::Window, imaging::colorFromTColor(setup_.BackColor));
    setPalette(back);
    setAutoFillBackground(true);

    box_ = new QScrollArea(this);
    box_->setFrameShape(QFrame::NoFrame);
    box_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box_->setFocusPolicy(Qt::NoFocus);  // every key reaches the window
    box_->viewport()->setPalette(back);
    box_->viewport()->setAutoFillBackground(true);
    area_ = new view::TZekImageArea(box_);
    area_->setFocusPolicy(Qt::NoFocus);
    area_->setImageCentering(true);
    area_->setEnableSelectRect(false);
    area_->setBackColor(imaging::colorFromTColor(setup_.BackColor));
    area_->setSusiePluginExts(services_.susieExts);
    if (services_.susieDecode) area_->setSusieDecode(services_.susieDecode);
    // Only shown, never edited: a fitted JPEG is decoded at the screen's size and no larger.
    area_->setLoadsWholePicture(false);
    area_->setIconsAtOwnSize(true);
    if (order_.random())  // the picture after the shown one is the shuffled order's next
        area_->setAheadPages([this](int shown, int count) { return QList<int>{order_.peekNext(shown, count)}; });
    area_->setCommentSetting(setup_.CommentSetting);
    area_->setCommentVisible(setup_.CommentVisible);
    connect(area_, &view::TZekImageArea::pictureShown, this, &TFrmFullScreenEx::refreshText);
    box_->viewport()->installEventFilter(this);
    area_->installEventFilter(this);

    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("lblText"));
    // The label lies over the picture; clicks on the text must fall through to the widget below,
    // where the event filter handles them.
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // File names and track tags may contain markup characters, which must appear literally.
    label_->setTextFormat(Qt::PlainText);
    QFont font(setup_.TextFontName);
    // Qt accepts only point sizes above zero; for other values the font keeps its default size.
    if (setup_.TextFontSize > 0) font.setPointSize(setup_.TextFontSize);
    label_->setFont(font);
    QPalette text = label_->palette();
    text.setColor(QPalette::WindowText, imaging::colorFromTColor(setup_.TextFontColor));
    text.setColor(QPalette::Window, imaging::colorFromTColor(setup_.TextBackColor));
    label_->setPalette(text);
    label_->setAutoFillBackground(!setup_.Penetration);
    label_->hide();
}

// Covers a window destroyed without passing through done(); after a normal close this stops the
// player a second time.
TFrmFullScreenEx::~TFrmFullScreenEx() {
    stopMusic();
}

void TFrmFullScreenEx::Begin(QScreen *screen) {
    if (screen) {
        setScreen(screen);
        setGeometry(screen->geometry());
        area_->setQuickBox(screen->geometry().size());
    }
    // The geometry set above has already put the window on the wanted screen, so full screen is
    // taken there.
    setWindowState(Qt::WindowFullScreen);
    // Qt holds the resize event back until the window is shown, so the box gets its size here,
    // before the first picture is loaded.
    box_->setGeometry(rect());
    area_->setViewMode(setup_.Stretch ? view::avmFitWindow : view::avmNomal);
    // The picture comes before the music, since startMusic() plans from the album that the image
    // area holds by then.
    showFirstPicture();
    startMusic();
    refreshText();
    // Without an interval ticker_ stays null and the show is paged by hand only; timed() and
    // done() check for that.
    if (const std::optional<int> interval = SlideIntervalMs(setup_.SlideMethod, setup_.SlideTime)) {
        ticker_ = services_.ticker();
        ticker_->start(*interval, [this] { NextPicture(); });
    }
}

void TFrmFullScreenEx::showFirstPicture() {
    if (!setup_.AlbumFileName.isEmpty()) {
        area_->ShowAlbum(setup_.AlbumFileName, setup_.StartIndex, -1);
        if (order_.random()) NextPicture();  // the show starts at a random picture
        return;
    }
    area_->setTargetDir(setup_.FolderName);
    const int count = area_->MaxPageNo();
    // Shuffled: the random first picture is the only one loaded.
    area_->setImageIndex(order_.random() ? order_.next(setup_.StartIndex, count) : setup_.StartIndex);
}

int TFrmFullScreenEx::ImageIndex() const {
    return area_->ImageIndex();
}

// The page count is read anew on each call, and with no pages order_ is not asked at all. Clearing
// musicError_ gives the line back to the template text.
void TFrmFullScreenEx::NextPicture() {
    const int count = area_->MaxPageNo();
    if (count <= 0) return;
    area_->setImageIndex(order_.next(area_->ImageIndex(), count));
    musicError_.clear();
    refreshText();
}

void TFrmFullScreenEx::PreviousPicture() {
    const int count = area_->MaxPageNo();
    if (count <= 0) return;
    area_->setImageIndex(order_.previous(area_->ImageIndex(), count));
    musicError_.clear();
    refreshText();
}

// Reloads a folder picture only if it was decoded at another size than its own: with a picture of
// 4000x3000 loaded as 1440x1080, setting the same index again loads it under the new mode. The
// mode must be set first for that. Album pictures and those already at full size are just redrawn.
void TFrmFullScreenEx::toggleViewMode() {
    const bool fitted = area_->ViewMode() == view::avmFitWindow;
    area_->setViewMode(fitted ? view::avmNomal : view::avmFitWindow);
    // A fitted JPEG was decoded at the screen's size only: its own size needs the whole picture.
    if (!area_->AlbumData() && area_->MaxPageNo() > 0 && area_->PictureSize() != area_->LoadedSize())
        area_->setImageIndex(area_->ImageIndex());
    else
        area_->RefreshView();
}

void TFrmFullScreenEx::scrollBy(int pixels) {
    QScrollBar *bar = box_->verticalScrollBar();
    bar->setValue(bar->value() + pixels);  // the bar's range keeps the picture's edges on the screen
}

void TFrmFullScreenEx::keyPressEvent(QKeyEvent *event) {
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
        case Qt::Key_Escape:
        case Qt::Key_F11:
            // Closing a visible QDialog rejects it, which leads to done(), where timer and music
            // stop.
            close();
            return;
        case Qt::Key_Space:
            area_->setCommentVisible(!area_->CommentVisible());
            area_->RefreshView();
            return;
        case Qt::Key_Left:
            if (shift)
                stepMusic(false);
            else
                PreviousPicture();
            return;
        case Qt::Key_Right:
            if (shift)
                stepMusic(true);
            else
                NextPicture();
            return;
        case Qt::Key_Up:
            scrollBy(-kScrollStep);
            return;
        case Qt::Key_Down:
            scrollBy(kScrollStep);
            return;
        case Qt::Key_F2:
            toggleViewMode();
            return;
        default:
            event->ignore();
    }
}

// Returning true keeps the event from the watched widget, so neither the image area nor the scroll
// box adds its own mouse or wheel handling to the show's.
bool TFrmFullScreenEx::eventFilter(QObject *watched, QEvent *event) {
    if ((watched == area_ || watched == box_->viewport()) && mouseEvent(event)) return true;
    return QDialog::eventFilter(watched, event);
}

// The mouse on the picture or the background; true when the event was taken.
bool TFrmFullScreenEx::mouseEvent(QEvent *event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        // Qt delivers the second press of a quick pair as a double click; treated as a press, two
        // fast left clicks go back two pictures.
        case QEvent::MouseButtonDblClick: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::MiddleButton) {
                close();
            } else if (mouse->button() == Qt::LeftButton || mouse->button() == Qt::RightButton) {
                if (!setup_.WheelMoves) {
                    if (mouse->button() == Qt::LeftButton)
                        PreviousPicture();
                    else
                        NextPicture();
                } else {
                    // A second button pressed during a drag must not move the starting point.
                    if (!dragStart_) dragStart_ = mouse->globalPosition().toPoint();
                    area_->setCursor(Qt::PointingHandCursor);
                    box_->viewport()->setCursor(Qt::PointingHandCursor);
                }
            }
            return true;
        }
        case QEvent::MouseMove: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // buttons() holds the whole set of pressed buttons, so left and right held together
            // equal neither value and do not drag.
            if (!setup_.WheelMoves || (mouse->buttons() != Qt::LeftButton && mouse->buttons() != Qt::RightButton))
                return true;
            const QPoint cursor = mouse->globalPosition().toPoint();
            const QPoint to = DragPicture(area_->pos(), area_->size(), box_->viewport()->size(), dragStart_, cursor);
            // A scroll bar value is the negated picture position: x = -120 means scrolled by 120.
            // A position above zero has no scroll value, so that bar is left alone.
            if (to.x() <= 0) box_->horizontalScrollBar()->setValue(-to.x());
            if (to.y() <= 0) box_->verticalScrollBar()->setValue(-to.y());
            // The next move is measured from here, so each event adds only its own distance.
            dragStart_ = cursor;
            return true;
        }
        case QEvent::MouseButtonRelease:
            dragStart_.reset();
            area_->setCursor(area_->DefaultCursor());
            box_->viewport()->unsetCursor();
            return true;
        case QEvent::Wheel: {
            const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
            // A purely horizontal wheel movement has no vertical delta; it is taken without
            // effect.
            if (delta == 0) return true;
            if (setup_.WheelMoves) {
                // Only the sign counts: a delta of 120 or 240 in one event turns one page.
                if (delta > 0)
                    PreviousPicture();
                else
                    NextPicture();
            } else {
                scrollBy(delta > 0 ? kScrollStep : -kScrollStep);  // up: as the Down key
            }
            return true;
        }
        case QEvent::ContextMenu:
            // Taken so that a right click, which pages or drags, opens no context menu as well.
            return true;
        default:
            return false;
    }
}

void TFrmFullScreenEx::resizeEvent(QResizeEvent *event) {
    QDialog::resizeEvent(event);
    box_->setGeometry(rect());
    refreshText();
}

QString TFrmFullScreenEx::textLine() const {
    // isHidden() tells whether the label itself was hidden; isVisible() would also be false while
    // the window is not yet shown.
    return label_->isHidden() ? QString() : label_->text();
}

// A music error takes precedence over the template text and appears even when EnableText is off.
// With neither, the text is empty and the label is hidden.
void TFrmFullScreenEx::refreshText() {
    QString text = musicError_;
    if (text.isEmpty() && setup_.EnableText) {
        SlideTextFields fields;
        fields.count = area_->MaxPageNo();
        // -1 marks a show without pictures; it also fails the range check below, so the file list
        // is not read.
        fields.index = fields.count > 0 ? area_->ImageIndex() : -1;
        const TQuillmereAlbum *album = area_->AlbumData();
        if (album) {
            fields.fileName = area_->ImageInfo().FileName;
            fields.album = true;
            fields.albumName = album->AlbumInfo.AlbumName;
            fields.albumDescription = album->AlbumInfo.AlbumDescription;
            fields.albumBgmFileName = album->BgmInfo.BgmFileName;
            fields.albumBgmTitle = album->BgmInfo.Title;
        } else if (fields.index >= 0 && fields.index < area_->DirFileList().size()) {
            fields.fileName = area_->DirFileList().at(fields.index);
        }
        fields.music = player_ && plan_.play;
        fields.albumMusic = plan_.albumMusic;
        // The player does not exist until startMusic(), and not at all when the plan plays
        // nothing, yet a picture can be shown before that.
        if (player_) {
            fields.playFileName = player_->PlayFileName();
            fields.trackTitle = player_->Id3Tag().Title;
            fields.trackArtist = player_->Id3Tag().Artist;
        }
        text = SlideText(setup_.TextTemplate, fields);
        if (text.endsWith(QLatin1Char('\n'))) text.chop(1);  // the label shows no empty last line
    }
    label_->setText(text);
    label_->setVisible(!text.isEmpty());
    // The placement below uses the label's size, so the label must first be fitted to the new
    // text.
    label_->adjustSize();
    if (const std::optional<QPoint> at = TextLabelPlace(setup_.TextPosition, size(), label_->size())) label_->move(*at);
    label_->raise();
}

void TFrmFullScreenEx::done(int result) {
    // Stopped first, so that no tick turns a page once the show has ended.
    if (ticker_) ticker_->stop();
    stopMusic();
    QDialog::done(result);
}

}  // namespace qm::slideshow
