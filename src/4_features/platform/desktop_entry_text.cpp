/*
 * Converts between plain strings and the two layers of escaping a stored Exec value carries. The
 * quoting function makes the inner layer and the value escaping goes over it; ExecProgram takes
 * them off in the opposite order, value escapes first and quoting second. The functions share no
 * state and touch no files.
 */
#include "platform/desktop_entry_text.h"

namespace qm::platform {

QString QuoteDesktopExecArgument(const QString &argument) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`=%");
    bool needsQuotes = argument.isEmpty();
    for (QChar c : argument) needsQuotes = needsQuotes || reserved.contains(c);
    QString escaped;
    // These four characters keep a special meaning inside double quotes. All four are in the
    // reserved set too, so an argument that gains a backslash is also quoted.
    for (QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    // A single % would start a field code: 50% becomes "50%%", quotes included.
    escaped.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return needsQuotes ? QLatin1Char('"') + escaped + QLatin1Char('"') : escaped;
}

QString EscapeDesktopValue(const QString &value) {
    QString out;
    for (QChar c : value) {
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            out += QStringLiteral("\\t");
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return out;
}

namespace {

// The value with the entry-level escapes undone.
QString unescapeValue(const QString &stored) {
    QString out;
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const QChar c = stored[i];
        // A backslash in last place has nothing to pair with and is kept as it is.
        if (c != QLatin1Char('\\') || i + 1 == stored.size()) {
            out += c;
            continue;
        }
        const QChar next = stored[++i];
        if (next == QLatin1Char('s'))
            out += QLatin1Char(' ');
        else if (next == QLatin1Char('n'))
            out += QLatin1Char('\n');
        else if (next == QLatin1Char('t'))
            out += QLatin1Char('\t');
        else if (next == QLatin1Char('r'))
            out += QLatin1Char('\r');
        else if (next == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        else
            out += QLatin1Char('\\') + QString(next);  // not an entry escape: left for the Exec quoting
    }
    return out;
}

}  // namespace

// Stored as "/opt/a b\\$c" %f, the value first becomes "/opt/a b\$c" %f, and the quoted branch
// then gives /opt/a b$c.
QString ExecProgram(const QString &storedExec) {
    const QString exec = unescapeValue(storedExec).trimmed();
    if (!exec.startsWith(QLatin1Char('"')))
        return exec.section(QLatin1Char(' '), 0, 0).section(QLatin1Char('\t'), 0, 0);
    QString program;
    for (qsizetype i = 1; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (c == QLatin1Char('"')) return program.replace(QStringLiteral("%%"), QStringLiteral("%"));
        if (c == QLatin1Char('\\') && i + 1 < exec.size()) {
            program += exec[++i];
            continue;
        }
        program += c;
    }
    return {};  // no closing quote
}

}  // namespace qm::platform
