#pragma once
// A tree of the file system's folders (folders only): selecting a folder
// by path, the selected folder's path, and a notice when the user or the
// program moves to another folder.

#include <QTreeView>

class QFileSystemModel;

namespace qm {

class FolderTree : public QTreeView {
    Q_OBJECT
public:
    explicit FolderTree(QWidget *parent = nullptr);

    // Selects and shows `path` when it is an existing folder; false otherwise.
    bool selectFolder(const QString &path);
    QString currentFolder() const;
    // Shows a folder made below `path` since the tree listed it.
    void refreshFolder(const QString &path);

signals:
    void folderChanged(const QString &path);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Keeps the current folder selected and in view while the model lists
    // the folders around it, which it does on a thread of its own.
    void revealCurrent();

    QFileSystemModel *model_;
    QString current_;
};

}  // namespace qm
