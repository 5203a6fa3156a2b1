/*
 * Turns a program slot into what its button shows, and selected names into full paths for the
 * program's argument list; a slot counts as registered by its path, even when its name is empty.
 */
#include "explorer/program_buttons.h"

#include <QDir>

namespace qm::explorer {

ProgramButton ProgramButtonFor(const ExecSoftSettings &slot) {
    if (slot.path.isEmpty()) return {QString::fromUtf8(kUnregisteredCaption), {}, false};
    return {slot.name, slot.path, true};
}

QStringList ProgramArguments(const QString &currentFolder, const QStringList &selectedNames) {
    QStringList arguments;
    const QDir folder(currentFolder);
    for (const QString &name : selectedNames) arguments.push_back(folder.filePath(name));
    return arguments;
}

}  // namespace qm::explorer
