/*
 * Makes digit-only edits for pixel distances and locks a pair of them at zero.
 */
#include "printing/ui/margin_edit.h"

#include <QRegularExpressionValidator>

namespace qm {

QLineEdit *MakeMarginEdit(const QString &resting, QWidget *parent) {
    auto *edit = new QLineEdit(resting, parent);
    // Six digits at most, 999999, always fit an int; zero digits are allowed so the field can be
    // cleared.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), edit));
    edit->setMaximumWidth(70);
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, resting](const QString &text) {
        if (!text.isEmpty()) return;
        // setText does not emit textEdited, so the refill cannot call this handler again.
        edit->setText(resting);
        edit->selectAll();
    });
    return edit;
}

void LockMarginsWhenCentred(bool centred, QLineEdit *top, QLineEdit *left) {
    for (QLineEdit *edit : {top, left}) {
        // Unlocking leaves the zeros in place; earlier margins are not brought back.
        if (centred) edit->setText(QStringLiteral("0"));
        edit->setEnabled(!centred);
    }
}

}  // namespace qm
