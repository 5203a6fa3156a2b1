/*
 * Runs the progress window over a few small JPEGs and checks the album it writes, the texts it
 * shows and whether it closes by itself. Arguments go through `ParseBuilderParameters` and
 * `RequestFromParameters`; the window then takes the request, the pictures and the parse log,
 * `run` starts it and waits for `finished`, and `itemCount` reads the result from disk. The last
 * two tests look at the request alone, without a window or files.
 */
#include "progress_window.h"
#include "album/album.h"
#include "support/test_support.h"

#include <QFile>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace qm {
namespace {

class AlbumProgress : public ::testing::Test {
protected:
    QStringList pictures(int count) {
        QStringList out;
        for (int i = 0; i < count; ++i)
            out.append(box.write(QStringLiteral("my pics/p %1.jpg").arg(i), test::makeJpeg(40, 30, i)));
        return out;
    }
    BuilderParameters parameters(const QStringList &arguments) {
        return ParseBuilderParameters(
            QStringList{QStringLiteral("mode=mkalbm"), QStringLiteral("albumfilenm=") + album} + arguments);
    }
    // Runs the window to its end; `beforeStart` may press its button.
    bool run(AlbumProgressWindow &window, const std::function<void()> &beforeStart = {}) {
        // Attached before the start, so a `finished` emitted while `start()` is still running is
        // caught as well.
        QSignalSpy finished(&window, &AlbumProgressWindow::finished);
        window.show();
        // A button pressed here comes before the work begins, so cancelling does not depend on how
        // fast pictures are handled.
        if (beforeStart) beforeStart();
        window.start();
        if (finished.isEmpty()) EXPECT_TRUE(finished.wait(20000));
        // False both when the window reports failure and when no signal came in time; the second
        // case has already failed the expectation above.
        return !finished.isEmpty() && finished.front().front().toBool();
    }
    // -1 stands for an album that does not load, which keeps it apart from one that loads with 0
    // pictures.
    int itemCount() {
        TQuillmereAlbum read;
        return read.LoadAlbum(album, false, true) == 0 ? read.AlbumInfo.FileCount : -1;
    }
    test::Sandbox box;
    // Lies in the same folder as the pictures and needs `box` to be built first.
    QString album = box.path(QStringLiteral("my pics/旅行.albm"));
    QStringList made;
    std::function<void(const QString &)> recordMade = [this](const QString &path) { made.append(path); };
};

TEST_F(AlbumProgress, MakesTheAlbumThenClosesWhenThereIsNothingToTell) {
    const BuilderParameters p = parameters(QStringList{QStringLiteral("effectidx=3")} + pictures(3));
    AlbumProgressWindow window(RequestFromParameters(p), p.pictures, p.log, recordMade);
    // The total is shown even before the start, with none of the three done.
    EXPECT_EQ(window.statusText(), QStringLiteral("アルバムを作成しています... (0/3)"));
    EXPECT_EQ(window.button()->text(), QStringLiteral("キャンセル"));
    EXPECT_TRUE(run(window));
    EXPECT_EQ(made, QStringList{album});
    EXPECT_EQ(itemCount(), 3);
    EXPECT_FALSE(window.isVisible());
    TQuillmereAlbum read;
    ASSERT_EQ(read.LoadAlbum(album, false, true), 0);
    EXPECT_EQ(read.AlbumInfo.ThumbSettings.EffectKind, zekMozaic);
    // The effect index brings its value along: index 3 gives 10 without a further argument.
    EXPECT_EQ(read.AlbumInfo.ThumbSettings.EffactValue, 10);
}

TEST_F(AlbumProgress, TellsWhatWasLeftOutAndWhichParametersWereNotTaken) {
    QStringList files = pictures(2);
    const QString broken = box.write(QStringLiteral("my pics/broken.jpg"), "not a picture");
    // One value is out of range and one name is unknown. Both are logged and do not stop the
    // build, and the broken file between the two good ones costs only itself.
    const BuilderParameters p =
        parameters({QStringLiteral("putcnt=9"), QStringLiteral("size=big"), files[0], broken, files[1]});
    AlbumProgressWindow window(RequestFromParameters(p), p.pictures, p.log, recordMade);
    EXPECT_TRUE(run(window));
    EXPECT_EQ(made, QStringList{album});
    EXPECT_EQ(itemCount(), 2);
    // With something to report the window stays open, and its button now closes it instead of
    // cancelling.
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.statusText(), QStringLiteral("アルバムを作成しました。"));
    EXPECT_EQ(window.button()->text(), QStringLiteral("閉じる"));
    const QString log = window.logText();
    for (const QString &expected :
         {QStringLiteral("値が範囲外です: putcnt=9 (1〜6)"), QStringLiteral("不明なパラメータです: size=big"),
          QStringLiteral("1 枚のイメージを除外しました。"), broken})
        EXPECT_TRUE(log.contains(expected)) << expected.toStdString() << "\n" << log.toStdString();
    window.button()->click();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(AlbumProgress, CancelOrNothingToMakeLeavesNoAlbum) {
    const struct {
        const char *label;
        bool cancel;
        int pictureCount;
        const char *log;
    } cases[] = {
        {"cancelled", true, 2, ""},
        {"no pictures", false, 0, "アルバム作成対象のイメージファイルがありません。"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // The fixture lives through the whole loop, so the record is emptied for each case.
        made.clear();
        const BuilderParameters p = parameters(pictures(c.pictureCount));
        AlbumProgressWindow window(RequestFromParameters(p), p.pictures, p.log, recordMade);
        EXPECT_FALSE(run(window, [&] {
            if (c.cancel) window.button()->click();
        }));
        EXPECT_TRUE(made.isEmpty());
        // Both cases use the same path, so an album left behind by the first would also fail the
        // second.
        EXPECT_FALSE(QFile::exists(album));
        EXPECT_TRUE(window.logText().contains(QString::fromUtf8(c.log)));
    }
}

TEST(AlbumBuildRequest, NamesTheAlbumAfterThePicturesFolderWhenNotGiven) {
    const BuilderParameters p =
        ParseBuilderParameters({QStringLiteral("putmethod=thumb"), QStringLiteral("/pics/夏 休み/a.jpg"),
                                QStringLiteral("/pics/夏 休み/b.jpg")});
    const BuildRequest request = RequestFromParameters(p);
    // The pictures' folder gives both names: "夏 休み" is the album name and, with ".albm" added, the
    // file name inside that folder. The paths are handled as text, so the folder need not exist.
    EXPECT_EQ(request.albumPath, QStringLiteral("/pics/夏 休み/夏 休み.albm"));
    EXPECT_EQ(request.options.name, QStringLiteral("夏 休み"));
    EXPECT_EQ(request.options.displayType, adThumb);
    // Fitting to the page is on when the argument is absent, and `streach=false` turns it off.
    EXPECT_TRUE(request.options.fitToPage);
    EXPECT_FALSE(
        RequestFromParameters(ParseBuilderParameters({QStringLiteral("streach=false"), QStringLiteral("/a.jpg")}))
            .options.fitToPage);
}

TEST(AlbumBuildRequest, EffectIndexTakesTheViewersRestingValues) {
    // The index selects the kind and its value together, so index 2 gives zekBright with 100.
    // Index 9 is outside the list and ends up like index 1, zekAlpha with 120.
    const struct {
        const char *argument;
        TZekEffectKind kind;
        int value;
    } cases[] = {{"effectidx=0", zekNone, 0},
                 {"effectidx=1", zekAlpha, 120},
                 {"effectidx=2", zekBright, 100},
                 {"effectidx=3", zekMozaic, 10},
                 {"effectidx=9", zekAlpha, 120}};
    for (const auto &c : cases) {
        const BuildRequest request =
            RequestFromParameters(ParseBuilderParameters({QString::fromLatin1(c.argument), QStringLiteral("/a.jpg")}));
        EXPECT_EQ(request.options.effectKind, c.kind) << c.argument;
        EXPECT_EQ(request.options.effectValue, c.value) << c.argument;
    }
}

}  // namespace
}  // namespace qm
