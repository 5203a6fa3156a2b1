#pragma once
// The viewer's command line: the target path (unquoted pieces joined by
// blanks) and the named values num and position of an album picture.

#include <QString>
#include <QStringList>

#include <cstdint>

namespace qm::shell {

struct CommandLine {
    QString target;         // empty: start without a target
    int albumItem = -1;     // num=; -1 when absent or not a number
    int64_t position = -1;  // position=; -1 when absent or not a number
};

// `arguments` are those after the program path. A relative first piece is
// made absolute against `workingFolder`.
CommandLine ParseCommandLine(const QStringList &arguments, const QString &workingFolder);

// The arguments that start a viewer on picture `item` of an album.
QStringList AlbumPictureArguments(const QString &album, int item, int64_t position);

}  // namespace qm::shell
