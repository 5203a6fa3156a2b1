/*
 * Keeps the entries of one folder as rows and gives a Qt view their names, icons and drag data.
 * ShowFolder replaces all rows inside a model reset, so a row number holds only until the next
 * call. Icons are made late: data asks iconOf, which builds an icon on first use and keeps it in
 * the row. setThumbnail drops that kept icon and signals the change, so the view asks again and
 * gets the thumbnail.
 */
#include "explorer/ui/exp_list_model.h"

#include "base/name_order.h"

#include <QFileIconProvider>
#include <QMimeData>
#include <QMimeDatabase>
#include <QPainter>
#include <QUrl>

namespace qm::explorer_ui {

ExpListModel::ExpListModel(QObject *parent) : QAbstractListModel(parent) {}

void ExpListModel::ShowFolder(const QString &folder) {
    beginResetModel();
    folder_ = folder;
    rows_.clear();
    const QDir::Filters common = QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
    // Two passes, directories before files, give the order of the rows; each pass keeps the order
    // ListFolderEntries returns.
    for (const QDir::Filters kind : {QDir::Dirs | common, QDir::Files | common})
        for (const QFileInfo &info : ListFolderEntries(folder, kind)) rows_.append(Row{info, {}, {}});
    endResetModel();
}

QString ExpListModel::pathAt(int row) const {
    return row >= 0 && row < rows_.size() ? rows_[row].info.absoluteFilePath() : QString();
}

// The path is made absolute first, so a relative one can match too. The comparison is by exact
// text and does not resolve links; -1 means no row has the path.
int ExpListModel::rowOf(const QString &path) const {
    const QString wanted = QFileInfo(path).absoluteFilePath();
    for (int row = 0; row < rows_.size(); ++row)
        if (rows_[row].info.absoluteFilePath() == wanted) return row;
    return -1;
}

bool ExpListModel::wantsThumbnail(int row) const {
    if (row < 0 || row >= rows_.size() || !rows_[row].info.isFile()) return false;
    const QString name = rows_[row].info.fileName();
    // With no extension list set, an empty one is passed.
    return susieExts_ ? IsThumbnailFile(name, *susieExts_) : IsThumbnailFile(name, {});
}

void ExpListModel::setThumbnail(int row, const QImage &thumbnail) {
    if (row < 0 || row >= rows_.size()) return;
    rows_[row].thumbnail = thumbnail;
    // Without this iconOf would go on returning the icon it kept from before.
    rows_[row].icon = QIcon();
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed, {Qt::DecorationRole});
}

bool ExpListModel::hasThumbnail(int row) const {
    return row >= 0 && row < rows_.size() && !rows_[row].thumbnail.isNull();
}

int ExpListModel::rowCount(const QModelIndex &parent) const {
    // The list is flat: rows have no children, so a valid parent gives 0.
    return parent.isValid() ? 0 : int(rows_.size());
}

// The thumbnail centred in the icon square, or the desktop's icon of the type.
QIcon ExpListModel::iconOf(const Row &row) const {
    if (!row.icon.isNull()) return row.icon;
    if (!row.thumbnail.isNull()) {
        QPixmap square(iconSize_);
        square.fill(Qt::transparent);
        QPainter painter(&square);
        // Thumbnails are shrunk but never enlarged. In a 100x100 square a 200x100 one becomes
        // 100x50 and is drawn at (0, 25), while a 60x40 one keeps its size and is drawn at (20,
        // 30).
        const QImage fitted = row.thumbnail.size().boundedTo(iconSize_) == row.thumbnail.size()
                                  ? row.thumbnail
                                  : row.thumbnail.scaled(iconSize_, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        painter.drawImage((iconSize_.width() - fitted.width()) / 2, (iconSize_.height() - fitted.height()) / 2, fitted);
        painter.end();
        row.icon = QIcon(square);
        return row.icon;
    }
    static const QFileIconProvider provider;
    if (row.info.isDir()) {
        row.icon = provider.icon(QFileIconProvider::Folder);
    } else {
        static const QMimeDatabase types;
        // The type is taken from the file name alone, so no file has to be opened while the list
        // is painted.
        const QMimeType type = types.mimeTypeForFile(row.info, QMimeDatabase::MatchExtension);
        // Tries the type's own theme icon, then the generic one, then the plain file icon below.
        row.icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
        if (row.icon.isNull()) row.icon = provider.icon(QFileIconProvider::File);
    }
    return row.icon;
}

QVariant ExpListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size()) return {};
    const Row &row = rows_[index.row()];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            return row.info.fileName();
        case Qt::DecorationRole:
            return iconOf(row);
        default:
            return {};
    }
}

Qt::ItemFlags ExpListModel::flags(const QModelIndex &index) const {
    return QAbstractListModel::flags(index) | (index.isValid() ? Qt::ItemIsDragEnabled : Qt::NoItemFlags);
}

QStringList ExpListModel::mimeTypes() const {
    return {QStringLiteral("text/uri-list")};
}

// Other programs take the dragged entries by their addresses.
QMimeData *ExpListModel::mimeData(const QModelIndexList &indexes) const {
    QList<QUrl> urls;
    for (const QModelIndex &index : indexes) urls.append(QUrl::fromLocalFile(pathAt(index.row())));
    auto *data = new QMimeData;
    data->setUrls(urls);
    return data;
}

}  // namespace qm::explorer_ui
