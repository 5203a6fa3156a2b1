#pragma once
// The explorer's file list TZekExpImgPanel: the current folder's entries as
// a grid of thumbnails (pictures from the thumbnail cache, other entries
// with the desktop's icon of their type), a context menu, and dragging out.

#include "explorer/ui/explorer_services.h"

#include <QListView>

#include <functional>

namespace qm {
class ThumbnailSource;
}

namespace qm::explorer_ui {

class ExpListModel;
class ExpThumbWorker;

class TZekExpImgPanel : public QListView {
    Q_OBJECT
public:
    explicit TZekExpImgPanel(QWidget *parent = nullptr);
    ~TZekExpImgPanel() override;

    // The thumbnails' source (not owned), asked on the list's own thread.
    void setThumbnailSource(ThumbnailSource *source);
    ExpListModel &listModel() const { return *model_; }
    // "icon_size", "icon_margin", "draw_frame", "thumbload_scroll".
    void setThumbnailOptions(QSize size, QSize spacing, bool frame, bool loadWhenScrolled);
    // "exp_icon": the file's small icon in the thumbnail's lower right corner.
    void setFileIconOnThumbnails(bool on);

    void ShowFolder(const QString &folder);
    const QString &folder() const;
    int ItemCount() const;
    // The focused entry's position, from 0; −1 with none.
    int currentItemIndex() const;
    QString focusedPath() const;
    void SelectPath(const QString &path);
    // The selected entries' paths, in the list's order.
    QStringList selectedPaths() const;
    // The thumbnail thread holds (a mode change) and goes on.
    void PauseThumbnails();
    void ResumeThumbnails();
    bool thumbnailsPaused() const;
    // The rows whose thumbnail has arrived (benchmarks and tests wait for them).
    int thumbnailsShown() const { return shown_; }

    // How an entry is opened by its default program, and how one is moved to the trash.
    std::function<void(const QString &path)> openWithDefault;
    // How an activated folder is gone to (the window moves its tree there); none: the list shows it.
    std::function<void(const QString &folder)> openFolder;
    std::function<void(const QStringList &paths)> moveToTrash;
    // The programs of the context menu's "プログラムから開く".
    std::function<QList<OpenWithChoice>(const QStringList &paths)> openWithChoices;

signals:
    void OnSelectPath(const QString &path);
    void OnFolderShown(const QString &firstPath);
    // Activated (double-click or Enter); `allow` set to false keeps the default opening from happening.
    void OnItemActivate(const QString &path, bool &allow);
    void selectionCountChanged();
    void thumbnailArrived();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void activate(const QModelIndex &index);
    void askThumbnails();

    ExpListModel *model_;
    ExpThumbWorker *worker_;
    int generation_ = 0;
    int shown_ = 0;
    bool loadWhenScrolled_ = false;
    bool fileIcon_ = false;
    QSize thumbSize_{100, 100};
    QVector<bool> asked_;
};

}  // namespace qm::explorer_ui
