/*
 * Registers the viewer as the default program for album files by writing three files under the
 * user's config and data folders. RegisterAlbumAssociation first looks for a recorded default and
 * stops if it finds one; otherwise it writes the MIME type, then the desktop entry, and last the
 * default that names that entry. The helpers above it only build texts, read the list or run a
 * tool. The type and entry names come from shared constants, which must stay the same in all three
 * files. The desktop's cache tools run only after every write has succeeded.
 */
#include "platform/album_association.h"

#include "base/atomic_file_writer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace qm::platform {
namespace {

QString mimeXml() {
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
               "  <mime-type type=\"%1\">\n"
               "    <comment>Quillmere album</comment>\n"
               "    <comment xml:lang=\"ja\">クイルミアアルバムファイル</comment>\n"
               "    <glob pattern=\"*.albm\"/>\n"
               "  </mime-type>\n"
               "</mime-info>\n")
        .arg(QLatin1String(kAlbumMimeType));
}

QString desktopEntry(const QString &programPath) {
    // Both values go into one arg call, which fills the places in a single pass, so a "%2" inside
    // the program path is not taken for the second place. "%f" has no digit and stays as the file
    // code.
    return QStringLiteral(
               "[Desktop Entry]\n"
               "Type=Application\n"
               "Name=Quillmere Viewer\n"
               "Name[ja]=クイルミアビュアー\n"
               "Exec=%1 %f\n"
               "MimeType=%2;image/jpeg;image/png;image/gif;image/bmp;image/tiff;\n"
               "Terminal=false\n"
               "Categories=Graphics;Viewer;\n")
        // Values of a desktop entry are unescaped once more before the Exec
        // quoting is read, so each backslash is written twice.
        .arg(QuoteDesktopExecArgument(programPath).replace(QLatin1Char('\\'), QStringLiteral("\\\\")),
             QLatin1String(kAlbumMimeType));
}

// The default application recorded for `mimeType` in a mimeapps.list, if any.
QString defaultFor(const QString &listPath, const QString &mimeType) {
    QFile file(listPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    bool inDefaults = false;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        // Each header switches the flag on or off, so the same key under another group, such as
        // [Added Associations], is not taken for a default.
        if (line.startsWith(QLatin1Char('[')))
            inDefaults = line == QLatin1String("[Default Applications]");
        else if (inDefaults && line.startsWith(mimeType + QLatin1Char('=')))
            return line.mid(mimeType.size() + 1);
    }
    return {};
}

// mimeapps.list with the album default added to [Default Applications].
QByteArray withDefault(const QByteArray &existing, const QString &entry) {
    // Blank lines at the end are dropped so that the result ends in exactly one newline. Empty
    // input leaves no lines at all, and the group is then started without a separating blank line.
    QList<QByteArray> lines = existing.split('\n');
    while (!lines.isEmpty() && lines.back().trimmed().isEmpty()) lines.removeLast();
    const QByteArray line = QByteArray(kAlbumMimeType) + '=' + entry.toUtf8() + ';';
    const qsizetype section = lines.indexOf("[Default Applications]");
    if (section < 0) {
        if (!lines.isEmpty()) lines.append(QByteArray());
        lines.append("[Default Applications]");
        lines.append(line);
    } else {
        // Directly below the header, because the end of the group is not known here; the group's
        // other lines follow unchanged.
        lines.insert(section + 1, line);
    }
    return lines.join('\n') + '\n';
}

// Waits for the tool to end. A tool that is not installed is skipped, and its exit status does not
// change the result of the registration.
void refresh(const QString &tool, const QString &folder) {
    const QString path = QStandardPaths::findExecutable(tool);
    if (!path.isEmpty()) QProcess::execute(path, {folder});
}

}  // namespace

QString QuoteDesktopExecArgument(const QString &argument) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`=%");
    // An empty argument must be written as "", or it would vanish from the line.
    bool needsQuotes = argument.isEmpty();
    for (QChar c : argument) needsQuotes = needsQuotes || reserved.contains(c);
    QString escaped;
    for (QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    // A single percent sign would start a field code. The path /opt/a b%c therefore becomes
    // "/opt/a b%%c", quotes included.
    escaped.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return needsQuotes ? QLatin1Char('"') + escaped + QLatin1Char('"') : escaped;
}

AssociationResult RegisterAlbumAssociation(const QString &programPath, QString *error) {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (config.isEmpty() || data.isEmpty()) {
        if (error) *error = QStringLiteral("no user folders for the association");
        return AssociationResult::Failed;
    }
    const QString list = QDir(config).filePath(QStringLiteral("mimeapps.list"));
    if (!defaultFor(list, QLatin1String(kAlbumMimeType)).isEmpty()) return AssociationResult::AlreadySet;

    const QString mimeFolder = QDir(data).filePath(QStringLiteral("mime"));
    const QString applications = QDir(data).filePath(QStringLiteral("applications"));
    QFile existing(list);
    const QByteArray current = existing.open(QIODevice::ReadOnly) ? existing.readAll() : QByteArray();
    // The && chain stops at the first failure. The list comes last, so it never names a desktop
    // entry that could not be written, and a later call still finds no default and tries again.
    const bool written =
        QDir().mkpath(mimeFolder + QStringLiteral("/packages")) && QDir().mkpath(applications) &&
        QDir().mkpath(config) &&
        WriteFileAtomically(mimeFolder + QStringLiteral("/packages/quillmere-album.xml"), mimeXml().toUtf8(), error) &&
        WriteFileAtomically(QDir(applications).filePath(QLatin1String(kViewerDesktopEntry)),
                            desktopEntry(programPath).toUtf8(), error) &&
        WriteFileAtomically(list, withDefault(current, QLatin1String(kViewerDesktopEntry)), error);
    if (!written) return AssociationResult::Failed;
    refresh(QStringLiteral("update-mime-database"), mimeFolder);
    refresh(QStringLiteral("update-desktop-database"), applications);
    return AssociationResult::Registered;
}

}  // namespace qm::platform
