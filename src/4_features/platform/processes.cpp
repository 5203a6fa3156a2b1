#include "platform/processes.h"

#include <QFileInfo>
#include <QProcess>

namespace qm::platform {

bool StartProgram(const QString &program, const QStringList &arguments, const QString &workingFolder, QString *error) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!workingFolder.isEmpty()) process.setWorkingDirectory(workingFolder);
    qint64 pid = 0;
    if (process.startDetached(&pid)) return true;
    if (error)
        *error = QFileInfo::exists(program) || !program.contains(QLatin1Char('/'))
                     ? QStringLiteral("%1 could not be started").arg(program)
                     : QStringLiteral("%1 does not exist").arg(program);
    return false;
}

}  // namespace qm::platform
