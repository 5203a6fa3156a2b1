#pragma once
// TFrmFullScreenEx: the full-screen slide show. A borderless window above
// the others covering one screen, with its own image area (centred, no
// rectangle marking), a text line from a template, and music of its own.
// It pages by key, wheel and mouse, or by a timer; the next picture is
// decoded ahead on the image area's loading threads while the current one
// shows.

#include "imaging/zek_img_load.h"
#include "music/mp3_playback.h"
#include "slideshow/slide_music.h"
#include "slideshow/slide_order.h"
#include "slideshow/slide_show_setup.h"
#include "slideshow/slide_ticker.h"

#include <QDialog>
#include <QPoint>

#include <memory>
#include <optional>

class QLabel;
class QScreen;
class QScrollArea;

namespace qm {
class SusieExtList;
class TZekMusicPlayer;
}  // namespace qm

namespace qm::view {
class TZekImageArea;
}

namespace qm::slideshow {

// What the show uses that tests replace.
struct FullScreenServices {
    const SusieExtList *susieExts = nullptr;
    imaging::SusieDecode susieDecode;
    SlideTickerFactory ticker = &MakeTimerTicker;
    Mp3PlaybackFactory playback;  // empty: SDL sound
    DrawPosition draw = UniformDraw();
};

class TFrmFullScreenEx : public QDialog {
    Q_OBJECT
public:
    explicit TFrmFullScreenEx(SlideShowSetup setup, FullScreenServices services = {}, QWidget *parent = nullptr);
    ~TFrmFullScreenEx() override;

    // Covers `screen` (the one that holds the main window) and starts the
    // show: the first picture, the music, the text line and the timer. The
    // caller then shows the window (modally with exec()).
    void Begin(QScreen *screen);

    const SlideShowSetup &setup() const { return setup_; }
    view::TZekImageArea *imageArea() const { return area_; }
    QScrollArea *scrollBox() const { return box_; }
    QLabel *textLabel() const { return label_; }
    TZekMusicPlayer *musicPlayer() const { return player_.get(); }
    const MusicPlan &musicPlan() const { return plan_; }
    int ImageIndex() const;
    // The text the line shows now (empty when it is hidden).
    QString textLine() const;
    // A track that could not be played, shown in the text line's place until the next picture.
    const QString &musicError() const { return musicError_; }
    bool timed() const { return ticker_ && ticker_->running(); }
    // "bgm/lastplay" to keep after the show, when the list played in its own order.
    std::optional<int> lastPlayToStore() const;

    void NextPicture();
    void PreviousPicture();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void done(int result) override;

private:
    void showFirstPicture();
    void toggleViewMode();
    void scrollBy(int pixels);
    bool mouseEvent(QEvent *event);
    void refreshText();
    // The music (full_screen_music.cpp).
    void startMusic();
    void stepMusic(bool forward);
    // Runs `step` on the player; a track that cannot be played is passed over for the next.
    void playGuarded(const std::function<void()> &step);
    void trackFailed(const QString &message);
    void stopMusic();

    SlideShowSetup setup_;
    FullScreenServices services_;
    SlideOrder order_;
    QScrollArea *box_ = nullptr;
    view::TZekImageArea *area_ = nullptr;
    QLabel *label_ = nullptr;
    std::unique_ptr<SlideTicker> ticker_;
    std::unique_ptr<TZekMusicPlayer> player_;
    MusicPlan plan_;
    QString musicError_;
    int failuresInARow_ = 0;
    std::optional<QPoint> dragStart_;  // on the screen
};

}  // namespace qm::slideshow
