// The command SystemSetting: the settings dialog, and after OK a new settings
// cycle (the general settings, the menus, every mode's settings on next entry).

#include "app/shell/dialog_filters.h"
#include "app/ui/main_window.h"
#include "explorer/ui/exp_area_frame.h"
#include "explorer/ui/exp_img_panel.h"
#include "settingsdialog/ui/system_setting_dialog.h"
#include "thumbs/cache/img_cache_ctrl.h"
#include "thumbs/ui/zek_image_panel.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>

namespace qm::app {

void TQuillmereViewerForm::SystemSetting(int page) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The cache rests while the dialog may rebuild or delete its files.
    views_.StopBackgroundLoading();
    TZekImgCacheCtrl *cache = views_.cache();
    if (cache) cache->CloseFolderCache();
    settingsdialog::SettingEnvironment env;
    env.programFolder = context_.programFolder;
    const QString storedCacheFolder = context_.config.readCacheSystem().fileDir;
    env.cacheFolder = cache                          ? cache->CacheDir
                      : !storedCacheFolder.isEmpty() ? storedCacheFolder
                                                     : QDir(context_.programFolder).filePath(QStringLiteral("cache"));
    env.plugins = context_.plugins.plugins();
    env.susieExts = context_.susieExts;
    env.susieDecode = [this](const QString &file, QImage &bitmap) { return context_.plugins.decode(file, bitmap); };
    env.musicNameFilters = shell::NameFilters(kMusicFilter);
    env.desktop = std::make_shared<platform::DesktopRegistration>(QCoreApplication::applicationFilePath());
    settingsdialog::TFrmSystemSetting dialog(context_.config, std::move(env), settingsdialog::DefaultChoosers(), page,
                                             this);
    QApplication::restoreOverrideCursor();
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (cache) cache->ScanCacheFiles();  // files may have been rebuilt or deleted
    if (!accepted) {
        // A page left half drawn is drawn again at its next paint.
        for (QWidget *panel :
             {static_cast<QWidget *>(views_.folderPanel()), static_cast<QWidget *>(views_.albumPanel())})
            if (panel) panel->update();
        if (state_.mode == shell::dmExplorer && views_.explorerFrame())
            views_.explorerFrame()->list().ResumeThumbnails();  // paused with the other views above
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    LoadGeneralSettings();
    modes_.ForgetSettings();
    views_.ForgetWallpaper();
    ForgetSlideShowSettings();
    // Entering the mode anew reads the picture again: an edited one asks first, and staying keeps
    // it on screen (the new settings then apply at the next entry).
    if (state_.mode != shell::dmNone && unsaved_.mayLeavePicture()) modes_.OpenTarget();
    QApplication::restoreOverrideCursor();
}

}  // namespace qm::app
