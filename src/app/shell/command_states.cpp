/*
 * Answers whether a command is enabled in a display mode from a constant table. Each row pairs a
 * command name with a mask holding one bit per mode, and CommandEnabledIn() searches the rows by
 * name and tests the bit of the mode asked for.
 */
#include "app/shell/command_states.h"

#include <array>
#include <cstdint>

namespace qm::shell {
namespace {

// The enum value is the bit's position: dmImage (1) gives 2 and dmAlbumPage (5) gives 32. Eight
// bits hold mode values up to 7, so a mode numbered higher needs a wider type here and in
// CommandModes.
constexpr uint8_t bit(TDisplayMode mode) {
    return uint8_t(1u << mode);
}
// The two modes that show a single picture: 2 | 32 = 34.
constexpr uint8_t kImageModes = bit(dmImage) | bit(dmAlbumPage);
// Adds 4, 8 and 16, making 62. The bit of dmNone (1) is left out, so no row contains it.
constexpr uint8_t kAllModes = kImageModes | bit(dmThumbnail) | bit(dmExplorer) | bit(dmAlbum);

// Plain pointers and bytes let the whole table be a compile-time constant.
struct CommandModes {
    const char16_t *command;
    uint8_t modes;
};

// One row per command; the modes in which it is enabled.
constexpr CommandModes kTable[] = {
    {u"FileOpen", kAllModes},
    {u"ProcChangeMode", kAllModes},
    {u"ProcChangeModeImage", kAllModes},
    {u"ProcChangeModeThumb", kAllModes},
    {u"ProcChangeModeExproler", kAllModes},
    {u"AboutQuillmereViewer", kAllModes},
    {u"SlideShow", kAllModes},
    {u"FullScreen", kImageModes},
    {u"ProcFirstPage", kAllModes & ~bit(dmExplorer)},
    {u"ProcPrevPage", kAllModes & ~bit(dmExplorer)},
    {u"ProcNextPage", kAllModes & ~bit(dmExplorer)},
    {u"ProcLastPage", kAllModes & ~bit(dmExplorer)},
    {u"ProcSave", kImageModes | bit(dmAlbum)},
    {u"ProcSaveRename", kImageModes | bit(dmAlbum)},
    {u"ProcRename", kImageModes | bit(dmAlbum)},
    {u"ProcCopy", kImageModes | bit(dmAlbum)},
    {u"ProcDelete", kImageModes | bit(dmExplorer) | bit(dmAlbum)},
    {u"SetPrint", kImageModes},
    {u"SetIndexPrint", bit(dmImage) | bit(dmThumbnail) | bit(dmExplorer)},
    {u"ShowImageInfo", kImageModes | bit(dmAlbum)},
    {u"ProcAlbumItemExp", bit(dmAlbumPage) | bit(dmAlbum)},
    {u"SetAlbumBgm", bit(dmAlbum)},  // the album panel holds the music
    {u"ProcLeftRotate", kImageModes},
    {u"ProcRightRotate", kImageModes},
    {u"ProcCustomRotate", kImageModes},
    {u"ProcRotateMirror", kImageModes},
    {u"ProcRotateTopBottom", kImageModes},
    {u"ProcOrgSize", kImageModes},
    {u"ProcFitWindow", kImageModes},
    {u"Reload", kImageModes},
    {u"ProcRollBack", kImageModes},
    {u"RectMode", kImageModes},
    {u"FilterZoomIn", kImageModes},
    {u"FilterZoomOut", kImageModes},
    {u"ProcDrawText", kImageModes},
    {u"FilterBlur", kImageModes},
    {u"FilterMonochrome", kImageModes},
    {u"FilterSepia", kImageModes},
    {u"FilterMosaic", kImageModes},
    {u"FilterNega", kImageModes},
    {u"FilterGizaMosaic", kImageModes},
    {u"FilterBright", kImageModes},
    {u"SetImageFilter", kImageModes},
    {kFilterMenu, kImageModes},
    {kPopupZoomMenu, kImageModes},
    {kPopupTurnMenu, kImageModes},
    {u"SetMenuBar", kAllModes},
    {u"SetMenuArea", kAllModes},
    {u"SetStatusBar", kAllModes},
    {u"SetTitleArea", bit(dmThumbnail) | bit(dmExplorer) | bit(dmAlbum)},
    {u"ProcMakeAlbum", bit(dmThumbnail) | bit(dmExplorer)},
    {u"ParentFolder", bit(dmThumbnail) | bit(dmExplorer)},  // the title area's button: out of an archive, up the tree
};

}  // namespace

// Three answers are possible, and an empty one differs from false. For "ProcFirstPage" in
// dmExplorer the mask is 62 without 8, that is 54, and 54 & 8 is 0, so the answer is false.
std::optional<bool> CommandEnabledIn(QStringView command, TDisplayMode mode) {
    // Without this return every listed command would come out as disabled in dmNone, since no mask
    // has its bit.
    if (mode == dmNone) return std::nullopt;
    for (const CommandModes &row : kTable)
        if (command == QStringView(row.command)) return (row.modes & bit(mode)) != 0;
    // Names are compared with letter case, so a differently spelled command also ends here.
    return std::nullopt;
}

}  // namespace qm::shell
