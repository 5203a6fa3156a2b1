/*
 * Holds the album's pictures as rows of a tree, whose order is the order pictures() returns.
 * addPictures() makes the rows at once and leaves the thumbnails to a small thread pool; each
 * result comes back to the GUI thread and finds its row by id in setThumbnail(). The rows
 * themselves are the only store of paths and comments, so moving, dragging or deleting a row needs
 * no second list kept in step.
 */
#include "picture_list.h"

#include "imaging/picture_load.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPixmap>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QThreadPool>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace qm {

namespace {

enum Column { kThumbColumn, kNameColumn, kCommentColumn };
constexpr int kThumbEdge = 64;
constexpr int kPathRole = Qt::UserRole;
// A row number would not do to find the row again, since rows can be moved or removed while their
// thumbnails load.
constexpr int kIdRole = Qt::UserRole + 1;

// Only the comment is typed in; the thumbnail and file name belong to the file.
class CommentOnlyDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override {
        // The editable flag of a tree item covers its whole row, so the other columns are held
        // back here; a null editor means no editing.
        if (index.column() != kCommentColumn) return nullptr;
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
};

const QString kPictureFilter = QStringLiteral(
    "サポートされたイメージファイル (*.bmp *.jpg *.jpeg *.jpe *.gif *.png *.tif *.tiff *.psd *.pdd *.webp);;"
    "すべてのファイル (*)");

}  // namespace

PictureList::PictureList(QWidget *parent)
    : QWidget(parent),
      tree_(new QTreeWidget(this)),
      add_(new QPushButton(QStringLiteral("追加"), this)),
      remove_(new QPushButton(QStringLiteral("削除"), this)),
      up_(new QPushButton(QStringLiteral("上へ"), this)),
      down_(new QPushButton(QStringLiteral("下へ"), this)),
      pool_(new QThreadPool(this)) {
    // At most two pictures are decoded at a time, which bounds the memory and processor time a
    // long list takes.
    pool_->setMaxThreadCount(2);
    tree_->setColumnCount(3);
    tree_->setHeaderLabels({QString(), QStringLiteral("ファイル名"), QStringLiteral("コメント")});
    tree_->setRootIsDecorated(false);
    tree_->setUniformRowHeights(true);
    tree_->setIconSize(QSize(kThumbEdge, kThumbEdge));
    tree_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree_->setDragDropMode(QAbstractItemView::InternalMove);
    tree_->setDefaultDropAction(Qt::MoveAction);
    tree_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::SelectedClicked);
    tree_->setItemDelegate(new CommentOnlyDelegate(tree_));
    tree_->header()->resizeSection(kThumbColumn, kThumbEdge + 12);
    tree_->header()->resizeSection(kNameColumn, 200);
    tree_->header()->setStretchLastSection(true);
    // Dropped rows go between others, never into them.
    tree_->invisibleRootItem()->setFlags(tree_->invisibleRootItem()->flags() | Qt::ItemIsDropEnabled);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {add_, remove_, up_, down_}) buttons->addWidget(button);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tree_, 1);
    layout->addLayout(buttons);

    connect(add_, &QPushButton::clicked, this, &PictureList::chooseAndAdd);
    connect(remove_, &QPushButton::clicked, this, &PictureList::removeSelected);
    connect(up_, &QPushButton::clicked, this, [this] { moveSelected(-1); });
    connect(down_, &QPushButton::clicked, this, [this] { moveSelected(+1); });
    connect(tree_, &QTreeWidget::itemSelectionChanged, this, &PictureList::updateButtons);
    // moveSelected() takes rows out and puts them back, so a change of order is announced through
    // these two connections as well.
    connect(tree_->model(), &QAbstractItemModel::rowsInserted, this, &PictureList::changed);
    connect(tree_->model(), &QAbstractItemModel::rowsRemoved, this, &PictureList::changed);
    updateButtons();
}

PictureList::~PictureList() {
    // Waiting tasks are dropped and running ones waited for, because they use `this`. Leaving it
    // to the pool's own destructor would be too late: as a child object it goes only after this
    // class's members are gone.
    pool_->clear();
    pool_->waitForDone();
}

