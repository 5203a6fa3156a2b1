/*
 * Keeps an editable box in step with the shown folder and reports where the user wants to go.
 * Enter or a choice from the history runs go, which checks the path and emits pathEntered; the box
 * does not change folder itself. The receiver is expected to call setPath, which stores the folder
 * that Escape and a failed entry return to.
 */
#include "explorer/ui/exp_combo.h"

#include <QCompleter>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>

namespace qm::explorer_ui {

TZekExpCombo::TZekExpCombo(QWidget *parent) : QComboBox(parent) {
    setObjectName(QStringLiteral("cbxAddress"));
    setEditable(true);
    // Typed text does not enter the history by itself; setPath adds the folders.
    setInsertPolicy(QComboBox::NoInsert);
    setFocusPolicy(Qt::ClickFocus);
    auto *folders = new QFileSystemModel(this);
    folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    folders->setRootPath(QString());
    auto *completer = new QCompleter(folders, this);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    lineEdit()->setCompleter(completer);
    // Choosing a folder it went to before goes there again.
    connect(this, &QComboBox::activated, this, [this](int index) {
        // go reads the edit text, so the chosen entry is put there first.
        setEditText(itemText(index));
        go();
    });
    showMissing = [this](const QString &message) {
        QMessageBox::warning(window(), QStringLiteral("Quillmere Viewer"), message);
    };
}

QString TZekExpCombo::MissingPathMessage(const QString &path) {
    return QStringLiteral("「%1」が見つかりません。名前を確認してから、もう一度やり直してください。").arg(path);
}

void TZekExpCombo::setPath(const QString &folder) {
    path_ = folder;
    // A known folder keeps its place and a new one goes on top. The limit is twenty, so a
    // twenty-first pushes out the bottom entry.
    if (findText(folder) < 0) insertItem(0, folder);
    while (count() > 20) removeItem(count() - 1);
    setEditText(folder);
}

void TZekExpCombo::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        go();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        setEditText(path_);
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

// For an existing file "/a/b/x.png" the signal carries "/a/b". On success path_ stays as it was
// until setPath is called.
void TZekExpCombo::go() {
    const QString typed = QDir::fromNativeSeparators(currentText().trimmed());
    const QFileInfo target(QDir::cleanPath(typed));
    if (typed.isEmpty() || !target.exists()) {
        if (showMissing) showMissing(MissingPathMessage(typed));
        setEditText(path_);
        return;
    }
    // A file's address goes to its folder.
    emit pathEntered(target.isDir() ? target.absoluteFilePath() : target.absolutePath());
}

}  // namespace qm::explorer_ui
