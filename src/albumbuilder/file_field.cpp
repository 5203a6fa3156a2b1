/*
 * Keeps a file path in a line edit that both buttons work on. Typing, choosing, clearing and
 * setPath() all change the edit's text, so each reaches listeners through the one pathChanged
 * signal. That signal carries the text as it stands, while path() trims it.
 */
#include "file_field.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace qm {

FileField::FileField(QString chooserTitle, QString filter, QWidget *parent)
    : QWidget(parent),
      title_(std::move(chooserTitle)),
      filter_(std::move(filter)),
      edit_(new QLineEdit(this)),
      chooseButton_(new QPushButton(QStringLiteral("参照..."), this)),
      clearButton_(new QPushButton(QStringLiteral("クリア"), this)) {
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit_, 1);
    layout->addWidget(chooseButton_);
    layout->addWidget(clearButton_);
    connect(edit_, &QLineEdit::textChanged, this, &FileField::pathChanged);
    connect(chooseButton_, &QPushButton::clicked, this, &FileField::choose);
    connect(clearButton_, &QPushButton::clicked, edit_, &QLineEdit::clear);
}

QString FileField::path() const {
    return edit_->text().trimmed();
}

void FileField::setPath(const QString &path) {
    edit_->setText(path);
}

void FileField::choose() {
    // The dialog opens in the folder of the present path, or where Qt chooses when there is none.
    const QString start = path().isEmpty() ? QString() : QFileInfo(path()).absolutePath();
    const QString chosen = QFileDialog::getOpenFileName(this, title_, start, filter_);
    // Cancelling gives an empty string, which must not wipe out the path already there.
    if (!chosen.isEmpty()) setPath(chosen);
}

}  // namespace qm
