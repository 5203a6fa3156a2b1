/*
 * Shows a folder's entries as an icon grid and fills in thumbnails as a worker delivers them.
 * ShowFolder raises the generation number, restarts the worker, loads the model and asks for
 * pictures by row; each result comes back with its generation and row, so those of an earlier
 * folder can be dropped. The model, the asked_ flags and the worker's requests share the same row
 * numbers and must be renewed together. Opening and deleting are left to callbacks, after
 * OnItemActivate has given receivers a chance to prevent an opening.
 */
#include "explorer/ui/exp_img_panel.h"

#include "explorer/ui/exp_list_model.h"
#include "explorer/ui/exp_thumb_worker.h"
#include "explorer/ui/thumbnail_decoration.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>

namespace qm::explorer_ui {

TZekExpImgPanel::TZekExpImgPanel(QWidget *parent)
    : QListView(parent), model_(new ExpListModel(this)), worker_(new ExpThumbWorker(this)) {
    setObjectName(QStringLiteral("ExpImgPanel"));
    setModel(model_);
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setLayoutMode(QListView::Batched);  // a folder of ten thousand entries lays out while the window answers
    setBatchSize(500);
    setWordWrap(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
    setFrameShape(QFrame::NoFrame);
    setThumbnailOptions({100, 100}, {8, 18}, true, false);
    // This follows the focused entry, not the selection; a changed selection is reported
    // separately by selectionCountChanged.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { emit OnSelectPath(model_->pathAt(current.row())); });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &TZekExpImgPanel::selectionCountChanged);
    connect(this, &QAbstractItemView::activated, this, &TZekExpImgPanel::activate);
    connect(worker_, &ExpThumbWorker::thumbnailMade, this, [this](int generation, int row, const QImage &thumbnail) {
        if (generation != generation_) return;  // a folder left behind
        if (!thumbnail.isNull()) {
            const QString path = model_->pathAt(row);
            // The icon is painted in on arrival, so switching the option affects only thumbnails
            // that come afterwards.
            model_->setThumbnail(row, fileIcon_ ? DecorateWithFileIcon(thumbnail, path, thumbSize_) : thumbnail);
        }
        // Failed thumbnails, which arrive as null images, count as well; otherwise anyone waiting
        // for the total would wait for ever.
        ++shown_;
        emit thumbnailArrived();
    });
}

// The worker is a child object and is deleted only in the base class destructor, so it is stopped
// here while the panel's own members still exist.
TZekExpImgPanel::~TZekExpImgPanel() {
    worker_->Stop();
}

void TZekExpImgPanel::setThumbnailSource(ThumbnailSource *source) {
    // Stopped first, so that the source is not exchanged while the thread is using it.
    worker_->Stop();
    worker_->setSource(source);
}

// A size with a width or height of zero or less falls back to 100 by 100. The worker learns the
// new size only at the next ShowFolder.
void TZekExpImgPanel::setThumbnailOptions(QSize size, QSize spacing, bool frame, bool loadWhenScrolled) {
    if (size.isEmpty()) size = {100, 100};
    thumbSize_ = size;
    loadWhenScrolled_ = loadWhenScrolled;
    model_->setIconSize(size);
    setIconSize(size);
    // Each cell: the thumbnail with its frame, the name below, the spacing around.
    const int text = fontMetrics().height() * 2;
    // With the constructor's values a cell is 100 + 8 + 8 = 116 wide and 100 + 8 + 18 = 126 high
    // plus two lines of text.
    setGridSize(QSize(size.width() + 2 * 4 + spacing.width(), size.height() + 2 * 4 + text + spacing.height()));
    setStyleSheet(frame ? QStringLiteral("QListView::item { border: 1px solid palette(mid); margin: 2px; }")
                        : QString());
}

void TZekExpImgPanel::setFileIconOnThumbnails(bool on) {
    fileIcon_ = on;
}

void TZekExpImgPanel::ShowFolder(const QString &folder) {
    // The number rises before anything else, so results still on their way from the old folder no
    // longer match and cannot land on rows of the new one.
    ++generation_;
    shown_ = 0;
    worker_->Restart(generation_, thumbSize_);
    model_->ShowFolder(folder);
    // Resizes as well as clears. It has to follow the model's loading and precede askThumbnails,
    // which indexes it by row.
    asked_.fill(false, model_->rowCount());
    if (model_->rowCount() > 0) {  // the first entry focused, none selected: the pages stay empty
        // Blocked so that giving the first entry the focus does not emit OnSelectPath and fill the
        // pages.
        const QSignalBlocker quiet(selectionModel());
        selectionModel()->setCurrentIndex(model_->index(0), QItemSelectionModel::NoUpdate);
    }
    scrollToTop();
    askThumbnails();
    emit OnFolderShown(model_->pathAt(0));
}

const QString &TZekExpImgPanel::folder() const {
    return model_->folder();
}

int TZekExpImgPanel::ItemCount() const {
    return model_->rowCount();
}

int TZekExpImgPanel::currentItemIndex() const {
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

QString TZekExpImgPanel::focusedPath() const {
    return model_->pathAt(currentItemIndex());
}

// A path not in the list leaves nothing selected, while the focus stays where it was.
void TZekExpImgPanel::SelectPath(const QString &path) {
    const int row = model_->rowOf(path);
    selectionModel()->clearSelection();
    if (row < 0) return;
    const QModelIndex index = model_->index(row);
    setCurrentIndex(index);
    scrollTo(index);
}

QStringList TZekExpImgPanel::selectedPaths() const {
    QModelIndexList rows = selectionModel()->selectedIndexes();
    // Qt returns selected indexes in no particular order, so they are sorted by row.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    QStringList paths;
    for (const QModelIndex &index : rows) paths.append(model_->pathAt(index.row()));
    return paths;
}

void TZekExpImgPanel::PauseThumbnails() {
    worker_->Pause();
}

void TZekExpImgPanel::ResumeThumbnails() {
    worker_->Resume();
}

bool TZekExpImgPanel::thumbnailsPaused() const {
    return worker_->paused();
}

// All pictures at once, or with "thumbload_scroll" those in view as they come into view.
void TZekExpImgPanel::askThumbnails() {
    const int count = model_->rowCount();
    int first = 0, last = count - 1;
    // With a viewport of 600 by 400 and cells of 116 by 160, perScreen is 5 * (2 + 2) = 20, so
    // rows 0 to 20 are asked for from the top. The two extra lines cover partly visible ones, and
    // the inner max calls prevent division by zero.
    if (loadWhenScrolled_ && count > 0) {
        const QModelIndex top = indexAt(QPoint(1, 1));
        first = top.isValid() ? top.row() : 0;
        const int perScreen = std::max(1, (viewport()->width() / std::max(1, gridSize().width())) *
                                              (viewport()->height() / std::max(1, gridSize().height()) + 2));
        last = std::min(count - 1, first + perScreen);
    }
    for (int row = first; row <= last; ++row) {
        // Scrolling runs this again over the same rows, so the flag limits each row to one request
        // per folder.
        if (asked_[row] || !model_->wantsThumbnail(row)) continue;
        asked_[row] = true;
        worker_->Ask(row, model_->pathAt(row));
    }
}

void TZekExpImgPanel::scrollContentsBy(int dx, int dy) {
    QListView::scrollContentsBy(dx, dy);
    if (loadWhenScrolled_) askThumbnails();
}

void TZekExpImgPanel::resizeEvent(QResizeEvent *event) {
    QListView::resizeEvent(event);
    if (loadWhenScrolled_) askThumbnails();
}

void TZekExpImgPanel::activate(const QModelIndex &index) {
    const QString path = model_->pathAt(index.row());
    // Receivers run before emit returns and can clear the flag through the reference, as the area
    // frame does for archives.
    bool allow = true;
    emit OnItemActivate(path, allow);
    if (!allow) return;
    if (QFileInfo(path).isDir()) {
        if (openFolder)
            openFolder(path);
        else
            ShowFolder(path);
    } else if (openWithDefault) {
        openWithDefault(path);
    }
}

void TZekExpImgPanel::contextMenuEvent(QContextMenuEvent *event) {
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid()) return;
    // A right click outside the selection moves it to the clicked entry; one inside keeps it, so
    // the menu acts on all selected entries.
    if (!selectionModel()->isSelected(index)) setCurrentIndex(index);
    const QStringList paths = selectedPaths();
    QMenu menu(this);
    // Opens only the clicked entry, whereas the other actions work on the whole list of paths.
    menu.addAction(QStringLiteral("開く(&O)"), this, [this, index] { activate(index); });
    const QList<OpenWithChoice> programs = openWithChoices ? openWithChoices(paths) : QList<OpenWithChoice>();
    if (!programs.isEmpty()) {
        QMenu *with = menu.addMenu(QStringLiteral("プログラムから開く(&H)"));
        for (const OpenWithChoice &program : programs) with->addAction(program.icon, program.name, this, program.open);
    }
    menu.addAction(QStringLiteral("パスをコピー(&C)"), this,
                   [paths] { QApplication::clipboard()->setText(paths.join(QLatin1Char('\n'))); });
    menu.addSeparator();
    // The paths are captured by value, so the action applies to what was selected when the menu
    // opened.
    menu.addAction(QStringLiteral("ごみ箱に移動(&D)"), this, [this, paths] {
        if (moveToTrash) moveToTrash(paths);
    });
    // exec returns only once the menu has closed, so the menu can live on the stack.
    menu.exec(event->globalPos());
}

}  // namespace qm::explorer_ui
