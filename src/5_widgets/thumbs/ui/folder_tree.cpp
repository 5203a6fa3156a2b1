#include "thumbs/ui/folder_tree.h"

#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>

namespace qm {

namespace {
// Asked from the model's gatherer thread too: the one icon is made here and only copied there.
class OneFolderIcon final : public QAbstractFileIconProvider {
public:
    QIcon icon(IconType) const override { return folder_; }
    QIcon icon(const QFileInfo &) const override { return folder_; }

private:
    const QIcon folder_ = QFileIconProvider().icon(QAbstractFileIconProvider::Folder);
};
}  // namespace

FolderTree::~FolderTree() {
    setModel(nullptr);
    delete model_;  // its gatherer thread asks the icon provider, which goes after it
}

FolderTree::FolderTree(QWidget *parent)
    : QTreeView(parent), icons_(std::make_unique<OneFolderIcon>()), model_(new QFileSystemModel(this)) {
    model_->setIconProvider(icons_.get());
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    model_->setReadOnly(true);
    model_->setRootPath(QDir::rootPath());
    setModel(model_);
    for (int column = 1; column < model_->columnCount(); ++column) hideColumn(column);
    header()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The selection stays visible while another control has the focus.
    QPalette colours = palette();
    colours.setColor(QPalette::Inactive, QPalette::Highlight, colours.color(QPalette::Active, QPalette::Highlight));
    colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     colours.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(colours);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &index) {
        const QString path = model_->filePath(index);
        if (path.isEmpty() || path == current_) return;
        current_ = path;
        emit folderChanged(path);
    });
    // Folders listed later are sorted in above the current one and push it out of view; the
    // model sorts after it says a folder was loaded, so its layout and row notices count too.
    connect(model_, &QFileSystemModel::directoryLoaded, this, [this](const QString &loaded) {
        const QString below = loaded.endsWith(QLatin1Char('/')) ? loaded : loaded + QLatin1Char('/');
        if (!current_.isEmpty() && (current_ == loaded || current_.startsWith(below))) scheduleReveal();
    });
    connect(model_, &QAbstractItemModel::layoutChanged, this, [this] {
        if (followCurrent_) scheduleReveal();
    });
    connect(model_, &QAbstractItemModel::rowsInserted, this, [this] {
        if (followCurrent_) scheduleReveal();
    });
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { followCurrent_ = false; });
}

void FolderTree::scheduleReveal() {
    if (revealQueued_) return;
    revealQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        revealQueued_ = false;
        revealCurrent();
    });
}

void FolderTree::mousePressEvent(QMouseEvent *event) {
    followCurrent_ = false;
    QTreeView::mousePressEvent(event);
}

void FolderTree::wheelEvent(QWheelEvent *event) {
    followCurrent_ = false;
    QTreeView::wheelEvent(event);
}

void FolderTree::revealCurrent() {
    const QModelIndex index = model_->index(current_);
    if (!index.isValid()) return;
    if (index != currentIndex())
        setCurrentIndex(index);
    else if (!selectionModel()->isSelected(index))
        selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
}

// Backspace goes to the parent folder in the window, not into the tree's type-ahead search.
void FolderTree::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Backspace) {
        event->ignore();
        return;
    }
    followCurrent_ = false;
    QTreeView::keyPressEvent(event);
}

bool FolderTree::selectFolder(const QString &path) {
    const QFileInfo info(path);
    if (!info.isDir()) return false;
    const QModelIndex index = model_->index(info.absoluteFilePath());
    if (!index.isValid()) return false;
    expand(index.parent());
    setCurrentIndex(index);
    scrollTo(index);
    followCurrent_ = true;
    if (current_ != info.absoluteFilePath()) {  // the same index: no notice from the model
        current_ = info.absoluteFilePath();
        emit folderChanged(current_);
    }
    return true;
}

QString FolderTree::currentFolder() const {
    return current_;
}

void FolderTree::refreshFolder(const QString &path) {
    // The model watches the folders it lists; asking for the index again
    // makes it list a folder it has not fetched yet.
    const QModelIndex index = model_->index(path);
    if (index.isValid() && model_->canFetchMore(index)) model_->fetchMore(index);
    expand(index);
}

}  // namespace qm
