#include "albummaking/item_extraction.h"

#include "base/atomic_file_writer.h"
#include "base/safe_file_name.h"

#include <QDir>

namespace qm {

QString ExtractedFileName(const QString &storedName, int index) {
    return SafeFileName(storedName, QStringLiteral("image_%1.jpg").arg(index + 1));
}

bool ExtractAlbumItems(const TQuillmereAlbum &album, const std::vector<int> &which, const QString &folder,
                       const std::function<void(int row)> &progress, QString *error) {
    QStringList failures;
    for (int index : which) {
        if (index < 0 || index >= int(album.AlbumItems.size())) continue;
        const TQuillmereAlbumItem &item = *album.AlbumItems[size_t(index)];
        QString why;
        // One item that cannot be written costs only that item.
        if (!WriteFileAtomically(QDir(folder).filePath(ExtractedFileName(item.FileName, index)), item.JpgImage.bytes,
                                 &why))
            failures.append(why);
        if (progress) progress(index + 1);
    }
    if (failures.isEmpty()) return true;
    if (error) *error = failures.join(QLatin1Char('\n'));
    return false;
}

}  // namespace qm
