#pragma once
// The list text of settings values: items joined by ",", an item holding a
// blank, a control character, a comma or a double quote put in double
// quotes with inner quotes doubled; a single empty item is "".

#include <QString>
#include <QStringList>

namespace qm {

QString formatListText(const QStringList &items);
QStringList parseListText(const QString &text);

}  // namespace qm
