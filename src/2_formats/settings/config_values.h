#pragma once
// Interpreting the text forms of settings values.

#include <QSize>
#include <QString>

#include <optional>

namespace qm::config {

// True exactly when the text is "true" (case-sensitive).
bool parseFlag(const QString &text);
QString flagText(bool value);

// A decimal integer with an optional leading minus sign (blanks around are
// allowed); nullopt for anything else, including the empty text.
std::optional<int> parseInteger(const QString &text);

// "W x H px": width before the first "x", height from the `heightChars`
// characters after it, each trimmed; a part that is not a number gives 0.
QSize parseSizePair(const QString &text, int heightChars);
inline QSize parseWindowSize(const QString &text) {
    return parseSizePair(text, 5);
}
inline QSize parseIconSize(const QString &text) {
    return parseSizePair(text, 4);
}

}  // namespace qm::config
