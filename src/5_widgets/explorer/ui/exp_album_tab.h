#pragma once
// The explorer's tab "アルバムファイルの作成": an album of the selected
// pictures, or of the folder's, made by the album builder with the tab's
// options; the details dialog sets the cover, background and output folder.

#include "base/file_kinds.h"
#include "explorer/ui/explorer_services.h"
#include "explorer/ui/make_album_detail.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace qm::explorer_ui {

class ExpAlbumTab : public QWidget {
    Q_OBJECT
public:
    explicit ExpAlbumTab(QWidget *parent = nullptr);

    void setServices(ExplorerServices *services) { services_ = services; }
    void setSusieExts(const SusieExtList *exts) { susieExts_ = exts; }
    void setWallpaper(const QImage &wallpaper) { wallpaper_ = wallpaper; }
    // The list's folder and its selected entries, asked when "作成" is pressed.
    std::function<QString()> currentFolder;
    std::function<QStringList()> selectedPaths;
    // Message boxes (tests answer them): an error, a warning, and a question answered OK or not.
    std::function<void(const QString &)> showError;
    std::function<void(const QString &)> showWarning;
    std::function<bool(const QString &)> confirm;
    // The settings dialog at its album builder page, for a builder that is not where the settings say.
    std::function<void()> openBuilderSettings;
    // The details dialog (tests replace it): the details after OK, nothing after キャンセル.
    std::function<std::optional<AlbumDetails>(const AlbumDetails &)> askDetails;

    // "作成": the names checked, then the builder started.
    void MakeAlbum();
    // The names are fine; otherwise said, and the file name box focused with its text selected.
    bool CheckNames();
    // The pictures the album is made of: the selected ones, or else the folder's.
    QStringList AlbumPictures() const;
    // The album the tab asks for with `pictures`, the output folder taken from the list the first time.
    AlbumRequest Request(const QStringList &pictures);
    const AlbumDetails &details() const { return details_; }

private:
    void openDetails();
    void thumbsToggled(bool on);

    ExplorerServices *services_ = nullptr;
    const SusieExtList *susieExts_ = nullptr;
    QImage wallpaper_;
    AlbumDetails details_;
    QLineEdit *fileName_;
    QLineEdit *albumName_;
    QLabel *perPageLabel_;
    QComboBox *perPage_;
    QCheckBox *thumbs_;
    QComboBox *effect_;
    QCheckBox *orgSize_;
};

}  // namespace qm::explorer_ui
