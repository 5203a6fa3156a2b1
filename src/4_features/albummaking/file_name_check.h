#pragma once
// The check of a file name the user typed (album files, renames, copies).

#include <QString>

namespace qm {

struct FileNameCheck {
    bool ok = true;
    QString message;  // the text to show when the name is refused
};

// Refuses a leading period and the characters / \ : * ? " < > | # { } % & ~
// (listed in that order in the message). Works on whole characters, so a
// double-byte character is never taken for one of them.
FileNameCheck CheckFileName(const QString &name);

}  // namespace qm
