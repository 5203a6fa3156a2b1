/*
 * Answers the explorer frame's requests by calling the explorer and platform functions and turning
 * their results into the plain structures of the frame's interface. Most requests return their
 * answer directly; the folder size and the picture information go to worker objects that report
 * through a callback and are ended by StopWorkers. ListArchive remembers the archive's entry
 * numbers by row and ExtractEntry looks them up, so an archive must be listed before anything is
 * extracted from it. The program slots for the explorer's buttons are worked out separately, from
 * the settings alone.
 */
#include "app/ui/explorer_core.h"

#include "albummaking/builder_path.h"
#include "app/ui/viewer_context.h"
#include "explorer/album_launch.h"
#include "explorer/archive_extraction.h"
#include "explorer/archive_listing.h"
#include "explorer/exif_page.h"
#include "explorer/explorer_entries.h"
#include "explorer/folder_size.h"
#include "explorer/image_info.h"
#include "explorer/program_buttons.h"
#include "platform/default_programs.h"
#include "platform/file_types.h"
#include "platform/processes.h"
#include "platform/program_icons.h"

#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QPixmap>

#include <optional>

namespace qm::app {

using namespace explorer_ui;

namespace {

// Folders get the provider's folder icon whatever their type. For files the desktop theme's icon
// for the type comes first, and the provider's icon for the file stands in when the theme has
// none.
QIcon TypeIcon(const QString &path, const QString &mimeType) {
    static const QFileIconProvider provider;
    if (QFileInfo(path).isDir()) return provider.icon(QFileIconProvider::Folder);
    const QIcon themed = QIcon::fromTheme(platform::TypeIconName(mimeType));
    return themed.isNull() ? provider.icon(QFileInfo(path)) : themed;
}

// An absolute path is loaded as an icon file; anything else is taken as a name in the icon theme,
// which gives a null icon if the theme lacks it.
QIcon ProgramIcon(const platform::DesktopProgram &program) {
    if (QFileInfo(program.icon).isAbsolute()) return QIcon(program.icon);
    return QIcon::fromTheme(program.icon);
}

class ExplorerCore final : public ExplorerServices {
public:
    // Both references are kept, so the context and the window must outlive this object.
    ExplorerCore(ViewerContext &context, QWidget &window) : context_(context), window_(window) {}
    ~ExplorerCore() override { StopWorkers(); }

    EntryFacts Facts(const QString &path) override {
        const explorer::FileFacts facts = explorer::ReadFileFacts(path);
        const QString mimeType = platform::MimeTypeOf(path);
        EntryFacts shown;
        shown.name = facts.name;
        shown.kind = platform::TypeNameOfMime(mimeType);
        shown.icon = TypeIcon(path, mimeType);
        // Folders are not looked up, so their program and its icon stay empty. A file whose type
        // has no default program is left the same way.
        if (!facts.folder) {
            if (const auto program = platform::DefaultProgramFor(mimeType, folders())) {
                // The program's display name stands in when its program field is empty.
                shown.program = program->program.isEmpty() ? program->name : program->program;
                shown.programIcon = ProgramIcon(*program);
            }
        }
        shown.folder = facts.folder;
        shown.sizeText = facts.sizeText;
        shown.bytes = facts.size;
        shown.readOnly = facts.readOnly;
        shown.hidden = facts.hidden;
        return shown;
    }

    std::optional<ExifTexts> Exif(const QString &path) override {
        const auto read = explorer::ReadExifPage(path);
        if (!read) return std::nullopt;
        // The texts are matched by position, so this order must follow the fields of ExifTexts;
        // swapped fields would still compile.
        return ExifTexts{read->description,   read->maker,           read->model,       read->dateTaken,
                         read->dateDigitized, read->xResolution,     read->yResolution, read->resolutionUnit,
                         read->exifVersion,   read->flashPixVersion, read->colorSpace};
    }

    void StartFolderSize(const QString &folder, std::function<void(const QString &)> show) override {
        // Assigning the new worker destroys the one before, so at most one folder size request is
        // held. It is stored before it starts, so StopWorkers can reach it from then on.
        folderSize_ = std::make_unique<explorer::TGetFolderSizeThread>(&window_, folder, std::move(show));
        folderSize_->start();
    }

    void StartPictureInfo(const QString &file, qint64 bytes, std::function<void(const PictureTexts &)> done) override {
        // The wrapper turns the core's texts into the interface's type, field by field in order,
        // and owns the caller's callback for as long as the worker keeps the wrapper.
        auto handOver = [done = std::move(done)](const explorer::ImageInfoTexts &texts) {
            done(PictureTexts{texts.size, texts.kind, texts.colour, texts.memory, texts.ratio, texts.time});
        };
        imageInfo_ = std::make_unique<explorer::TGetImageInfoThread>(&window_, file, bytes, platform::TypeName(file),
                                                                     context_.susieExts, std::move(handOver));
        imageInfo_->start();
    }

    // Both workers are told to stop before either is destroyed. With no worker, or on a second
    // call, nothing happens, so the destructor can call it at any time.
    void StopWorkers() override {
        if (folderSize_) folderSize_->stop();
        if (imageInfo_) imageInfo_->stop();
        folderSize_.reset();
        imageInfo_.reset();
    }

    ArchiveListing ListArchive(const QString &archive) override {
        const explorer::ArchiveListing read = explorer::ListArchive(archive);
        ArchiveListing listing;
        listing.unreadable = read.status == explorer::ArchiveListing::Status::Unreadable;
        listing.error = read.error;
        for (const explorer::ArchiveEntry &entry : read.entries)
            listing.rows.push_back({entry.name, entry.sizeText(), entry.packedSizeText(), entry.dateText(),
                                    entry.ratioText(), entry.method, entry.path});
        // The numbers are stored in the same order as the rows above, so row 3 of the list is
        // indexes_[3]. Each listing replaces them; one without entries leaves none, and
        // ExtractEntry then refuses every row.
        indexes_.clear();
        for (const explorer::ArchiveEntry &entry : read.entries) indexes_.append(entry.index);
        return listing;
    }

