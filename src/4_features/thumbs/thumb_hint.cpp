/*
 * Builds the multi-line hint texts of folder and album cells from the fields a cell already holds,
 * without opening the picture. It also maps between bit depths and the small pixel format codes
 * stored in cells; the two mappings must stay each other's inverse.
 */
#include "thumbs/thumb_hint.h"

#include "base/common_helpers.h"
#include "dialogs/image_facts.h"
#include "thumbs/thumb_item.h"

#include <QFileInfo>
#include <QStringList>

#include <iterator>

namespace qm {

namespace {
const QString kLineBreak = QStringLiteral("\r\n");
QString sizeLine(const TZekThumbItem &item) {
    return QStringLiteral("イメージサイズ ： %1 x %2 px").arg(item.OrgWidth).arg(item.OrgHeight);
}
}  // namespace

// The picture-information dialog names depths the same way.
QString PixelFormatText(int pixelFormat) {
    static constexpr int kBits[] = {0, 1, 4, 8, 15, 16, 24, 32};  // by pixel format code
    // The range test keeps an unknown code from reading past the table. Code 6, for example,
    // selects 24 bits.
    return pixelFormat >= 0 && pixelFormat < int(std::size(kBits)) ? dialogs::DepthName(kBits[pixelFormat]) : QString();
}

// The cases repeat the positions in kBits, so a new depth has to be added in both places. Other
// depths, such as 48, give 0.
int PixelFormatCode(int bitsPerPixel) {
    switch (bitsPerPixel) {
        case 1:
            return 1;
        case 4:
            return 2;
        case 8:
            return 3;
        case 15:
            return 4;
        case 16:
            return 5;
        case 24:
            return 6;
        case 32:
            return 7;
        default:
            return 0;
    }
}

QString FolderCellHint(const TZekThumbItem &item) {
    const QFileInfo file(item.FileName);
    QString folder = file.path();
    // Drops a trailing slash but keeps the root: "C:/" becomes "C:", while "/" stays whole.
    if (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) folder.chop(1);
    return QStringList{QStringLiteral("ファイル名 ： ") + file.fileName(), QStringLiteral("フォルダ ： ") + folder,
                       sizeLine(item), QStringLiteral("イメージ画質 ： ") + PixelFormatText(item.PixelFormat),
                       QStringLiteral("ファイルサイズ ： ") + FormatFileSize(item.FileSize)}
        .join(kLineBreak);
}

QString AlbumCellHint(const TZekThumbItem &item, const QString &albumName) {
    // The comment goes last, on the line below its label, so it may span several lines; an empty
    // one leaves the hint ending in a line break.
    return QStringList{QStringLiteral("ファイル名 ： ") + QFileInfo(item.FileName).fileName(),
                       QStringLiteral("アルバム名 ： ") + albumName,
                       sizeLine(item),
                       QStringLiteral("ファイルサイズ ： ") + FormatFileSize(item.FileSize),
                       QStringLiteral("イメージコメント"),
                       item.Comment}
        .join(kLineBreak);
}

}  // namespace qm
