/*
 * Builds the window's caption, taskbar title and status panels from the display mode and the
 * values passed in. Both functions switch over the mode and fall through to a plain default for
 * dmNone.
 */
#include "app/shell/window_texts.h"

#include "base/common_helpers.h"

#include <QFileInfo>

namespace qm::shell {
namespace {
const QString kName = QStringLiteral("Quillmere Viewer");

// The label is decoded as UTF-8 because the callers' literals contain a full-width colon.
QString sizeText(const char *label, QSize size) {
    return QStringLiteral("%1%2 x %3 px").arg(QString::fromUtf8(label)).arg(size.width()).arg(size.height());
}
}  // namespace

WindowTitle TitleFor(TDisplayMode mode, const QString &path, int zoom) {
    const QString named = QFileInfo(path).fileName() + QStringLiteral(" - ") + kName;
    switch (mode) {
        case dmImage:
        case dmAlbumPage:
            // At 50 the caption ends in " <Zoom 50%>"; at 100 it equals the title. arg() applies
            // only to the zoom literal, so a "%1" in a file name stays as it is.
            return {zoom != 100 ? named + QStringLiteral(" <Zoom %1%>").arg(zoom) : named, named};
        case dmThumbnail: {
            const QString text = kName + QStringLiteral(" - [ Thumbnail Mode ]");
            return {text, text};
        }
        case dmExplorer: {
            const QString text = kName + QStringLiteral(" - [ Explorer Mode ]");
            return {text, text};
        }
        case dmAlbum:
            return {named, named};
        case dmNone:
            break;
    }
    return {kName, kName};
}

// The count is used in the thumbnail and explorer modes only, and the file size in the others
// except dmNone.
std::array<QString, 3> StatusPanels(TDisplayMode mode, QSize shownSize, int count, int64_t fileBytes,
                                    const QString &target) {
    switch (mode) {
        case dmImage:
        case dmAlbum:
        case dmAlbumPage:
            return {sizeText("ImageSize： ", shownSize), QStringLiteral("FileSize： ") + FormatFileSize(fileBytes),
                    target};
        case dmThumbnail:
            return {sizeText("AreaSize： ", shownSize), QStringLiteral("ItemCount： %1").arg(count), target};
        case dmExplorer:
            // Explorer mode reports one pixel more than the width passed in: 799 shows as 800.
            return {sizeText("AreaSize： ", QSize(shownSize.width() + 1, shownSize.height())),
                    QStringLiteral("ItemCount: %1").arg(count), target};
        case dmNone:
            break;
    }
    // Without a mode the target is still shown.
    return {QString(), QString(), target};
}

}  // namespace qm::shell
