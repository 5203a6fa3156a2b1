/*
 * Turns a set of choices into the files that make the viewer known to the desktop, and reads those
 * choices back from disk. One extension table supplies the MIME types and their order. apply()
 * first works out the text of every file, compares it with what is on disk, then writes or removes
 * only what differs, undoing the earlier steps if one fails. The cache tools run last, once all
 * files are in place. No choices are kept in memory, so current() reads the disk afresh on each
 * call.
 */
#include "platform/desktop_files.h"

#include "base/atomic_file_writer.h"
#include "base/file_kinds.h"
#include "base/regular_file.h"
#include "platform/desktop_entry_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <optional>

namespace qm::platform {
namespace {

// The file-type page's extensions as the desktop's shared MIME database names
// them; the archives open in the explorer mode.
struct ExtensionType {
    const char *extension;
    const char *mimeType;
};
// The order of the rows is the order of the MIME types in the written entries, so moving a row
// changes the text of files already on disk. Extensions sharing a type, such as .jpg, .jpeg and
// .jpe, yield it once, at the place of the first.
constexpr ExtensionType kExtensionTypes[] = {
    {".albm", kAlbumMimeType},
    {".ani", "application/x-navi-animation"},
    {".bmp", "image/bmp"},
    {".cur", "image/x-win-bitmap"},
    {".gif", "image/gif"},
    {".jpg", "image/jpeg"},
    {".jpeg", "image/jpeg"},
    {".jpe", "image/jpeg"},
    {".png", "image/png"},
    {".psd", "image/vnd.adobe.photoshop"},
    // The desktop knows no ".pdd"; a glob of ours would replace the system's whole record of the
    // Photoshop type (its comment, its magic) in the user's database, so it stays without one.
    {".pdd", "image/vnd.adobe.photoshop"},
    {".tif", "image/tiff"},
    {".tiff", "image/tiff"},
    {".pcd", "image/x-photo-cd"},
    {".zip", "application/zip"},
    {".lzh", "application/x-lha"},
    {".cab", "application/vnd.ms-cab-compressed"},
    {".rar", "application/vnd.rar"},
};

QByteArray mimePackage() {
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
               "  <mime-type type=\"%1\">\n"
               "    <comment>Quillmere album</comment>\n"
               "    <comment xml:lang=\"ja\">クイルミアアルバムファイル</comment>\n"
               "    <glob pattern=\"*.albm\"/>\n"
               "  </mime-type>\n"
               "</mime-info>\n")
        .arg(QLatin1String(kAlbumMimeType))
        .toUtf8();
}

// Only the parts that differ between the viewer's entries; desktopEntry() supplies the rest.
struct EntryText {
    QString name;
    QString japaneseName;  // empty: the name serves both
    QStringList mimeTypes;
    bool hidden = false;  // only in "Open With", not in the program menus
};

// The program path goes through both layers: quoted as an argument, then escaped as a value.
// /opt/my $v becomes "/opt/my \$v" and is stored as "/opt/my \\$v", quotes included. The %f is
// added outside the quoting, since inside it the percent sign would be doubled and stop being a
// field code. The icon is no command, so it gets the value escaping alone.
QByteArray desktopEntry(const QString &programPath, const EntryText &e) {
    const QString icon = QFileInfo(programPath).absolutePath() + QLatin1Char('/') + QLatin1String(kProgramIcon);
    QString text =
        QStringLiteral("[Desktop Entry]\nType=Application\nName=") + EscapeDesktopValue(e.name) + QLatin1Char('\n');
    if (!e.japaneseName.isEmpty())
        text += QStringLiteral("Name[ja]=") + EscapeDesktopValue(e.japaneseName) + QLatin1Char('\n');
    // The viewer takes one target: a file or a folder.
    text += QStringLiteral("Exec=") + EscapeDesktopValue(QuoteDesktopExecArgument(programPath)) +
            QStringLiteral(" %f\nIcon=") + EscapeDesktopValue(icon) + QLatin1Char('\n');
    // Without types the whole line is left out. Each type in the list, the last one too, ends with
    // a semicolon.
    if (!e.mimeTypes.isEmpty())
        text += QStringLiteral("MimeType=") + e.mimeTypes.join(QLatin1Char(';')) + QStringLiteral(";\n");
    if (e.hidden) text += QStringLiteral("NoDisplay=true\n");
    text += QStringLiteral("Terminal=false\nCategories=Graphics;Viewer;\n");
    return text.toUtf8();
}

// `wanted` in the order of the page's types (others after them, sorted), so the text never depends on the caller's
// order.
QStringList inTableOrder(const QStringList &wanted) {
    // Given image/png, text/plain and image/bmp, this returns image/bmp, image/png, text/plain. A
    // type given twice appears once. The stable order lets apply() compare texts byte for byte and
    // skip a file that would not change.
    QStringList ordered;
    for (const QString &type : AssociableMimeTypes())
        if (wanted.contains(type)) ordered.append(type);
    QStringList rest;
    for (const QString &type : wanted)
        if (!ordered.contains(type) && !rest.contains(type)) rest.append(type);
    rest.sort();
    return ordered + rest;
}

// One file to write (or, without content, to remove), with what stood there before.
struct FileChange {
    QString path;
    std::optional<QByteArray> content;
    // Also true for a symbolic link whose target is gone, as something still occupies the path.
    bool existed = false;
    QByteArray before;
};

// Folders made for the change, taken away again (when still empty) if it fails.
bool makeFolder(const QString &folder, QStringList &made) {
    // Walks up from the wanted folder to the nearest one that exists, collecting the missing ones
    // outermost first. With only /home/u/.local present, share/mime/packages gives three folders
    // to make: share, share/mime and share/mime/packages.
    QStringList missing;
    for (QString at = QDir::cleanPath(folder); !at.isEmpty() && !QFileInfo::exists(at);
         at = QFileInfo(at).absolutePath()) {
        missing.prepend(at);
        // The root is its own parent, so without this stop the walk would not end there.
        if (at == QFileInfo(at).absolutePath()) break;
    }
    for (const QString &path : missing) {
        if (!QDir().mkdir(path)) return false;
        // Recorded one by one, so that if a later mkdir fails the caller still knows which folders
        // to take away.
        made.append(path);
    }
    return QFileInfo(folder).isDir();
}

// Does one step of apply(). A removal needs the file to be there, because remove() fails on an
// absent one; apply() leaves such changes out beforehand. Folders made on the way are added to
// `made` even when the step then fails. `error` must not be null.
bool carryOut(const FileChange &change, QStringList &made, QString *error) {
    if (!change.content) {
        QFile file(change.path);
        if (file.remove()) return true;
        *error = file.errorString();
        return false;
    }
    if (!makeFolder(QFileInfo(change.path).absolutePath(), made)) {
        *error = QStringLiteral("cannot make the folder");
        return false;
    }
    return WriteFileAtomically(change.path, *change.content, error);
}

// Undoes one finished step. A file that was not there before is removed again; one that was gets
// its earlier bytes back, whether the step had replaced or deleted it.
void putBack(const FileChange &change) {
    if (change.existed)
        WriteFileAtomically(change.path, change.before);
    else
        QFile::remove(change.path);
}

class SystemCaches : public DesktopCaches {
public:
    void mimeTypesChanged(const QString &mimeFolder) override {
        run(QStringLiteral("update-mime-database"), mimeFolder);
    }
    void entriesChanged(const QString &applications) override {
        run(QStringLiteral("update-desktop-database"), applications);
    }

private:
    // The tool's own argument list, never a shell: the folder stays one argument whatever it holds.
    static void run(const QString &tool, const QString &folder) {
        // A missing tool is passed over quietly. The files are already written by then, and
        // apply() reports success without regard to the caches.
        const QString program = QStandardPaths::findExecutable(tool);
        if (program.isEmpty()) return;
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start(program, {folder});
        // This blocks the caller for up to 30 seconds. A tool still running after that is killed,
        // and the second wait lets it end before the QProcess object is destroyed.
        if (!process.waitForFinished(30000)) {
            process.kill();
            process.waitForFinished();
        }
    }
};

}  // namespace

