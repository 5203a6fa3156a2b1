/*
 * Lets a test run a full-screen show without waiting for real time. Show hands the window a ticker
 * factory, and its tickers write their interval and callback into the FakeClock that the test also
 * holds, so advancing that clock runs the callback on the spot. Keys, wheel turns and mouse
 * buttons go in as Qt events, and each helper waits for the picture area before it returns, so the
 * index can be checked straight away. The free functions prepare what a show starts from.
 */
#pragma once
// What the slide show tests share: a clock of their own for timed shows,
// small picture folders and albums, and a show driven by sent events.

#include "album/album_writer.h"
#include "imaging/codecs/bmp_codec.h"
#include "imaging/pixels/bitmap.h"
#include "slideshow/ui/full_screen_form.h"
#include "support/test_support.h"
#include "view/ui/zek_image_area.h"

#include <QDir>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace qm::slideshow::test_show {

using namespace qm::test;

// A clock of the test's own: the ticker ticks as the test advances the time.
struct FakeClock {
    int intervalMs = 0;
    int elapsedMs = 0;
    bool running = false;
    std::function<void()> tick;
    // Counts the calls of start, so a test can tell a restart from a ticker that kept running.
    int started = 0;

    void advance(int ms) {
        elapsedMs += ms;
        // Time left over is kept: with an interval of 5000, advancing 12000 ticks twice and leaves
        // 2000. The conditions are read again after each tick, so a callback that stops the ticker
        // ends the loop.
        while (running && intervalMs > 0 && elapsedMs >= intervalMs) {
            elapsedMs -= intervalMs;
            tick();
        }
    }
};

class FakeTicker final : public SlideTicker {
public:
    explicit FakeTicker(std::shared_ptr<FakeClock> clock) : clock_(std::move(clock)) {}
    void start(int intervalMs, std::function<void()> tick) override {
        clock_->intervalMs = intervalMs;
        clock_->tick = std::move(tick);
        clock_->running = true;
        ++clock_->started;
    }
    void stop() override { clock_->running = false; }
    bool running() const override { return clock_->running; }

private:
    std::shared_ptr<FakeClock> clock_;
};

inline QByteArray bmp(int w, int h, unsigned seed = 1) {
    return imaging::EncodeBmp(noiseImage(w, h, seed, imaging::kFormat24), 24);
}

// A folder of `count` small pictures named p00.bmp, p01.bmp, …
inline QString pictureFolder(const Sandbox &box, int count, const QString &name = QStringLiteral("pics")) {
    QDir().mkpath(box.path(name));
    // Each picture is one pixel wider than the one before, 32, 33, 34 and so on, so the width
    // tells which one is shown.
    for (int i = 0; i < count; ++i)
        box.write(name + QStringLiteral("/p%1.bmp").arg(i, 2, 10, QLatin1Char('0')), bmp(32 + i, 24, unsigned(i)));
    return box.path(name);
}

inline SlideShowSetup folderSetup(const QString &folder, int start = 0) {
    SlideShowSetup setup;
    setup.FolderName = folder;
    setup.StartIndex = start;
    // "key" gives no interval, so SlideTime matters only once a test sets "auto".
    setup.SlideMethod = QStringLiteral("key");
    setup.SlideTime = 5;
    setup.TextPosition = QStringLiteral("topleft");
    setup.TempDir = folder + QStringLiteral("/temp");
    return setup;
}

struct Show {
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::unique_ptr<TFrmFullScreenEx> window;

    explicit Show(SlideShowSetup setup, DrawPosition draw = UniformDraw()) {
        FullScreenServices services;
        services.ticker = [clock = clock] { return std::make_unique<FakeTicker>(clock); };
        services.draw = std::move(draw);
        window = std::make_unique<TFrmFullScreenEx>(std::move(setup), std::move(services));
        window->Begin(QGuiApplication::primaryScreen());
        window->show();
        settle();
    }
    view::TZekImageArea *area() const { return window->imageArea(); }
    QWidget *viewport() const { return window->scrollBox()->viewport(); }
    int index() const { return window->ImageIndex(); }
    void settle() const { area()->WaitUntilShown(); }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) const {
        QTest::keyClick(window.get(), key, modifiers);
        settle();
    }
    void wheel(int delta) const {
        const QPointF at(10, 10);
        QWheelEvent event(at, viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport(), &event);
        settle();
    }
    // `held` is the button state after the event: a press includes its own button, as press()
    // passes it, and a release leaves it out.
    void mouse(QEvent::Type type, Qt::MouseButton button, QPoint global, Qt::MouseButtons held) const {
        const QPointF local = viewport()->mapFromGlobal(QPointF(global));
        QMouseEvent event(type, local, QPointF(global), button, held, {});
        QCoreApplication::sendEvent(viewport(), &event);
        settle();
    }
    void press(Qt::MouseButton button, QPoint global = QPoint(100, 100)) const {
        mouse(QEvent::MouseButtonPress, button, global, button);
    }
};

inline DrawPosition seeded(unsigned seed) {
    // The engine sits behind a shared pointer so that copies of the lambda go on drawing from one
    // sequence; count must be at least 1.
    auto engine = std::make_shared<std::mt19937>(seed);
    return [engine](int count) { return std::uniform_int_distribution<int>(0, count - 1)(*engine); };
}

inline QString writeAlbum(const Sandbox &box, int items, const QByteArray &music = {}) {
    TQuillmereAlbum album;
    fillAlbum(album, items);
    album.AlbumInfo.AlbumDescription = QStringLiteral("説明");
    album.DetailData.ImageCommentList = QStringList{QStringLiteral("0=一枚目")};
    album.BgmInfo.BgmFileName = QStringLiteral("theme.mp3");
    album.BgmInfo.Title = QStringLiteral("テーマ");
    album.BgmInfo.Volume = 700;
    const QString file = box.path(QStringLiteral("a.albm"));
    // A failed write marks the test as failed but does not stop it, and the path is returned all
    // the same.
    EXPECT_TRUE(WriteAlbum(file, album, music));
    return file;
}

}  // namespace qm::slideshow::test_show
