#pragma once
// Every file the viewer writes for the desktop, the freedesktop way and only
// in the user's own folders: its desktop entry, the "Send to" entry for
// pictures, the thumbnail-mode entry for folders, the album's MIME type, and
// its defaults in mimeapps.list. Each file is written only when its text
// changes, through the one write path; a failure puts back what was changed.

#include "platform/mime_apps.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace qm::platform {

inline constexpr const char kAlbumMimeType[] = "application/x-quillmere-album";
inline constexpr const char kViewerDesktopEntry[] = "quillmere-viewer.desktop";
inline constexpr const char kSendToDesktopEntry[] = "quillmere-viewer-sendto.desktop";
inline constexpr const char kFolderDesktopEntry[] = "quillmere-viewer-thumbnail.desktop";
inline constexpr const char kMimePackage[] = "quillmere-viewer.xml";
// Beside the program: the picture the entries show.
inline constexpr const char kProgramIcon[] = "data/icons/quillmere-viewer.svg";

// The MIME type a file type's extension (".jpg", with its dot) has on the
// desktop; empty for an extension the file-type page does not offer.
QString MimeTypeOfExtension(const QString &extension);
// The types of every extension the file-type page offers, each once.
QStringList AssociableMimeTypes();
// The types of the pictures the viewer opens (the "Send to" entry's).
QStringList PictureMimeTypes();

// What the file-type page asks for.
struct DesktopChoices {
    QStringList mimeTypes;  // the ticked file types' MIME types
    bool sendTo = false;
    bool folderEntry = false;
};

struct DesktopResult {
    bool ok = true;
    bool changed = false;  // some file was written or removed
    QString failedFile;    // the file that could not be written or removed
    QString error;
};

// The desktop's caches, refreshed after their files changed (replaceable: the tools are slow).
class DesktopCaches {
public:
    virtual ~DesktopCaches() = default;
    virtual void mimeTypesChanged(const QString &mimeFolder) = 0;
    virtual void entriesChanged(const QString &applicationsFolder) = 0;
};
// update-mime-database and, where installed, update-desktop-database, each with
// the folder as its one argument.
std::shared_ptr<DesktopCaches> SystemDesktopCaches();

class DesktopRegistration {
public:
    // `programPath`: the viewer in its program folder, which holds its icon too.
    explicit DesktopRegistration(QString programPath, DesktopFolders folders = DesktopFolders::FromEnvironment(),
                                 std::shared_ptr<DesktopCaches> caches = SystemDesktopCaches());

    // The desktop's default program for `mimeType` is the viewer's entry.
    bool viewerIsDefaultFor(const QString &mimeType) const;
    // The types the viewer is the default for, and which of its entries exist.
    DesktopChoices current() const;
    // Makes the desktop say what `choices` say: the viewer's entry lists the
    // ticked types and is their default; a type not ticked loses only the
    // defaults naming the viewer; the two further entries exist as ticked.
    DesktopResult apply(const DesktopChoices &choices);

    const DesktopFolders &folders() const { return folders_; }

private:
    QString programPath_;
    DesktopFolders folders_;
    std::shared_ptr<DesktopCaches> caches_;
};

enum class AssociationResult { Registered, AlreadySet, Failed };

// At a start without a target: nothing changes when the desktop already has a
// default program for albums; otherwise the album type joins the viewer's
// entry with its MIME type and default, the other types staying as they are.
AssociationResult RegisterAlbumAssociation(DesktopRegistration &desktop, QString *error = nullptr);
AssociationResult RegisterAlbumAssociation(const QString &programPath, QString *error = nullptr);

}  // namespace qm::platform
