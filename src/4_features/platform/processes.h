#pragma once
// Starting other programs: always with an argument list, never through a
// shell, so a path with blanks or shell characters stays one argument.

#include <QString>
#include <QStringList>

namespace qm::platform {

// Starts `program` with `arguments`, detached. False (with the reason) when
// it could not be started.
bool StartProgram(const QString &program, const QStringList &arguments, const QString &workingFolder = {},
                  QString *error = nullptr);

}  // namespace qm::platform
