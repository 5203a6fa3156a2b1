#pragma once
// "名前の変更" / "ファイルのコピー": a new name for the current file.

#include <QDialog>

class QCheckBox;
class QKeyEvent;
class QLineEdit;

namespace qm::dialogs {

class TFrmRename : public QDialog {
    Q_OBJECT
public:
    // `copy` gives the copy form: its caption and the keep-source box ticked.
    TFrmRename(const QString &source, bool copy, QWidget *parent = nullptr);
    const QString &newPath() const { return newPath_; }

    // For tests: the edits.
    QLineEdit *nameEdit() const { return name_; }
    QLineEdit *extensionEdit() const { return extension_; }
    QCheckBox *keepSourceBox() const { return keep_; }

    void accept() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refuse(const QString &message);

    QString source_;
    QString newPath_;
    QLineEdit *name_;
    QLineEdit *extension_;
    QCheckBox *keep_;
};

}  // namespace qm::dialogs