void PictureList::addPictures(const QStringList &paths) {
    QList<QTreeWidgetItem *> items;
    for (const QString &path : paths) {
        auto *item = new QTreeWidgetItem;
        const quint64 id = nextId_++;
        item->setData(kThumbColumn, kPathRole, path);
        item->setData(kThumbColumn, kIdRole, id);
        item->setText(kNameColumn, QFileInfo(path).fileName());
        item->setToolTip(kNameColumn, path);
        // Qt::ItemIsDropEnabled is left out on purpose: a row dropped into another would become
        // its child, and pictures() and comments() read top-level rows only.
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled | Qt::ItemIsEditable);
        item->setSizeHint(kThumbColumn, QSize(kThumbEdge + 4, kThumbEdge + 4));
        items.append(item);
        // Changed only on the GUI thread, here and in setThumbnail(), so it needs no lock.
        ++pendingThumbnails_;
        // The pool is emptied and waited for before this list goes, so `this` outlives the task.
        pool_->start([this, id, path] {
            imaging::LoadRequest request;
            request.getType = imaging::igtPreview;
            request.box = QSize(kThumbEdge, kThumbEdge);
            const imaging::LoadResult loaded = imaging::Load(path, request);
            // A failed load, or one that gives just an icon, becomes a null image. It is still
            // sent, so that the count of pending thumbnails comes down and the row gets its mark.
            const QImage thumbnail = loaded.code == 0 && !loaded.icon ? loaded.picture : QImage();
            // Runs setThumbnail() on the GUI thread, since widgets and pixmaps must not be touched
            // from the pool. That is also why a QImage is passed and not a QPixmap.
            QMetaObject::invokeMethod(this, [this, id, thumbnail] { setThumbnail(id, thumbnail); });
        });
    }
    // Some tasks may already be done, but their results wait in the event loop until this function
    // has returned, so the rows are in the tree by then.
    tree_->addTopLevelItems(items);
    updateButtons();
}

void PictureList::setThumbnail(quint64 id, const QImage &thumbnail) {
    // Counted before the search, because the row may have been removed meanwhile; the thumbnail is
    // then dropped.
    --pendingThumbnails_;
    for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = tree_->topLevelItem(i);
        if (item->data(kThumbColumn, kIdRole).toULongLong() != id) continue;
        if (thumbnail.isNull())
            item->setText(kThumbColumn, QStringLiteral("×"));
        else
            item->setIcon(kThumbColumn, QIcon(QPixmap::fromImage(thumbnail)));
        return;
    }
}

QStringList PictureList::pictures() const {
    QStringList out;
    for (int i = 0; i < tree_->topLevelItemCount(); ++i)
        out.append(tree_->topLevelItem(i)->data(kThumbColumn, kPathRole).toString());
    return out;
}

QMap<int, QString> PictureList::comments() const {
    QMap<int, QString> out;
    for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
        const QString comment = tree_->topLevelItem(i)->text(kCommentColumn).trimmed();
        // Rows without a comment are left out: three rows with a comment on the last give one
        // entry, with key 2.
        if (!comment.isEmpty()) out.insert(i, comment);
    }
    return out;
}

void PictureList::moveSelected(int step) {
    QList<int> rows;
    for (QTreeWidgetItem *item : tree_->selectedItems()) rows.append(tree_->indexOfTopLevelItem(item));
    // selectedItems() promises no row order, and the edge tests and the moves below need one.
    std::sort(rows.begin(), rows.end());
    // The selection moves as a whole or not at all: with rows 0 and 2 selected, moving up does
    // nothing, so the rows keep their distance.
    if (rows.isEmpty() || (step < 0 && rows.front() == 0) ||
        (step > 0 && rows.back() == tree_->topLevelItemCount() - 1))
        return;
    // Moving down has to start at the bottom. With B and C selected in A B C D, moving C and then
    // B gives A D B C; starting with B would put it in row 2, where the next step would take B
    // again instead of C.
    if (step > 0) std::reverse(rows.begin(), rows.end());
    QList<QTreeWidgetItem *> moved;
    for (const int row : rows) {
        QTreeWidgetItem *item = tree_->takeTopLevelItem(row);
        tree_->insertTopLevelItem(row + step, item);
        moved.append(item);
    }
    // Rows lose their selection when taken out of the tree, so it is set again, which lets the
    // user press the button repeatedly.
    tree_->clearSelection();
    for (QTreeWidgetItem *item : moved) item->setSelected(true);
    // NoUpdate moves the current row for the keyboard without reducing the selection to that one
    // row.
    tree_->setCurrentItem(moved.back(), kNameColumn, QItemSelectionModel::NoUpdate);
}

void PictureList::removeSelected() {
    const QList<QTreeWidgetItem *> selected = tree_->selectedItems();
    // Deleting an item also takes it out of the tree. The loop runs over its own list of pointers,
    // so the shrinking selection does not disturb it.
    for (QTreeWidgetItem *item : selected) delete item;
    updateButtons();
}

void PictureList::chooseAndAdd() {
    const QStringList chosen =
        QFileDialog::getOpenFileNames(this, QStringLiteral("イメージの追加"), QString(), kPictureFilter);
    addPictures(chosen);
}

void PictureList::updateButtons() {
    // Only the selection counts here; a move past either end is stopped in moveSelected().
    const bool any = !tree_->selectedItems().isEmpty();
    remove_->setEnabled(any);
    up_->setEnabled(any);
    down_->setEnabled(any);
}

}  // namespace qm
