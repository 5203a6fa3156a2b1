/*
 * Turns a list of strings into one line of settings text and back. Both directions share one
 * notion of a blank, any character up to the space, so whatever would split an item on reading
 * makes it quoted on writing.
 */
#include "base/list_text.h"

namespace qm {
namespace {

bool isBlank(QChar c) {
    return c.unicode() <= ' ';
}

bool needsQuotes(const QString &item) {
    for (QChar c : item)
        if (isBlank(c) || c == QLatin1Char('"') || c == QLatin1Char(',')) return true;
    return false;
}

}  // namespace

QString formatListText(const QStringList &items) {
    // Empty text reads back as no items at all, so a lone empty item is written as a pair of
    // quotes. Two empty items need none: they give ",".
    if (items.size() == 1 && items.front().isEmpty()) return QStringLiteral("\"\"");
    QStringList parts;
    parts.reserve(items.size());
    for (const QString &item : items) {
        if (!needsQuotes(item)) {
            parts.append(item);
            continue;
        }
        QString quoted = item;
        quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
        parts.append(QLatin1Char('"') + quoted + QLatin1Char('"'));
    }
    return parts.join(QLatin1Char(','));
}

QStringList parseListText(const QString &text) {
    QStringList items;
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < n && isBlank(text[i])) ++i;
    };
    skipBlanks();
    while (i < n) {
        QString item;
        if (text[i] == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (text[i] == QLatin1Char('"')) {
                    // A doubled quote stands for one quote and stays inside the item; a single one
                    // closes it.
                    if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            // An unquoted item may be empty, as between the commas of "a,,b"; a blank ends it too,
            // so "a b" gives two items.
            const qsizetype start = i;
            while (i < n && !isBlank(text[i]) && text[i] != QLatin1Char(',')) ++i;
            item = text.mid(start, i - start);
        }
        items.append(item);
        skipBlanks();
        if (i < n && text[i] == QLatin1Char(',')) {
            if (i + 1 == n) items.append(QString());  // a trailing comma ends with an empty item
            ++i;
            skipBlanks();
        }
    }
    return items;
}

}  // namespace qm
