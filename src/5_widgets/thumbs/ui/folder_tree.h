#pragma once
// A tree of the file system's folders (folders only): selecting a folder
// by path, the selected folder's path, and a notice when the user or the
// program moves to another folder.

#include <QTreeView>

#include <memory>

class QAbstractFileIconProvider;
class QFileSystemModel;

namespace qm {

class FolderTree : public QTreeView {
    Q_OBJECT
public:
    explicit FolderTree(QWidget *parent = nullptr);
    ~FolderTree() override;

    // Selects and shows `path` when it is an existing folder; false otherwise.
    bool selectFolder(const QString &path);
    QString currentFolder() const;
    // Shows a folder made below `path` since the tree listed it.
    void refreshFolder(const QString &path);

signals:
    void folderChanged(const QString &path);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    // Keeps the current folder selected and in view while the model lists
    // the folders around it, which it does on a thread of its own.
    void revealCurrent();
    // Coalesces the model's many notices into one reveal on the next turn of the event loop.
    void scheduleReveal();

    // Every row is a folder with the same icon: found in the theme once, not searched for per row.
    std::unique_ptr<QAbstractFileIconProvider> icons_;
    QFileSystemModel *model_;
    QString current_;
    // The program chose the folder and the user has not moved in the tree since: rows the
    // model sorts in above it later must not push it out of view.
    bool followCurrent_ = false;
    bool revealQueued_ = false;
};

}  // namespace qm
