/*
 * Reduces a foreign file name to one visible path component and fits names into the byte limit.
 * Lengths are measured in UTF-8 while cutting is done in whole characters, since a QString holds
 * UTF-16 units.
 */
#include "base/safe_file_name.h"

namespace qm {
namespace {

qsizetype utf8Length(QStringView text) {
    return text.toUtf8().size();
}

// Drops whole characters from the end (never half a surrogate pair) until `text` fits `bytes`.
QString cutToBytes(QString text, qsizetype bytes) {
    while (!text.isEmpty() && utf8Length(text) > bytes) {
        text.chop(text.size() >= 2 && text.back().isLowSurrogate() ? 2 : 1);
    }
    return text;
}

QString shortened(const QString &name) {
    if (utf8Length(name) <= kMaxFileNameBytes) return name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    // An extension over 127 bytes would leave too little for the stem, so the name is then cut as
    // a whole.
    if (extension.isEmpty() || utf8Length(extension) > kMaxFileNameBytes / 2)
        return cutToBytes(name, kMaxFileNameBytes);
    return cutToBytes(name.left(dot), kMaxFileNameBytes - utf8Length(extension)) + extension;
}

}  // namespace

QString SafeFileName(const QString &outsideName, const QString &fallback) {
    QString name;
    name.reserve(outsideName.size());
    for (const QChar c : outsideName)
        if (c.category() != QChar::Other_Control) name += c;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A name ending in a separator gives an empty component here, and so the fallback.
    name = name.section(QLatin1Char('/'), -1);
    if (name == QLatin1String(".") || name == QLatin1String("..")) return fallback;
    // Done before shortening, so the added character counts towards the limit.
    if (name.startsWith(QLatin1Char('.'))) name.prepend(QLatin1Char('_'));
    name = shortened(name);
    return name.isEmpty() ? fallback : name;
}

QString NumberedFileName(const QString &name, int n) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    QString extension = dot > 0 ? name.mid(dot) : QString();
    if (utf8Length(extension) > kMaxFileNameBytes / 2) extension.clear();  // too long to keep: the number goes last
    const QString tail = QStringLiteral("_%1").arg(n) + extension;
    // The tail is never cut: for n = 2 and ".jpg" it is "_2.jpg", six bytes, leaving 249 for the
    // stem.
    return cutToBytes(name.left(name.size() - extension.size()), kMaxFileNameBytes - utf8Length(tail)) + tail;
}

}  // namespace qm
