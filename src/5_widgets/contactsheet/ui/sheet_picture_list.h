#pragma once
// The contact sheet's picture list "作成対象イメージファイル": file name and
// folder of each picture with its file type's icon; files dropped on it are
// appended like added ones.

#include "base/file_kinds.h"

#include <QHash>
#include <QIcon>
#include <QStringList>
#include <QTreeWidget>

namespace qm {

class SheetPictureList : public QTreeWidget {
    Q_OBJECT
public:
    explicit SheetPictureList(const SusieExtList &exts, QWidget *parent = nullptr);

    // Appends every file that passes the picture test; the others are passed over.
    void addFiles(const QStringList &paths);
    // Every picture of `folder` in name order.
    void addFolder(const QString &folder);
    QStringList files() const;  // full paths, in list order

    // "削除": the selected row goes. "上に移動", "下に移動": it moves one
    // place and stays selected.
    void removeSelected();
    void moveSelected(int step);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QIcon iconFor(const QString &path);

    const SusieExtList &exts_;
    QHash<QString, QIcon> icons_;  // one per extension
};

}  // namespace qm
