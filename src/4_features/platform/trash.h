#pragma once
// Deleting to the desktop's trash (freedesktop Trash specification).

#include <QString>

namespace qm::platform {

// Moves the file or folder into the user's trash. False (with the reason)
// when it could not; the file is then where it was.
bool MoveToTrash(const QString &path, QString *error = nullptr);

}  // namespace qm::platform
