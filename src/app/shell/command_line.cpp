/*
 * Sorts the arguments into named values and path pieces, then joins the pieces into one target.
 * AlbumPictureArguments() writes the same named form that takeNamed() reads.
 */
#include "app/shell/command_line.h"

#include <QDir>

namespace qm::shell {
namespace {

// Only the names the viewer knows are named values: "a=b.jpg" stays part
// of the path, so such a file can still be opened.
bool takeNamed(const QString &argument, CommandLine &line) {
    for (const QLatin1String name : {QLatin1String("num="), QLatin1String("position=")}) {
        if (!argument.startsWith(name)) continue;
        bool ok = false;
        const qlonglong value = argument.mid(name.size()).toLongLong(&ok);
        // A bad or out-of-range number becomes -1, yet the argument still counts as taken:
        // "num=abc" never ends up in the path.
        if (name == QLatin1String("num="))
            line.albumItem = ok && value >= INT32_MIN && value <= INT32_MAX ? static_cast<int>(value) : -1;
        else
            line.position = ok ? value : -1;
        return true;
    }
    return false;
}

}  // namespace

CommandLine ParseCommandLine(const QStringList &arguments, const QString &workingFolder) {
    CommandLine line;
    QStringList pieces;
    for (const QString &argument : arguments)
        if (!takeNamed(argument, line)) pieces.append(argument);
    // Only the first piece can carry the folder: "my" and "pic.jpg" in /p become "/p/my pic.jpg".
    // An empty first piece is left alone, as it would otherwise turn into the working folder.
    if (!pieces.isEmpty() && !pieces.front().isEmpty())
        pieces.front() = QDir::cleanPath(QDir(workingFolder).absoluteFilePath(pieces.front()));
    line.target = pieces.join(QLatin1Char(' ')).trimmed();
    return line;
}

QStringList AlbumPictureArguments(const QString &album, int item, int64_t position) {
    return {album, QStringLiteral("num=%1").arg(item), QStringLiteral("position=%1").arg(position)};
}

}  // namespace qm::shell
