#include "albummaking/builder_path.h"

#include <QDir>

namespace qm {

namespace {
// The value earlier settings files carry when the user never chose a builder.
constexpr QStringView kOldDefault = u"/usr/local/bin/Quillmere_Album";
}  // namespace

QString ResolveAlbumBuilderPath(const QString &configured, const QString &programFolder) {
    const QString value = configured.trimmed();
    const QDir folder(programFolder);
    if (value.isEmpty() || value == kOldDefault)
        return QDir::cleanPath(folder.filePath(QString::fromUtf16(kAlbumBuilderProgram)));
    if (QDir::isRelativePath(value)) return QDir::cleanPath(folder.filePath(value));
    return QDir::cleanPath(value);
}

QString ViewerInProgramFolder(const QString &programFolder) {
    return QDir::cleanPath(QDir(programFolder).filePath(QString::fromUtf16(kViewerProgram)));
}

}  // namespace qm