// Case does not matter, so .JPG finds the same row as .jpg, but the dot must be there.
QString MimeTypeOfExtension(const QString &extension) {
    for (const ExtensionType &row : kExtensionTypes)
        if (extension.compare(QLatin1String(row.extension), Qt::CaseInsensitive) == 0)
            return QLatin1String(row.mimeType);
    return {};
}

QStringList AssociableMimeTypes() {
    QStringList types;
    for (const ExtensionType &row : kExtensionTypes)
        if (!types.contains(QLatin1String(row.mimeType))) types.append(QLatin1String(row.mimeType));
    return types;
}

QStringList PictureMimeTypes() {
    QStringList types;
    // The role belongs to the extension, not the type: a type is listed as soon as one of its
    // extensions opens as a picture.
    for (const ExtensionType &row : kExtensionTypes)
        if (HasRole(QLatin1String(row.extension), kOpensAsPicture) && !types.contains(QLatin1String(row.mimeType)))
            types.append(QLatin1String(row.mimeType));
    return types;
}

DesktopRegistration::DesktopRegistration(QString programPath, DesktopFolders folders,
                                         std::shared_ptr<DesktopCaches> caches)
    : programPath_(std::move(programPath)), folders_(std::move(folders)), caches_(std::move(caches)) {}

bool DesktopRegistration::viewerIsDefaultFor(const QString &mimeType) const {
    return DefaultApplication(mimeType, folders_) == QLatin1String(kViewerDesktopEntry);
}

