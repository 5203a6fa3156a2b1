#pragma once
// The form's picture list: thumbnail, file name and "コメント" per picture,
// "追加", "削除", "上へ", "下へ" and reordering by dragging. Thumbnails are
// made by the loader on worker threads and arrive as they are ready.

#include <QMap>
#include <QStringList>
#include <QWidget>

class QPushButton;
class QThreadPool;
class QTreeWidget;
class QTreeWidgetItem;

namespace qm {

class PictureList : public QWidget {
    Q_OBJECT
public:
    explicit PictureList(QWidget *parent = nullptr);
    ~PictureList() override;

    void addPictures(const QStringList &paths);
    QStringList pictures() const;
    QMap<int, QString> comments() const;  // by position in the list; empty comments left out

    // Moves the selected rows one place up (-1) or down (+1), keeping them selected.
    void moveSelected(int step);
    void removeSelected();
    // True once every thumbnail asked for has arrived (tests wait for it).
    bool thumbnailsDone() const { return pendingThumbnails_ == 0; }

    QTreeWidget *tree() const { return tree_; }
    QPushButton *addButton() const { return add_; }
    QPushButton *removeButton() const { return remove_; }
    QPushButton *upButton() const { return up_; }
    QPushButton *downButton() const { return down_; }

signals:
    void changed();

private:
    void chooseAndAdd();
    void setThumbnail(quint64 id, const QImage &thumbnail);
    void updateButtons();

    QTreeWidget *tree_;
    QPushButton *add_;
    QPushButton *remove_;
    QPushButton *up_;
    QPushButton *down_;
    QThreadPool *pool_;
    quint64 nextId_ = 1;
    int pendingThumbnails_ = 0;
};

}  // namespace qm
