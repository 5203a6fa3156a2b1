#pragma once
// Starting other programs: always with an argument list, never through a
// shell, so a path with blanks or shell characters stays one argument.

#include <QString>
#include <QStringList>

#include <functional>

class QObject;

namespace qm::platform {

// Starts `program` with `arguments`, detached. False (with the reason) when
// it could not be started.
bool StartProgram(const QString &program, const QStringList &arguments, const QString &workingFolder = {},
                  QString *error = nullptr);

// Opens `target` (a file or an address) with the desktop's launcher, xdg-open. The launcher may
// wait for the program it starts, so nobody waits for it: `done` runs later, from the calling
// thread's event loop, with whether the launcher opened the target (its exit status 0). A launcher
// that is missing or cannot start has failed too. Nothing runs when `receiver` is gone by then.
void OpenWithLauncher(const QString &target, QObject *receiver, std::function<void(bool opened)> done);

}  // namespace qm::platform
