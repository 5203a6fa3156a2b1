#pragma once
// The explorer mode's frame TExpAreaFrame: the file list (or an archive's
// contents in its place) above a tab pane with the selected entry's file,
// picture and Exif facts, the album-making tab and the six program buttons.

#include "base/file_kinds.h"
#include "explorer/ui/exp_program_buttons.h"
#include "explorer/ui/explorer_services.h"

#include <QWidget>

#include <functional>

class QStackedWidget;
class QTabWidget;

namespace qm {
class ThumbnailSource;
}

namespace qm::explorer_ui {

class ArchiveListView;
class ExpAlbumTab;
class ExpInfoPages;
class TZekExpImgPanel;

class TExpAreaFrame : public QWidget {
    Q_OBJECT
public:
    explicit TExpAreaFrame(QWidget *parent = nullptr);
    // The list's thumbnail thread and the information workers end first.
    ~TExpAreaFrame() override;

    void setServices(ExplorerServices *services);
    void setThumbnailSource(ThumbnailSource *source);
    void setSusieExts(const SusieExtList *exts);
    // "showarchive": the archive kinds opened in the list, extensions without the dot.
    void setArchiveKinds(const QStringList &kinds) { archiveKinds_ = kinds; }
    // "archivetmp": where an archive's member is extracted to be opened.
    void setArchiveFolder(const QString &folder) { archiveFolder_ = folder; }
    void setWallpaper(const QImage &wallpaper);
    void LoadPrograms(const std::array<ProgramSlot, 6> &programSlots);

    TZekExpImgPanel &list() const { return *list_; }
    ArchiveListView &archiveList() const { return *archiveList_; }
    QTabWidget &pages() const { return *pages_; }
    ExpInfoPages &infoPages() const { return *info_; }
    ExpAlbumTab &albumTab() const { return *albumTab_; }
    ExpProgramButtons &programButtons() const { return *programs_; }

    // The selected entry's facts on the three pages; with more than one selected nothing changes.
    void ExplorerSelectionChanged(const QString &path);
    // Opens `path`'s contents in place of the list when its kind is in the archive list.
    bool OpenIfArchive(const QString &path);
    bool archiveShown() const;
    // Out of an open archive back to the list; false when none was open (the tree then goes up).
    bool CloseArchive();
    // The workers told to stop and waited for (a mode change, the window closing).
    void StopWorkers();

    // Message boxes (tests answer them).
    std::function<void(const QString &text, const QString &title)> showError;

signals:
    // The focused entry or the folder changed: the window's page box and status bar follow.
    void positionChanged();
    // The archive list asks to go up (Shift+Up).
    void goUpRequested();

private:
    void itemActivate(const QString &path, bool &allow);
    void openArchiveEntry(int row);

    ExplorerServices *services_ = nullptr;
    TZekExpImgPanel *list_;
    ArchiveListView *archiveList_;
    QStackedWidget *area_;
    QTabWidget *pages_;
    ExpInfoPages *info_;
    ExpAlbumTab *albumTab_;
    ExpProgramButtons *programs_;
    QStringList archiveKinds_;
    QString archiveFolder_;
};

}  // namespace qm::explorer_ui
