/*
 * Finds a file's MIME type and the type's display name and icon. Qt's MIME database does the
 * detection, while names are first sought as Japanese comments in the type files of the shared
 * MIME folders. Nothing is cached here, so each name lookup may read several files.
 */
#include "platform/file_types.h"

#include "base/regular_file.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QXmlStreamReader>

namespace qm::platform {
namespace {

// A type file above 262144 bytes counts as having no Japanese comment.
constexpr qint64 kMaxTypeFileBytes = 256 * 1024;

// The "ja" comment of one type file of the shared MIME database
// (<mime-type><comment xml:lang="ja">…</comment>).
QString japaneseComment(const QString &typeFile) {
    QByteArray bytes;
    if (!ReadRegularFile(typeFile, bytes, nullptr, kMaxTypeFileBytes)) return {};
    QXmlStreamReader xml(bytes);
    while (xml.readNextStartElement()) {
        // Going on without skipping makes the next read step into the element's children. Other
        // elements are skipped whole, so the loop stays at that level.
        if (xml.name() == QLatin1String("mime-type")) continue;  // its children are what we read
        if (xml.name() == QLatin1String("comment") &&
            xml.attributes().value(QLatin1String("xml:lang")) == QLatin1String("ja"))
            return xml.readElementText().trimmed();
        xml.skipCurrentElement();
    }
    return {};
}

}  // namespace

// The user's folder comes first, so its comment wins over the system's for the same type.
QStringList MimeFolders() {
    QStringList folders;
    QString home = qEnvironmentVariable("XDG_DATA_HOME");
    if (home.isEmpty()) home = QDir::homePath() + QStringLiteral("/.local/share");
    folders.push_back(home + QStringLiteral("/mime"));
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty()) dirs = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString &dir : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        folders.push_back(dir + QStringLiteral("/mime"));
    return folders;
}

QString MimeTypeOf(const QString &path) {
    const QFileInfo info(path);
    if (info.isDir()) return QStringLiteral("inode/directory");
    return QMimeDatabase().mimeTypeForFile(info).name();
}

QString TypeNameOfMime(const QString &mimeType) {
    if (mimeType.isEmpty()) return {};
    const QMimeType type = QMimeDatabase().mimeTypeForName(mimeType);
    // An alias is turned into the database's main name, which the type files are named after; an
    // unknown type keeps the given name.
    const QString name = type.isValid() ? type.name() : mimeType;
    // A type name such as "image/jpeg" has exactly one "/": nothing else reaches the path.
    if (name.count(QLatin1Char('/')) == 1 && !name.contains(QLatin1String(".."))) {
        for (const QString &folder : MimeFolders()) {
            const QString comment = japaneseComment(folder + QLatin1Char('/') + name + QStringLiteral(".xml"));
            if (!comment.isEmpty()) return comment;
        }
    }
    // No folder had a Japanese comment: Qt's own description serves, or an empty string for an
    // unknown type.
    return type.isValid() ? type.comment() : QString();
}

QString TypeIconName(const QString &mimeType) {
    const QMimeType type = QMimeDatabase().mimeTypeForName(mimeType);
    if (!type.isValid()) return QStringLiteral("application-octet-stream");
    return type.iconName();
}

}  // namespace qm::platform
