// Opening the settings dialog with 50 thumbnail cache files and 100 music
// files in its lists: the time from the command to the dialog painted, and
// the time until both lists are filled by their workers (cache files with
// their sizes, music files with their tag texts).
//
// Goal: the dialog painted within 150 ms; the lists may fill afterwards while
// it answers.

#include "base/program_environment.h"

#include "imaging/codecs/jpeg_encoder.h"
#include "imaging/img_util.h"
#include "photo_like.h"
#include "program_copy.h"
#include "settings/configuration.h"
#include "settingsdialog/setting_values.h"
#include "settingsdialog/ui/system_setting_dialog.h"
#include "thumbs/cache/img_cache_ctrl.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <memory>

using namespace qm;

namespace {

constexpr int kCacheFiles = 50;
constexpr int kMusicFiles = 100;
constexpr int kCachePage = 15;

QTemporaryDir &sandbox() {
    static QTemporaryDir dir;
    return dir;
}

QString cacheFolder() {
    return QDir(sandbox().path()).filePath(QStringLiteral("cache"));
}

// One cache file per folder of a few pictures, made by the cache controller itself.
void makeCacheFiles() {
    imaging::TImgUtil loader;
    TZekImgCacheCtrl ctrl;
    ctrl.CacheDir = cacheFolder();
    QDir().mkpath(ctrl.CacheDir);
    ctrl.ImgUtil = &loader;
    const QByteArray jpeg = imaging::EncodeJpeg(photoLike(640, 480, 7));
    for (int f = 0; f < kCacheFiles; ++f) {
        const QString folder = QDir(sandbox().path()).filePath(QStringLiteral("pictures/folder_%1").arg(f));
        QDir().mkpath(folder);
        for (int p = 0; p < 4; ++p) {
            const QString picture = QDir(folder).filePath(QStringLiteral("p%1.jpg").arg(p));
            QFile out(picture);
            if (out.open(QIODevice::WriteOnly)) out.write(jpeg);
            out.close();
            QImage bitmap;
            TZekImgCacheInfo info;
            ctrl.GetThumbnail(bitmap, picture, info, 100);
        }
        ctrl.Flush();
    }
}

// MP3-named files carrying an ID3v1 tag (title, artist, album) after some frames' worth of bytes.
QStringList makeMusicFiles() {
    const QString folder = QDir(sandbox().path()).filePath(QStringLiteral("music"));
    QDir().mkpath(folder);
    QStringList files;
    for (int i = 0; i < kMusicFiles; ++i) {
        QByteArray tag(128, '\0');
        auto put = [&tag](int at, const QByteArray &text) { tag.replace(at, text.size(), text); };
        put(0, "TAG");
        put(3, QByteArray("Track ") + QByteArray::number(i));
        put(33, "Bench Artist");
        put(63, "Bench Album");
        const QString file = QDir(folder).filePath(QStringLiteral("track_%1.mp3").arg(i, 3, 10, QLatin1Char('0')));
        QFile out(file);
        if (out.open(QIODevice::WriteOnly)) out.write(QByteArray(4096, '\0') + tag);
        files.append(file);
    }
    return files;
}

// The built program's settings, with the music list set and saved once.
TQuillmereViewerConfigration &config() {
    static const std::unique_ptr<TQuillmereViewerConfigration> made = [] {
        makeCacheFiles();
        auto c = std::make_unique<TQuillmereViewerConfigration>(CopyProgramFolder(sandbox().path()));
        c->Load();
        settingsdialog::SettingValues values = settingsdialog::ReadSettingValues(c->store());
        values.musicFiles = makeMusicFiles();
        settingsdialog::WriteSettingValues(c->store(), values, [](const QString &) { return QSize(); });
        c->Save();
        return c;
    }();
    return *made;
}

settingsdialog::SettingEnvironment environment() {
    settingsdialog::SettingEnvironment env;
    env.programFolder = config().programFolder();
    env.cacheFolder = cacheFolder();
    return env;
}

bool listsFilled(const settingsdialog::TFrmSystemSetting &dialog) {
    const auto *cache = dialog.findChild<QTreeWidget *>(QStringLiteral("lstCacheFiles"));
    const auto *music = dialog.findChild<QTreeWidget *>(QStringLiteral("lstMusic"));
    if (!cache || !music || cache->topLevelItemCount() < kCacheFiles || music->topLevelItemCount() < kMusicFiles)
        return false;
    for (int i = 0; i < music->topLevelItemCount(); ++i)
        if (music->topLevelItem(i)->text(1).isEmpty()) return false;
    return true;
}

void openDialog(benchmark::State &state, int page) {
    const settingsdialog::SettingEnvironment env = environment();
    double filledMs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto dialog =
            std::make_unique<settingsdialog::TFrmSystemSetting>(config(), env, settingsdialog::DefaultChoosers(), page);
        dialog->show();
        dialog->repaint();  // painted, as the user sees it
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        while (!listsFilled(*dialog) && timer.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 5);
        filledMs += double(timer.nsecsElapsed()) / 1e6;
        dialog.reset();
    }
    state.counters["lists_filled_ms"] = benchmark::Counter(filledMs / double(state.iterations()));
}

void BM_SettingsDialogOpens(benchmark::State &state) {
    openDialog(state, 0);
}
void BM_SettingsDialogOpensOnCachePage(benchmark::State &state) {
    openDialog(state, kCachePage);
}

}  // namespace

BENCHMARK(BM_SettingsDialogOpens)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SettingsDialogOpensOnCachePage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    qm::SetGuiThread();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
