/*
 * Converts settings text to flags, integers and sizes without reporting errors itself; callers
 * choose the fallback.
 */
#include "settings/config_values.h"

namespace qm::config {

bool parseFlag(const QString &text) {
    return text == QLatin1String("true");
}
QString flagText(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

std::optional<int> parseInteger(const QString &text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    // Rejects "+5", "1 000" and non-ASCII digits. A lone "-" passes here but fails in toInt, as
    // does a number too large for int.
    for (qsizetype i = 0; i < t.size(); ++i)
        if (!(t[i].isDigit() && t[i].unicode() < 128) && !(i == 0 && t[i] == QLatin1Char('-'))) return std::nullopt;
    bool ok = false;
    const int value = t.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// The character count matters: for "48 x 48 px", four characters give " 48 " and so 48, while five
// give " 48 p" and so 0.
QSize parseSizePair(const QString &text, int heightChars) {
    const qsizetype x = text.indexOf(QLatin1Char('x'));
    const QString widthText = x < 0 ? text : text.left(x);
    const QString heightText = x < 0 ? QString() : text.mid(x + 1, heightChars);
    return QSize(parseInteger(widthText).value_or(0), parseInteger(heightText).value_or(0));
}

}  // namespace qm::config
