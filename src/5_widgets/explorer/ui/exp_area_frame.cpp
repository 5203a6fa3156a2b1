/*
 * Joins the file list, the archive list and the tab pane, and connects them to the services. A
 * change of focus or folder in the list runs ExplorerSelectionChanged, which stops the old
 * workers, clears the pages and fills them, partly at once and partly through callbacks from new
 * workers. An activated entry is first offered to OpenIfArchive, and only if that declines does
 * the list open it itself. The services pointer may be null, and the methods that need it test for
 * that.
 */
#include "explorer/ui/exp_area_frame.h"

#include "explorer/ui/archive_list.h"
#include "explorer/ui/exp_album_tab.h"
#include "explorer/ui/exp_img_panel.h"
#include "explorer/ui/exp_info_pages.h"
#include "explorer/ui/exp_list_model.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qm::explorer_ui {

namespace {
constexpr int kPagesHeight = 161;
}

TExpAreaFrame::TExpAreaFrame(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ExpAreaFrame"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The stack's current widget is the only record of whether an archive is open; archiveShown
    // reads it and CloseArchive switches it back.
    area_ = new QStackedWidget(this);
    area_->setObjectName(QStringLiteral("ExpAreaPanel"));
    area_->setFrameShape(QFrame::StyledPanel);
    area_->setFrameShadow(QFrame::Sunken);
    list_ = new TZekExpImgPanel(area_);
    archiveList_ = new ArchiveListView(area_);
    area_->addWidget(list_);
    area_->addWidget(archiveList_);
    layout->addWidget(area_, 1);
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PageControl"));
    pages_->setTabPosition(QTabWidget::South);
    pages_->setFixedHeight(kPagesHeight);
    info_ = new ExpInfoPages(*pages_);
    // Created without a parent because addTab puts it under the tab widget, which then deletes it.
    albumTab_ = new ExpAlbumTab;
    pages_->addTab(albumTab_, QStringLiteral("アルバムファイルの作成"));
    programs_ = new ExpProgramButtons;
    pages_->addTab(programs_, QStringLiteral("ソフトウェアの起動"));
    layout->addWidget(pages_);

    // The list is asked at the moment of use, so the tabs hold no copy of the folder or selection
    // that could go stale.
    albumTab_->currentFolder = [this] { return list_->folder(); };
    albumTab_->selectedPaths = [this] { return list_->selectedPaths(); };
    programs_->selectedPaths = [this] { return list_->selectedPaths(); };
    showError = [this](const QString &text, const QString &title) {
        QMessageBox::critical(window(), title.isEmpty() ? QStringLiteral("Quillmere Viewer") : title, text);
    };

    connect(list_, &TZekExpImgPanel::OnSelectPath, this, [this](const QString &path) {
        ExplorerSelectionChanged(path);
        emit positionChanged();
    });
    // A newly shown folder has a focused entry but no selected one, so an empty path is passed,
    // which clears the pages.
    connect(list_, &TZekExpImgPanel::OnFolderShown, this, [this] {
        ExplorerSelectionChanged(QString());
        emit positionChanged();
    });
    // The slot answers by writing to a bool reference, so this must remain a direct connection
    // within one thread; a queued one could not answer before the signal returns.
    connect(list_, &TZekExpImgPanel::OnItemActivate, this, &TExpAreaFrame::itemActivate);
    connect(archiveList_, &ArchiveListView::goUpRequested, this, &TExpAreaFrame::goUpRequested);
    connect(archiveList_, &ArchiveListView::entryActivated, this, &TExpAreaFrame::openArchiveEntry);
}

// The workers' callbacks use this frame and its pages, so they are ended before the child widgets
// go. The services object must therefore outlive the frame.
TExpAreaFrame::~TExpAreaFrame() {
    StopWorkers();
}

// The lambdas read services_ at each call rather than capturing the pointer, so a later change,
// even to null, takes effect in them.
void TExpAreaFrame::setServices(ExplorerServices *services) {
    services_ = services;
    albumTab_->setServices(services);
    list_->openWithDefault = [this](const QString &path) {
        if (services_) services_->OpenWithDefault(path);
    };
    list_->openWithChoices = [this](const QStringList &paths) {
        return services_ ? services_->OpenWithChoices(paths) : QList<OpenWithChoice>();
    };
    programs_->startProgram = [this](const QString &program, const QStringList &arguments) {
        return services_ && services_->StartProgram(program, arguments, QString());
    };
}

