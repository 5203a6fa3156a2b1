#pragma once
// A numeric edit for printer pixels: digits only; emptied by the user, it
// is refilled with its resting text, selected.

#include <QLineEdit>

namespace qm {

QLineEdit *MakeMarginEdit(const QString &resting, QWidget *parent);

}  // namespace qm
