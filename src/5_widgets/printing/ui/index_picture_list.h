#pragma once
// "印刷するイメージの設定": the pictures of an index print, each row with its
// check mark, file name, folder and size; rows move with their marks.

#include "base/file_kinds.h"

#include <QStringList>
#include <QTreeWidget>

namespace qm {

class IndexPictureList : public QTreeWidget {
    Q_OBJECT
public:
    explicit IndexPictureList(const SusieExtList &exts, QWidget *parent = nullptr);

    // Every picture of `folder` in name order, albums left out, each checked.
    void addFolder(const QString &folder);
    // Every file that passes the picture test (albums too), checked.
    void addFiles(const QStringList &paths);
    QStringList checkedFiles() const;  // full paths, in list order

    // "リストから消去": the selected row goes; the row now at its place (or
    // the new last row) is selected.
    void removeSelected();
    // "上へ移動", "下へ移動": one place, keeping the mark and the selection, scrolled into view.
    void moveSelected(int step);

private:
    void addRow(const QString &path);

    const SusieExtList &exts_;
};

}  // namespace qm
