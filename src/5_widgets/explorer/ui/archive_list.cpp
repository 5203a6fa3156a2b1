/*
 * Shows an archive's entries as a flat list and turns user input into signals. ShowListing
 * replaces the whole content and remembers the archive's path; activating a row or pressing
 * Shift+Up only emits a signal, leaving the action to whoever is connected.
 */
#include "explorer/ui/archive_list.h"

#include "explorer/archive_listing.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace qm::explorer_ui {

ArchiveListView::ArchiveListView(QWidget *parent) : QTreeWidget(parent) {
    setObjectName(QStringLiteral("ArchiveListView"));
    setRootIsDecorated(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setFrameShape(QFrame::NoFrame);
    setUniformRowHeights(true);
    setHeaderLabels(explorer::ArchiveColumnCaptions());
    for (int column = 0; column < 7; ++column) header()->resizeSection(column, 100);
    // Size, packed size and ratio are right-aligned, in the header here and in the rows by
    // ShowListing.
    for (int column : {1, 2, 4}) headerItem()->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    // Sorting is not enabled, so the emitted number is also the entry's index in the listing last
    // shown.
    connect(this, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem *item) { emit entryActivated(indexOfTopLevelItem(item)); });
}

void ArchiveListView::ShowListing(const QString &archive, const ArchiveListing &listing) {
    archive_ = archive;
    clear();
    QList<QTreeWidgetItem *> items;
    for (const ArchiveRow &row : listing.rows) {
        // The order of the texts must match the column captions.
        auto *item = new QTreeWidgetItem(
            QStringList{row.name, row.size, row.packedSize, row.date, row.ratio, row.method, row.path});
        for (int column : {1, 2, 4}) item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        items.append(item);
    }
    addTopLevelItems(items);
    // Makes the first entry current, giving the keyboard a starting point.
    if (!items.isEmpty() && selectedItems().isEmpty()) setCurrentItem(items.first());
}

// Exactly Shift held: out of the archive, back to its folder.
void ArchiveListView::keyPressEvent(QKeyEvent *event) {
    // Returning here keeps the tree from taking Shift+Up as a command to extend the selection.
    if (event->key() == Qt::Key_Up && event->modifiers() == Qt::ShiftModifier) {
        emit goUpRequested();
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

}  // namespace qm::explorer_ui
