#pragma once
// The explorer list's rows: the entries of one folder, folders first, then
// files, each group in the listing's name order, with the thumbnail or the
// desktop's icon of each. Dragged rows leave as file addresses.

#include "base/file_kinds.h"

#include <QAbstractListModel>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QVector>

namespace qm::explorer_ui {

class ExpListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit ExpListModel(QObject *parent = nullptr);

    // The folder's entries, hidden ones too; thumbnails are set later.
    void ShowFolder(const QString &folder);
    const QString &folder() const { return folder_; }
    QString pathAt(int row) const;
    int rowOf(const QString &path) const;
    // Whether the row's thumbnail is a picture of the system's loaders (not a file icon).
    bool wantsThumbnail(int row) const;
    void setThumbnail(int row, const QImage &thumbnail);
    bool hasThumbnail(int row) const;
    // The edge of the square the thumbnails and icons are drawn in.
    void setIconSize(QSize size) { iconSize_ = size; }
    void setSusieExts(const SusieExtList *exts) { susieExts_ = exts; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction; }

private:
    struct Row {
        QFileInfo info;
        QImage thumbnail;  // null until made; stays null for non-pictures
        mutable QIcon icon;
    };
    QIcon iconOf(const Row &row) const;

    QString folder_;
    QVector<Row> rows_;
    QSize iconSize_{100, 100};
    const SusieExtList *susieExts_ = nullptr;
};

}  // namespace qm::explorer_ui