void TExpAreaFrame::setThumbnailSource(ThumbnailSource *source) {
    list_->setThumbnailSource(source);
}

// The album tab keeps the pointer itself, so the list has to stay alive as long as it is set
// there.
void TExpAreaFrame::setSusieExts(const SusieExtList *exts) {
    albumTab_->setSusieExts(exts);
    list_->listModel().setSusieExts(exts);
}

void TExpAreaFrame::setWallpaper(const QImage &wallpaper) {
    albumTab_->setWallpaper(wallpaper);
}

void TExpAreaFrame::LoadPrograms(const std::array<ProgramSlot, 6> &programSlots) {
    programs_->LoadPrograms(programSlots);
}

void TExpAreaFrame::StopWorkers() {
    if (services_) services_->StopWorkers();
}

void TExpAreaFrame::ExplorerSelectionChanged(const QString &path) {
    if (list_->selectedPaths().size() > 1) return;  // with several selected the pages stay as they were
    // Stopping comes before clearing: the other way round, a worker still busy with the previous
    // entry could write into pages just emptied.
    StopWorkers();
    info_->Clear();
    if (path.isEmpty() || !services_) return;
    const EntryFacts facts = services_->Facts(path);
    info_->ShowFacts(facts);
    if (facts.folder) {
        // The size of a folder's contents takes a walk through it, so it arrives later through the
        // callback instead of with the facts.
        services_->StartFolderSize(path, [this](const QString &text) { info_->ShowFileSize(text); });
    }
    // Names without an extension are not searched for Exif data.
    if (!QFileInfo(path).suffix().isEmpty()) {
        if (const auto exif = services_->Exif(path)) info_->ShowExif(*exif);
    }
    services_->StartPictureInfo(path, facts.folder ? 0 : facts.bytes,
                                [this](const PictureTexts &texts) { info_->ShowPicture(texts); });
}

// True means the path has been dealt with, even if only by an error message. Only the last
// extension counts: "a.tar.gz" is looked up as "gz".
bool TExpAreaFrame::OpenIfArchive(const QString &path) {
    const QString kind = QFileInfo(path).suffix().toLower();
    if (kind.isEmpty() || !archiveKinds_.contains(kind, Qt::CaseInsensitive) || !services_) return false;
    const ArchiveListing listing = services_->ListArchive(path);
    // The list returns to the archive's own folder before the message appears, and true is
    // returned so that the default program is not started on top of it.
    if (listing.unreadable) {
        CloseArchive();
        list_->ShowFolder(QFileInfo(path).absolutePath());
        showError(
            QFileInfo(path).fileName() + QStringLiteral("を解凍するのに必要なＤＬＬがインストールされていません。"),
            QStringLiteral("DLLロードエラー"));
        return true;
    }
    archiveList_->ShowListing(path, listing);
    area_->setCurrentWidget(archiveList_);
    archiveList_->setFocus();
    // A listing may carry an error and still be shown, so the message comes after the view has
    // switched. The empty title selects the application's name.
    if (!listing.error.isEmpty()) showError(listing.error, QString());
    return true;
}

bool TExpAreaFrame::archiveShown() const {
    return area_->currentWidget() == archiveList_;
}

bool TExpAreaFrame::CloseArchive() {
    if (!archiveShown()) return false;
    area_->setCurrentWidget(list_);
    list_->setFocus();
    return true;
}

// Leaving allow as it is lets the list go on to open the folder or file.
void TExpAreaFrame::itemActivate(const QString &path, bool &allow) {
    if (OpenIfArchive(path)) allow = false;
}

// The member is extracted into the extraction folder and opened with its default program.
void TExpAreaFrame::openArchiveEntry(int row) {
    if (!services_ || row < 0) return;
    // Without a configured folder the member goes to "archivetmp" below the system's temporary
    // directory.
    const QString folder =
        archiveFolder_.isEmpty() ? QDir::temp().filePath(QStringLiteral("archivetmp")) : archiveFolder_;
    QDir().mkpath(folder);
    QString extracted, error;
    // The entry is identified by its row, so the rows of the archive list must match the numbering
    // ExtractEntry expects.
    if (!services_->ExtractEntry(archiveList_->archive(), row, folder, &extracted, &error)) {
        showError(error, QString());
        return;
    }
    services_->OpenWithDefault(extracted);
}

}  // namespace qm::explorer_ui