    // The archive must be the one last given to ListArchive, because the row is looked up in that
    // listing's numbers. A row out of range returns false and leaves error untouched. Both output
    // pointers may be null; extracted is written only on success and error only when the
    // extraction fails.
    bool ExtractEntry(const QString &archive, int row, const QString &folder, QString *extracted,
                      QString *error) override {
        if (row < 0 || row >= indexes_.size()) return false;
        const explorer::ExtractionResult result =
            explorer::ExtractArchiveEntry(archive, indexes_[row], folder, ledger_);
        if (result.status != explorer::ExtractionResult::Status::Extracted) {
            if (error) *error = result.message;
            return false;
        }
        if (extracted) *extracted = result.path;
        return true;
    }

    bool StartProgram(const QString &program, const QStringList &arguments, const QString &workingFolder) override {
        return platform::StartProgram(program, arguments, workingFolder);
    }

    void OpenWithDefault(const QString &path) override {
        platform::OpenWithLauncher(path, &window_, [](bool) {});
    }

    QList<OpenWithChoice> OpenWithChoices(const QStringList &paths) override {
        QList<OpenWithChoice> choices;
        if (paths.isEmpty()) return choices;
        // The first path's type alone chooses the programs, but the chosen one is started with all
        // paths: for a.png and b.txt the choices are those for PNG files.
        for (const platform::DesktopProgram &program :
             platform::ProgramsFor(platform::MimeTypeOf(paths.first()), folders()))
            choices.append({program.name, ProgramIcon(program),
                            [program, paths] { return platform::LaunchDesktopProgram(program, paths); }});
        return choices;
    }

    bool AlbumBuilderFound() override { return QFileInfo(builderPath()).isFile(); }

    BuilderStart StartAlbumBuilder(const AlbumRequest &request) override {
        if (!AlbumBuilderFound()) return BuilderStart::Missing;
        explorer::AlbumTabState state;
        const QFileInfo album(request.albumFile);
        // Only the last extension is cut off, so an album file trip.2.abc gives the name trip.2;
        // the folder goes separately into outputFolder.
        state.albumFileName = album.completeBaseName();
        state.outputFolder = album.absolutePath();
        state.albumName = request.albumName;
        // The request counts pictures per page from 1, the builder's state from 0: 1 becomes 0 and
        // 4 becomes 3.
        state.picturesPerPageIndex = request.perPage - 1;
        state.arrangeAsThumbnails = request.thumbs;
        state.effectIndex = request.effect;
        state.keepSourceSize = request.keepSize;
        state.coverFile = request.cover;
        state.backgroundFile = request.background;
        const MakeAlbumSettings settings = context_.config.readMakeAlbum();
        const explorer::BuilderLaunch launch = explorer::TabAlbumLaunch(
            builderPath(), state, request.pictures, {settings.madeOpenAlbum, settings.madeOpenFolder});
        return platform::StartProgram(launch.program, launch.arguments, launch.workingFolder) ? BuilderStart::Started
                                                                                              : BuilderStart::Failed;
    }

private:
    // Read from the environment at first use and kept for the life of this object, so later
    // changes of the environment have no effect here.
    const platform::DesktopFolders &folders() {
        if (!folders_) folders_ = platform::DesktopFolders::FromEnvironment();
        return *folders_;
    }
    QString builderPath() const {
        return ResolveAlbumBuilderPath(context_.config.readMakeAlbum().programPath, context_.programFolder);
    }

    ViewerContext &context_;
    QWidget &window_;
    std::optional<platform::DesktopFolders> folders_;
    std::unique_ptr<explorer::TGetFolderSizeThread> folderSize_;
    std::unique_ptr<explorer::TGetImageInfoThread> imageInfo_;
    QList<int> indexes_;  // the archive's entry numbers by row
    explorer::ExtractionLedger ledger_;
};

}  // namespace

std::unique_ptr<ExplorerServices> MakeExplorerServices(ViewerContext &context, QWidget &window) {
    return std::make_unique<ExplorerCore>(context, window);
}

// Settings slots count from 1 and the array from 0, so slot 1 lands at index 0. kExecSoftSlots
// must not exceed the array's six places.
std::array<ProgramSlot, 6> ExplorerProgramSlots(const ViewerContext &context) {
    std::array<ProgramSlot, 6> programSlots;
    QStringList paths;
    for (int slot = 1; slot <= kExecSoftSlots; ++slot) {
        const explorer::ProgramButton button = explorer::ProgramButtonFor(context.config.readExecSoft(slot));
        programSlots[size_t(slot - 1)] = {button.caption, button.program, {}};
        if (button.enabled) paths.append(button.program);
    }
    const QList<QImage> icons = platform::ProgramIcons(paths);
    qsizetype next = 0;
    // The icon list has no gaps for empty slots, so icons are dealt out in turn to the slots with
    // a path: with only slots 1 and 3 filled, icons[0] goes to slot 1 and icons[1] to slot 3. This
    // relies on a disabled button having an empty path. A list that is too short leaves the
    // remaining slots without an icon.
    for (ProgramSlot &slot : programSlots)
        if (!slot.path.isEmpty() && next < icons.size()) slot.icon = QIcon(QPixmap::fromImage(icons[next++]));
    return programSlots;
}

}  // namespace qm::app
