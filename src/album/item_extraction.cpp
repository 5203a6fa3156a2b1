/*
 * Writes the stored JPEG bytes of the chosen album items into a folder, one file per item. The
 * first failure ends the run, and files finished before it stay.
 */
#include "album/item_extraction.h"

#include <QDir>
#include <QSaveFile>

namespace qm {

QString ExtractedFileName(const QString &storedName, int index) {
    QString name = storedName;
    // Both kinds of separator count, and only the last part is kept: "a\b.jpg" gives "b.jpg".
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.section(QLatin1Char('/'), -1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("image_%1.jpg").arg(index + 1);
    return name;
}

bool ExtractAlbumItems(const TQuillmereAlbum &album, const std::vector<int> &which, const QString &folder,
                       const std::function<void(int row)> &progress, QString *error) {
    for (int index : which) {
        // An index outside the album is skipped without an error or a progress call.
        if (index < 0 || index >= int(album.AlbumItems.size())) continue;
        const TQuillmereAlbumItem &item = *album.AlbumItems[size_t(index)];
        // QSaveFile puts the file under its final name only at commit(), so a failed write leaves
        // no half-written picture there.
        QSaveFile file(QDir(folder).filePath(ExtractedFileName(item.FileName, index)));
        if (!file.open(QIODevice::WriteOnly) || file.write(item.JpgImage.bytes) != item.JpgImage.bytes.size() ||
            !file.commit()) {
            if (error) *error = file.errorString();
            return false;
        }
        if (progress) progress(index + 1);
    }
    return true;
}

}  // namespace qm