// The result can be changed and handed straight back to apply(), which is how the album
// registration adds its one type. The two flags tell only whether the entry files exist, not what
// is in them.
DesktopChoices DesktopRegistration::current() const {
    DesktopChoices choices;
    for (const QString &type : AssociableMimeTypes())
        if (viewerIsDefaultFor(type)) choices.mimeTypes.append(type);
    const QDir applications(folders_.applications());
    choices.sendTo = IsRegularFile(applications.filePath(QLatin1String(kSendToDesktopEntry)));
    choices.folderEntry = IsRegularFile(applications.filePath(QLatin1String(kFolderDesktopEntry)));
    return choices;
}

DesktopResult DesktopRegistration::apply(const DesktopChoices &choices) {
    DesktopResult result;
    const QDir applications(folders_.applications());
    const QString viewerName = QStringLiteral("Quillmere Viewer");
    const QString viewerJapanese = QStringLiteral("クイルミアビュアー");
    // Ticked and unticked together cover the whole table. The edit of the defaults needs both: the
    // first to set the viewer, the second to take it out.
    const QStringList ticked = inTableOrder(choices.mimeTypes);
    QStringList unticked;
    for (const QString &type : AssociableMimeTypes())
        if (!ticked.contains(type)) unticked.append(type);

    // The state a file should end up in; no content means it should not exist. The viewer's own
    // entry and the MIME package always have content, so they are written even when nothing is
    // ticked.
    struct Wanted {
        QString path;
        std::optional<QByteArray> content;
    };
    QList<Wanted> wanted = {
        {applications.filePath(QLatin1String(kViewerDesktopEntry)),
         desktopEntry(programPath_, {viewerName, viewerJapanese, ticked, false})},
        {applications.filePath(QLatin1String(kSendToDesktopEntry)),
         choices.sendTo
             ? std::optional(desktopEntry(programPath_, {viewerName, viewerJapanese, PictureMimeTypes(), true}))
             : std::nullopt},
        {applications.filePath(QLatin1String(kFolderDesktopEntry)),
         choices.folderEntry
             ? std::optional(desktopEntry(programPath_, {QStringLiteral("Quillmere Viewer サムネイルモード"),
                                                         {},
                                                         {QStringLiteral("inode/directory")},
                                                         true}))
             : std::nullopt},
        {folders_.mime() + QStringLiteral("/packages/") + QLatin1String(kMimePackage), mimePackage()},
    };
    // The user's defaults: read whole before anything is written, and never replaced unread.
    const QString list = folders_.mimeAppsList();
    QByteArray listText;
    // exists() follows links and is false for a dangling one, hence the second test. A list that
    // is there but can't be read ends the call here, before any file has been touched.
    if (QFileInfo(list).exists() || QFileInfo(list).isSymLink()) {
        QString error;
        if (!ReadRegularFile(list, listText, &error)) return {false, false, list, error};
    }
    wanted.append({list, EditDefaultApplications(listText, QLatin1String(kViewerDesktopEntry), ticked, unticked)});

    QList<FileChange> changes;
    for (const Wanted &w : wanted) {
        FileChange change{w.path, w.content, false, {}};
        const QFileInfo info(w.path);
        change.existed = info.exists() || info.isSymLink();
        if (change.existed && !ReadRegularFile(w.path, change.before, nullptr, kMaxWholeFileBytes))
            change.before.clear();
        // Already absent, as wanted. Kept in the list, it would make the removal fail and roll
        // everything back.
        if (!change.content && !change.existed) continue;
        // Only a plain file with identical bytes counts as up to date; a symbolic link goes on to
        // be written even if its target's text matches.
        if (change.content && change.existed && IsRegularFile(w.path) && !info.isSymLink() &&
            change.before == *change.content)
            continue;
        // Nothing to record and no list yet, so no empty mimeapps.list is created.
        if (change.content && !change.existed && change.content->isEmpty() && w.path == list) continue;
        changes.append(change);
    }

    QStringList made;
    for (qsizetype i = 0; i < changes.size(); ++i) {
        QString error;
        if (carryOut(changes[i], made, &error)) continue;
        // Undoes the finished steps, newest first; step i itself is left out because it did not
        // complete. Files go before folders, and folders innermost first, since rmdir() removes
        // only empty ones.
        for (qsizetype j = i - 1; j >= 0; --j) putBack(changes[j]);
        for (qsizetype j = made.size() - 1; j >= 0; --j) QDir().rmdir(made[j]);
        return {false, false, changes[i].path, error};
    }
    result.changed = !changes.isEmpty();
    bool entries = false, types = false;
    for (const FileChange &change : changes) {
        // The added slash keeps a sibling such as mime-old from matching. A change to a
        // mimeapps.list outside both folders refreshes neither cache.
        if (change.path.startsWith(folders_.mime() + QLatin1Char('/'))) types = true;
        if (change.path.startsWith(folders_.applications() + QLatin1Char('/'))) entries = true;
    }
    if (caches_ && types) caches_->mimeTypesChanged(folders_.mime());
    if (caches_ && entries) caches_->entriesChanged(folders_.applications());
    return result;
}

// Any default program for albums, not just the viewer, ends this early.
AssociationResult RegisterAlbumAssociation(DesktopRegistration &desktop, QString *error) {
    const QString album = QLatin1String(kAlbumMimeType);
    if (!DefaultApplication(album, desktop.folders()).isEmpty()) return AssociationResult::AlreadySet;
    // apply() takes the complete set, not an addition. Starting from an empty one would remove the
    // viewer as default for the other types and delete its two further entries.
    DesktopChoices choices = desktop.current();
    choices.mimeTypes.append(album);
    const DesktopResult result = desktop.apply(choices);
    if (result.ok) return AssociationResult::Registered;
    if (error) *error = result.failedFile + QStringLiteral(": ") + result.error;
    return AssociationResult::Failed;
}

// Works on the real user folders and runs the system's cache tools, both being the constructor's
// defaults.
AssociationResult RegisterAlbumAssociation(const QString &programPath, QString *error) {
    DesktopRegistration desktop(programPath);
    return RegisterAlbumAssociation(desktop, error);
}

std::shared_ptr<DesktopCaches> SystemDesktopCaches() {
    return std::make_shared<SystemCaches>();
}

}  // namespace qm::platform
