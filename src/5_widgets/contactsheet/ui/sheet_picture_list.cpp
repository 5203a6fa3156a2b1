/*
 * Keeps the pictures for a contact sheet as rows of a flat tree, whose order is the order files()
 * returns. The add, folder and drop routes all end in addFiles, which does the filtering and
 * builds the rows. Each row shows a name and a folder but carries its full path as hidden data,
 * and that path is what callers get back.
 */
#include "contactsheet/ui/sheet_picture_list.h"

#include "base/name_order.h"
#include "imaging/file_icons.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPixmap>
#include <QUrl>

namespace qm {

// The extension list is held by reference and must outlive the widget.
SheetPictureList::SheetPictureList(const SusieExtList &exts, QWidget *parent) : QTreeWidget(parent), exts_(exts) {
    setHeaderLabels({QStringLiteral("ファイル名"), QStringLiteral("場所")});
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Drops arrive at the viewport; the list takes files, never its own rows.
    setDragDropMode(QAbstractItemView::DropOnly);
    viewport()->setAcceptDrops(true);
    // Dropped files go to the end wherever they are let go, so a position mark would mislead.
    setDropIndicatorShown(false);
    setColumnWidth(0, 180);
}

// Icons are cached by lower-case extension: A.JPG and b.jpg share the entry "jpg", and the first
// file of a kind supplies the icon for the rest.
QIcon SheetPictureList::iconFor(const QString &path) {
    const QString ext = QFileInfo(path).suffix().toLower();
    auto found = icons_.find(ext);
    if (found == icons_.end()) found = icons_.insert(ext, QIcon(QPixmap::fromImage(platform::FileIcon(path))));
    return *found;
}

void SheetPictureList::addFiles(const QStringList &paths) {
    for (const QString &path : paths) {
        const QFileInfo info(path);
        // isFile() is false for folders and missing paths, so a dropped folder adds nothing.
        // Duplicates are not looked for: a file added twice gets two rows.
        if (!info.isFile() || !IsImageFile(info.fileName(), exts_)) continue;
        // Passing the tree as parent appends the row and gives the tree ownership.
        auto *row = new QTreeWidgetItem(this, {info.fileName(), QDir::toNativeSeparators(info.absolutePath())});
        row->setIcon(0, iconFor(path));
        row->setData(0, Qt::UserRole, info.absoluteFilePath());
    }
}

void SheetPictureList::addFolder(const QString &folder) {
    QStringList paths;
    for (const QFileInfo &info : ListFolderEntries(folder, QDir::Files)) paths.append(info.filePath());
    addFiles(paths);
}

QStringList SheetPictureList::files() const {
    QStringList paths;
    for (int i = 0; i < topLevelItemCount(); ++i) paths.append(topLevelItem(i)->data(0, Qt::UserRole).toString());
    return paths;
}

void SheetPictureList::removeSelected() {
    // Deleting an item takes it out of its tree; with no current item this deletes null, which
    // does nothing.
    delete currentItem();
}

void SheetPictureList::moveSelected(int step) {
    QTreeWidgetItem *item = currentItem();
    if (!item) return;
    const int from = indexOfTopLevelItem(item);
    // The target is the index after the row has been taken out. Moving row 1 by +1 gives 2: the
    // old row 2 slides to 1 and the item goes in behind it.
    const int to = from + step;
    if (to < 0 || to >= topLevelItemCount()) return;
    takeTopLevelItem(from);
    insertTopLevelItem(to, item);
    // Taking the row out makes another one current, so the selection is set again; repeated moves
    // then act on the same picture.
    setCurrentItem(item);
}

// Replaces the tree's own test, which looks for item data, with one for URLs. Enter and move must
// both accept, or the drop is not delivered.
void SheetPictureList::dragEnterEvent(QDragEnterEvent *event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void SheetPictureList::dragMoveEvent(QDragMoveEvent *event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void SheetPictureList::dropEvent(QDropEvent *event) {
    QStringList paths;
    // URLs that are not local files have no path to read and are skipped.
    for (const QUrl &url : event->mimeData()->urls())
        if (url.isLocalFile()) paths.append(url.toLocalFile());
    addFiles(paths);
    event->acceptProposedAction();
}

}  // namespace qm
