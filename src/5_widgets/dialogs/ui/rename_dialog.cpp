#include "dialogs/ui/rename_dialog.h"

#include "albummaking/file_name_check.h"
#include "dialogs/rename_rules.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm::dialogs {

TFrmRename::TFrmRename(const QString &source, bool copy, QWidget *parent)
    : QDialog(parent),
      source_(source),
      name_(new QLineEdit(this)),
      extension_(new QLineEdit(this)),
      keep_(new QCheckBox(QStringLiteral("元ファイルを削除しない"), this)) {
    setWindowTitle(copy ? QStringLiteral("ファイルのコピー") : QStringLiteral("名前の変更"));
    auto *group = new QGroupBox(QStringLiteral("新しいファイル名をつけて保存"), this);
    auto *form = new QFormLayout(group);
    form->addRow(QStringLiteral("ファイル名"), name_);
    form->addRow(QStringLiteral("拡張子"), extension_);
    form->addRow(keep_);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &TFrmRename::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TFrmRename::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);
    keep_->setChecked(copy);
    name_->setText(NameForEdit(source));
    extension_->setText(ExtensionForEdit(source));
    name_->selectAll();
    name_->setFocus();
}

// Enter moves on to the next control and the up arrow back to the previous one, so the name, the
// extension and the check box are filled in one after the other. The edits and the check box pass
// both keys on to the dialog; a focused button takes Enter itself and is pressed.
void TFrmRename::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            focusNextChild();
            return;
        case Qt::Key_Up:
            focusPreviousChild();
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

void TFrmRename::refuse(const QString &message) {
    name_->setFocus();
    name_->selectAll();
    QMessageBox::critical(this, windowTitle(), message);
}

void TFrmRename::accept() {
    const QString target = NewPathFor(source_, name_->text(), extension_->text());
    if (target == source_) {
        reject();
        return;
    }
    // The name is checked without the folder a typed path may hold.
    const FileNameCheck check = CheckFileName(QFileInfo(target).fileName());
    if (!check.ok) {
        refuse(check.message);
        return;
    }
    if (QFileInfo::exists(target) && QMessageBox::question(this, windowTitle(), QString::fromUtf16(kExistsQuestion),
                                                           QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    QString error;
    if (!MoveOrCopy(source_, target, keep_->isChecked(), &error)) {
        refuse(error);
        return;
    }
    newPath_ = target;
    QDialog::accept();
}

}  // namespace qm::dialogs
