#pragma once
// A numeric edit for printer pixels: digits only; emptied by the user, it
// is refilled with its resting text, selected.

#include <QLineEdit>

namespace qm {

QLineEdit *MakeMarginEdit(const QString &resting, QWidget *parent);

// "中央に印刷": while it is ticked the top and left margins are zero and locked.
void LockMarginsWhenCentred(bool centred, QLineEdit *top, QLineEdit *left);

}  // namespace qm
