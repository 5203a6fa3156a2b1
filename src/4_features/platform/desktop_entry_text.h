#pragma once
// The text rules of freedesktop desktop entries: values escaped once, and
// the Exec line's own quoting of a program with blanks or shell characters.

#include <QString>

namespace qm::platform {

// The Exec line's program, quoted as desktop entries require.
QString QuoteDesktopExecArgument(const QString &argument);

// A value as a desktop entry stores it: backslashes, line breaks and tabs escaped.
QString EscapeDesktopValue(const QString &value);

// The program an Exec value (as stored, still escaped) starts: its first
// argument, unquoted; empty for an empty or unterminated value.
QString ExecProgram(const QString &storedExec);

}  // namespace qm::platform
