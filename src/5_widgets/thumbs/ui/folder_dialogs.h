#pragma once
// The folder chooser "フォルダの参照" with its tree of folders, and the
// small dialog that names a new folder below the selected one.

#include <QDialog>

class QLineEdit;
class QMenu;

namespace qm {

class FolderTree;

class TFrmMakeFolder : public QDialog {
    Q_OBJECT
public:
    explicit TFrmMakeFolder(QWidget *parent = nullptr);
    QLineEdit *edtFolderName = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

class TFrmReferenceFolder : public QDialog {
    Q_OBJECT
public:
    explicit TFrmReferenceFolder(QWidget *parent = nullptr);

    // Set before showing (the caller's current value); the chosen folder after OK.
    QString FolderPath;
    FolderTree *tree() const { return tree_; }
    // "新規フォルダを作成": asks for a name and makes the folder below the selected one.
    void MakeFolder();

protected:
    void showEvent(QShowEvent *event) override;

private:
    FolderTree *tree_ = nullptr;
    QMenu *popup_ = nullptr;
};

// Makes `name` below `parent` (with any missing folders); an existing folder is left as it is.
// Names that would leave `parent` are refused.
bool MakeSubFolder(const QString &parent, const QString &name);

}  // namespace qm
