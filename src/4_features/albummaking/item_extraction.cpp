/*
 * Writes the JPEG bytes of chosen album items into a folder and words the closing message. Items
 * come from memory when the album has them loaded, else one by one from its file. The message
 * covers only the renamed items, so a caller has to report the failures itself.
 */
#include "albummaking/item_extraction.h"

#include "base/atomic_file_writer.h"
#include "base/safe_file_name.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace qm {

QString ExtractedFileName(const QString &storedName, int index) {
    return SafeFileName(storedName, QStringLiteral("image_%1.jpg").arg(index + 1));
}

AlbumItemExtraction ExtractAlbumItems(TQuillmereAlbum &album, const std::vector<int> &which, const QString &folder,
                                      const std::function<void(int row)> &progress) {
    AlbumItemExtraction result;
    const bool readUpFront = !album.AlbumItems.empty();
    // The count comes from whichever source is used; an index outside it is skipped without a
    // failure line or a progress call.
    const int count = readUpFront ? int(album.AlbumItems.size()) : album.AlbumInfo.FileCount;
    const QDir dir(folder);
    for (int index : which) {
        if (index < 0 || index >= count) continue;
        TQuillmereAlbumItem read;
        if (!readUpFront) {
            int64_t position = 0;
            if (album.ReadAlbumItem(index, read, position) != 0) {
                result.failures.append(QStringLiteral("item %1: %2").arg(index).arg(album.lastError()));
                break;  // the items after it cannot be located either
            }
        }
        // The reference may point at the local read, which lives until the end of this pass, so
        // nothing may keep it longer.
        const TQuillmereAlbumItem &item = readUpFront ? *album.AlbumItems[size_t(index)] : read;
        const QString wanted = ExtractedFileName(item.FileName, index);
        QString why;
        // One item that cannot be written costs only that item.
        const QString saved = WriteNewFileAtomically(dir.filePath(wanted), item.JpgImage.bytes, &why);
        // An empty result means nothing was saved; a name other than the wanted one means that was
        // taken.
        if (saved.isEmpty())
            result.failures.append(why);
        else if (QFileInfo(saved).fileName() != wanted)
            result.renamed.push_back({wanted, QFileInfo(saved).fileName()});
        // Called after a failed write too, with the item's place in the album, not the number of
        // items done.
        if (progress) progress(index + 1);
    }
    return result;
}

QString ExtractionDoneMessage(const AlbumItemExtraction &result) {
    QString message = QStringLiteral("保存が完了しました。");
    if (result.renamed.empty()) return message;
    message += QStringLiteral("\n\n同じ名前のファイルがあるため、次のイメージは別の名前で保存しました。");
    // With 25 renamed items, 20 are listed and the last line counts the other 5.
    const int listed = std::min<int>(int(result.renamed.size()), kMostListedRenames);
    for (int i = 0; i < listed; ++i)
        message += QStringLiteral("\n%1 → %2").arg(result.renamed[size_t(i)].wanted, result.renamed[size_t(i)].saved);
    if (int(result.renamed.size()) > listed)
        message += QStringLiteral("\nほか %1 件").arg(int(result.renamed.size()) - listed);
    return message;
}

}  // namespace qm
