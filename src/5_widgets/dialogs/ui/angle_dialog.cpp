/*
 * A small modal-style form that asks for a rotation angle in whole degrees. OK accepts the dialog,
 * and the caller then reads angle(), which parses the text on demand. The event filter on the box
 * turns Enter into a move to the next control.
 */
#include "dialogs/ui/angle_dialog.h"

#include "dialogs/ui/fit_to_contents.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qm::dialogs {

TFrmCustomRotate::TFrmCustomRotate(QWidget *parent)
    : QDialog(parent), angle_(new QLineEdit(QStringLiteral("0"), this)) {
    setWindowTitle(QStringLiteral("角度を指定して回転する"));
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setAutoDefault(false);  // Enter in the box moves on to the button instead of confirming
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("角度"), this));
    layout->addWidget(angle_);
    layout->addWidget(new QLabel(QStringLiteral("度"), this));
    layout->addWidget(ok);
    angle_->installEventFilter(this);
    angle_->selectAll();
    LeaveRoomForTitle(this);
}

// Text that is not a whole number gives 0, so "12.5" yields 0 and " -90 " yields -90. The value is
// not reduced to one turn: "450" stays 450.
int TFrmCustomRotate::angle() const {
    return angle_->text().trimmed().toInt();
}

bool TFrmCustomRotate::eventFilter(QObject *watched, QEvent *event) {
    if (watched == angle_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            // Returning true ends the key's handling here, so neither the box nor the dialog sees
            // it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace qm::dialogs
