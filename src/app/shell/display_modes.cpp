/*
 * Chooses the display mode for a target by tests whose order matters, and steps through the modes.
 */
#include "app/shell/display_modes.h"

namespace qm::shell {

ModeDecision DecideMode(const QString &target, int albumItem, TDisplayMode current, const SusieExtList &susieExts) {
    // Item 0 opens a page only when the target is an album file; a positive item is enough for any
    // target. An album file with -1 opens as the whole album.
    if (IsAlbumFile(target) || albumItem > 0) return {albumItem >= 0 ? dmAlbumPage : dmAlbum};
    if (LowerExtension(target).isEmpty()) return {current == dmExplorer ? dmExplorer : dmThumbnail};
    if (IsImageFile(target, susieExts)) return {dmImage};
    if (IsArchiveFile(target)) return {dmExplorer};
    return {dmExplorer, true};
}

TDisplayMode NextMode(TDisplayMode mode) {
    switch (mode) {
        case dmImage:
            return dmThumbnail;
        case dmThumbnail:
            return dmExplorer;
        case dmExplorer:
            return dmImage;
        case dmAlbum:
        case dmAlbumPage:
            return dmThumbnail;
        case dmNone:
            return dmNone;
    }
    return dmNone;
}

}  // namespace qm::shell
