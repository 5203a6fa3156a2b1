/*
 * Keeps an ordered, checkable list of picture files in a tree widget. Both ways of adding files
 * filter them first and then build rows through one helper, which stores the absolute path in
 * column 0 under Qt::UserRole. That stored path, not the visible text, is what checkedFiles hands
 * on, so row order and check marks alone decide the result. Removing and moving work on the
 * current item and do nothing without one.
 */
#include "printing/ui/index_picture_list.h"

#include "base/common_helpers.h"
#include "base/name_order.h"

#include <QDir>
#include <QFileInfo>

namespace qm {

// The extension list is held by reference, so the caller's list must outlive this widget.
IndexPictureList::IndexPictureList(const SusieExtList &exts, QWidget *parent) : QTreeWidget(parent), exts_(exts) {
    setHeaderLabels({QStringLiteral("ファイル名"), QStringLiteral("場所"), QStringLiteral("サイズ")});
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setColumnWidth(0, 200);
    setColumnWidth(1, 220);
}

// No check for duplicates is made: a path added twice gets two rows.
void IndexPictureList::addRow(const QString &path) {
    const QFileInfo info(path);
    const QString folder = QDir::toNativeSeparators(info.absolutePath());
    // A root folder already ends in a separator, so one is appended only where it is missing.
    auto *row = new QTreeWidgetItem(
        this, {info.fileName(), folder.endsWith(QDir::separator()) ? folder : folder + QDir::separator(),
               FormatFileSize(info.size())});
    row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
    row->setCheckState(0, Qt::Checked);
    row->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    row->setData(0, Qt::UserRole, info.absoluteFilePath());
}

void IndexPictureList::addFolder(const QString &folder) {
    for (const QFileInfo &info : ListFolderEntries(folder, QDir::Files))
        if (IsImageFile(info.fileName(), exts_) && !IsAlbumFile(info.fileName())) addRow(info.filePath());
}

void IndexPictureList::addFiles(const QStringList &paths) {
    for (const QString &path : paths) {
        // Folders and paths that do not exist fail isFile and are skipped silently.
        const QFileInfo info(path);
        if (info.isFile() && (IsImageFile(info.fileName(), exts_) || IsAlbumFile(info.fileName()))) addRow(path);
    }
}

QStringList IndexPictureList::checkedFiles() const {
    QStringList paths;
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->checkState(0) == Qt::Checked)
            paths.append(topLevelItem(i)->data(0, Qt::UserRole).toString());
    return paths;
}

void IndexPictureList::removeSelected() {
    QTreeWidgetItem *item = currentItem();
    if (!item) return;
    // The index must be read before the delete, which also takes the row out of the tree. With
    // three rows and the last one removed, at is 2 and two rows remain, so min(2, 1) selects row
    // 1.
    const int at = indexOfTopLevelItem(item);
    delete item;
    if (topLevelItemCount() > 0) setCurrentItem(topLevelItem(std::min(at, topLevelItemCount() - 1)));
}

void IndexPictureList::moveSelected(int step) {
    QTreeWidgetItem *item = currentItem();
    if (!item) return;
    const int from = indexOfTopLevelItem(item);
    const int to = from + step;
    // A move past either end is ignored: in three rows, row 2 with step 1 gives 3, which is
    // refused.
    if (to < 0 || to >= topLevelItemCount()) return;
    // Taking the item out passes its ownership here until the insert gives it back. The tree may
    // pick another current item meanwhile, hence the setCurrentItem below.
    takeTopLevelItem(from);
    insertTopLevelItem(to, item);  // the item keeps its check state
    setCurrentItem(item);
    scrollToItem(item);
}

}  // namespace qm
