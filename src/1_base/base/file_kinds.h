#pragma once
// The one registry of file kinds: what a file is by its extension, what the
// program does with it (picture, thumbnail cell, loader, saving), the
// extensions the picture plug-ins add, and the file dialogs' filter texts.
// Every caller asks here; nothing else keeps a list of extensions.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace qm {

// What a file holds, by its extension.
enum class FileFormat : uint8_t {
    Unknown,
    Bitmap,
    Jpeg,
    Gif,
    Png,
    Tiff,
    Photoshop,
    PhotoCd,
    Icon,
    Cursor,
    AniCursor,
    EnhMetafile,
    Metafile,
    Executable,
    Library,
    Html,
    Mail,
    Text,
    Avi,
    Album,
    Mp3,
    Archive,
};

// What the program does with files of a kind (a set of these per kind).
enum FileRole : uint16_t {
    kOpensAsPicture = 1 << 0,  // a picture: IsImageFile
    kThumbnailCell = 1 << 1,   // listed as a cell in the thumbnail mode's folders
    kLoaderBuiltIn = 1 << 2,   // the loader tells the kind by its extension and reads it itself
    kLoaderHook = 1 << 3,      // the loader's hook reads it (formats told by content, album covers)
    kSavable = 1 << 4,         // the shown picture can be saved under this extension
};

struct FileKind {
    const char *extension;  // lower case, with its dot
    FileFormat format;
    uint16_t roles;
    const char16_t *formatName;  // the picture information's name of the format; null when it has none
};

// The lower-cased extension with its dot; empty when the name has none.
QString LowerExtension(const QString &fileName);

// The registry's row for the file's extension; null when the extension is not registered.
const FileKind *FindFileKind(const QString &fileName);
FileFormat FormatOf(const QString &fileName);
bool HasRole(const QString &fileName, FileRole role);

// The extensions the loaded picture plug-ins read, each with whether the user
// prefers the plug-in over the built-in decoder for it.
class SusieExtList {
public:
    struct Entry {
        QString extension;  // lower case, with its dot
        bool preferred = false;
        bool operator==(const Entry &) const = default;
    };

    SusieExtList() = default;
    // From "ext=true"/"ext=false" texts (".mag=false"), as the settings and plug-in lists write them.
    SusieExtList(std::initializer_list<QString> texts);
    static SusieExtList fromTexts(const QStringList &texts);

    // Adds the extension, or changes its preference when it is listed already.
    void add(const QString &extension, bool preferred);
    // True when a plug-in reads files with this extension (with its dot, any case).
    bool reads(const QString &extension) const;
    bool prefers(const QString &extension) const;
    QStringList texts() const;  // ".mag=false", in order
    const std::vector<Entry> &entries() const { return entries_; }
    bool isEmpty() const { return entries_.empty(); }
    bool operator==(const SusieExtList &) const = default;

private:
    const Entry *find(const QString &extension) const;
    std::vector<Entry> entries_;
};

// A registered picture, or an extension a plug-in reads.
bool IsImageFile(const QString &fileName, const SusieExtList &susieExts = {});
// What the thumbnail mode lists as cells: pictures, albums, and the plug-ins' extensions.
bool IsThumbnailFile(const QString &fileName, const SusieExtList &susieExts);
bool IsArchiveFile(const QString &fileName);
bool IsMusicFile(const QString &fileName);
// ".albm", by extension alone (lower-cased).
bool IsAlbumFile(const QString &fileName);
bool IsJpegFile(const QString &fileName);

// The four filter texts, "|" separating description and pattern.
extern const QString kOpenFilterWithAlbums;
extern const QString kOpenFilterPictures;
extern const QString kMusicFilter;
extern const QString kSaveAsFilter;
// The save-as filter's entries in order, by the format each writes and the extension it appends.
struct SaveAsChoice {
    FileFormat format;
    const char *extension;
};
extern const SaveAsChoice kSaveAsChoices[4];

}  // namespace qm
