/*
 * Gathers what a full-screen show needs and runs it modally. startPoint takes the folder or album
 * and the first picture from the current mode, the kept settings are applied on top, and paging by
 * hand comes last. The main window is hidden while the show runs; afterwards a changed lastPlay is
 * stored and the window returns to its place.
 */
#include "app/ui/slide_show_command.h"

#include "app/ui/message_boxes.h"
#include "app/ui/mode_views.h"
#include "app/ui/viewer_context.h"
#include "slideshow/ui/full_screen_form.h"
#include "thumbs/ui/zek_image_panel.h"
#include "view/ui/zek_image_area.h"

#include <QDir>
#include <QFileInfo>
#include <QMainWindow>

#include <algorithm>

namespace qm::app {
using namespace shell;

bool SlideShowCommand::startPoint(slideshow::SlideShowSetup &setup) const {
    const view::TZekImageArea *area = views_.imageArea();
    switch (state_.mode) {
        case dmImage:
            if (!area) return false;
            setup.FolderName = QFileInfo(area->FileName().isEmpty() ? state_.target : area->FileName()).absolutePath();
            // A negative index becomes 0, so the show gets a valid start even when no picture is
            // current.
            setup.StartIndex = std::max(area->ImageIndex(), 0);
            return true;
        case dmThumbnail:
        case dmExplorer:
            setup.FolderName = state_.target;
            return true;
        case dmAlbum:
        case dmAlbumPage:
            setup.AlbumFileName = state_.target;
            // Only the album page mode has a current picture to start from; the album mode starts
            // at 0.
            setup.StartIndex = state_.mode == dmAlbumPage && area ? std::max(area->ImageIndex(), 0) : 0;
            setup.CommentSetting = context_.config.readAlbumComment();
            return true;
        default:
            return false;
    }
}

void SlideShowCommand::StartSlideShow(bool byHand) {
    slideshow::SlideShowSetup setup;
    if (!startPoint(setup)) return;
    if (!settings_) {
        slideshow::SlideShowSettingsRead read = slideshow::ReadSlideShowSettings(context_.config);
        if (!read.error.isEmpty()) {
            ShowError(&window_, read.error);  // read again next time: the file may be mended meanwhile
            return;
        }
        settings_ = std::move(read);
    }
    const bool fromAlbum = state_.mode == dmAlbum || state_.mode == dmAlbumPage;
    slideshow::ApplySlideShowSettings(setup, *settings_, fromAlbum);
    // Comes after ApplySlideShowSettings, so that paging by hand has the last word over the stored
    // method.
    if (byHand) setup.SlideMethod = QStringLiteral("key");
    setup.TempDir = QDir(context_.programFolder).filePath(QStringLiteral("temp"));
    setup.BgmBusy = views_.albumPanel() && views_.albumPanel()->PlayingBgm();

    slideshow::FullScreenServices services;
    services.susieExts = &context_.susieExts;
    services.susieDecode = views_.pluginDecode();
    slideshow::TFrmFullScreenEx show(setup, services);
    show.Begin(window_.screen());
    // The main window steps aside while the show runs and comes back where it was.
    const QRect place = window_.geometry();
    window_.hide();
    show.exec();
    if (const std::optional<int> last = show.lastPlayToStore()) {
        // The kept copy is updated along with the stored one, because it is not read again before
        // ForgetSettings; otherwise the next show would work from the old value.
        settings_->bgm.lastPlay = *last;
        if (!context_.config.SaveLastPlay(*last)) ReportSettingsNotSaved(&window_, context_.config);
    }
    window_.show();
    window_.setGeometry(place);
    // The keys go back to the viewer at once, not only once a window manager hands them over.
    window_.activateWindow();
}

}  // namespace qm::app
