/*
 * Lets the user pick a folder from a tree and create new ones in it. TFrmReferenceFolder selects
 * FolderPath in the tree when shown and writes the choice back on OK. Its context menu runs
 * MakeFolder(), which asks for a name through TFrmMakeFolder, passes it to MakeSubFolder() and
 * refreshes the tree.
 */
#include "thumbs/ui/folder_dialogs.h"

#include "thumbs/ui/folder_tree.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm {

// Compares cleaned paths as text: below /home/a the name ../b becomes /home/b and is refused, as
// is "." because it yields the parent itself. The added slash keeps /home/ab from passing as a
// child of /home/a. For the root that prefix would be "//", hence the separate case, which accepts
// any longer path. A name like x/y makes both levels, and an existing folder counts as success.
bool MakeSubFolder(const QString &parent, const QString &name) {
    if (name.isEmpty()) return false;
    const QString target = QDir::cleanPath(QDir(parent).filePath(name));
    const QString base = QDir::cleanPath(parent);
    if (!target.startsWith(base + QLatin1Char('/')) && !(base == QLatin1String("/") && target.size() > 1)) return false;
    return QDir().mkpath(target);
}

TFrmMakeFolder::TFrmMakeFolder(QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("新規フォルダの作成"));
    resize(418, 134);
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("新しいフォルダの名前"), this);
    auto *groupLayout = new QVBoxLayout(group);
    edtFolderName = new QLineEdit(group);
    edtFolderName->setObjectName(QStringLiteral("edtFolderName"));
    edtFolderName->installEventFilter(this);
    groupLayout->addWidget(edtFolderName);
    layout->addWidget(group);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOk"));
    // Without auto-default a button does not become the dialog's default merely by gaining the
    // focus.
    ok->setAutoDefault(false);
    QPushButton *cancel = buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    cancel->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Enter in the name box checks the name and moves on instead of closing the dialog.
bool TFrmMakeFolder::eventFilter(QObject *watched, QEvent *event) {
    if (watched == edtFolderName && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return is the main key, Enter the one on the keypad.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (edtFolderName->text().isEmpty()) {
                QMessageBox::critical(this, QString(), QStringLiteral("フォルダ名称を入力してください。"));
                edtFolderName->setFocus();
                edtFolderName->selectAll();
            } else {
                focusNextChild();
            }
            // Taken in both cases, since QDialog would otherwise answer Enter by pressing its
            // default button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

TFrmReferenceFolder::TFrmReferenceFolder(QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("フォルダの参照"));
    resize(472, 416);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("フォルダ一覧"), this));
    tree_ = new FolderTree(this);
    tree_->setMinimumSize(440, 309);
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(tree_);
    popup_ = new QMenu(this);
    QAction *make = popup_->addAction(QStringLiteral("新規フォルダを作成"), this, &TFrmReferenceFolder::MakeFolder);
    make->setObjectName(QStringLiteral("mnuMakeFolder"));
    // A scroll area reports the menu position in viewport coordinates, so the viewport, not the
    // tree, must map it to the screen.
    connect(tree_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { popup_->popup(tree_->viewport()->mapToGlobal(at)); });
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("btnOk"));
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // With no folder current in the tree, the caller's value stays. The path is set before
        // accept(), so it is ready when exec() returns; Cancel leaves it untouched.
        if (!tree_->currentFolder().isEmpty()) FolderPath = tree_->currentFolder();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Selecting here means that FolderPath must be set before the dialog is shown; a later change has
// no effect on the tree until the next show.
void TFrmReferenceFolder::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    tree_->selectFolder(FolderPath);
}

void TFrmReferenceFolder::MakeFolder() {
    TFrmMakeFolder dialog(this);
    if (dialog.exec() != QDialog::Accepted) return;
    // The new folder goes below the tree's current one; with none current, the entered name is
    // dropped.
    const QString parent = tree_->currentFolder();
    if (parent.isEmpty()) return;
    MakeSubFolder(parent, dialog.edtFolderName->text());
    // Runs whether or not a folder was made, and expands the parent so that a new child can be
    // seen.
    tree_->refreshFolder(parent);
}

}  // namespace qm
