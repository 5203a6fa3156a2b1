/*
 * Turns a "|"-separated filter text into Qt name filters, taking the parts two at a time.
 */
#include "app/shell/dialog_filters.h"

namespace qm::shell {

QStringList NameFilters(const QString &filterText) {
    const QStringList parts = filterText.split(QLatin1Char('|'));
    QStringList filters;
    // "Images |*.bmp;*.jpg|" splits into three parts; the last has no partner and is skipped,
    // leaving "Images (*.bmp *.jpg)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString &p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!p.trimmed().isEmpty()) patterns.append(p.trimmed());
        const QString description = parts[i].trimmed();
        if (!description.isEmpty() && !patterns.isEmpty())
            filters.append(QStringLiteral("%1 (%2)").arg(description, patterns.join(QLatin1Char(' '))));
    }
    return filters;
}

}  // namespace qm::shell
