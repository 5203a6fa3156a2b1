/*
 * Tells what a file is from its extension alone, without opening it. LowerExtension cuts the
 * extension out of the name, FindFileKind looks it up in one constant table, and the format and
 * role tests read the row found. SusieExtList holds the extensions that plug-ins read, and the
 * picture and thumbnail tests accept either source. The filter texts and save choices at the end
 * are written out separately and do not follow changes to the table.
 */
#include "base/file_kinds.h"

#include <QFileInfo>

namespace qm {

namespace {

// For rows that both open as a picture and fill a thumbnail cell; .jpe and .albm take only the
// second role.
constexpr uint16_t kPictureRoles = kOpensAsPicture | kThumbnailCell;
constexpr char16_t kJpegName[] = u"JPEG フォーマット";
constexpr char16_t kTiffName[] = u"TIFF フォーマット";
constexpr char16_t kPhotoshopName[] = u"Photo Shop イメージファイル";

// Lookups compare lower-cased extensions with these rows.
constexpr FileKind kKinds[] = {
    {".bmp", FileFormat::Bitmap, kPictureRoles | kLoaderBuiltIn | kSavable, u"Bitmap (無圧縮)"},
    {".jpg", FileFormat::Jpeg, kPictureRoles | kLoaderBuiltIn | kSavable, kJpegName},
    {".jpeg", FileFormat::Jpeg, kPictureRoles | kLoaderBuiltIn | kSavable, kJpegName},
    // Listed, saved and named as JPEG, but neither opened as a picture nor told by the loader.
    {".jpe", FileFormat::Jpeg, kThumbnailCell | kSavable, kJpegName},
    {".gif", FileFormat::Gif, kPictureRoles | kLoaderHook | kSavable, u"GIF フォーマット"},
    {".png", FileFormat::Png, kPictureRoles | kLoaderHook | kSavable, u"PNG フォーマット"},
    {".tif", FileFormat::Tiff, kPictureRoles | kLoaderHook, kTiffName},
    {".tiff", FileFormat::Tiff, kPictureRoles | kLoaderHook, kTiffName},
    {".psd", FileFormat::Photoshop, kPictureRoles | kLoaderHook, kPhotoshopName},
    {".pdd", FileFormat::Photoshop, kPictureRoles | kLoaderHook, kPhotoshopName},
    {".pcd", FileFormat::PhotoCd, kPictureRoles | kLoaderHook, nullptr},
    {".ani", FileFormat::AniCursor, kPictureRoles | kLoaderBuiltIn, nullptr},
    {".cur", FileFormat::Cursor, kPictureRoles | kLoaderBuiltIn, nullptr},
    {".ico", FileFormat::Icon, kLoaderBuiltIn, nullptr},
    {".emf", FileFormat::EnhMetafile, kLoaderBuiltIn, nullptr},
    {".wmf", FileFormat::Metafile, kLoaderBuiltIn, nullptr},
    {".exe", FileFormat::Executable, kLoaderBuiltIn, nullptr},
    {".dll", FileFormat::Library, kLoaderBuiltIn, nullptr},
    {".html", FileFormat::Html, kLoaderBuiltIn, nullptr},
    {".htm", FileFormat::Html, kLoaderBuiltIn, nullptr},
    {".eml", FileFormat::Mail, kLoaderBuiltIn, nullptr},
    {".txt", FileFormat::Text, kLoaderBuiltIn, nullptr},
    {".avi", FileFormat::Avi, kLoaderBuiltIn, nullptr},
    {".albm", FileFormat::Album, kThumbnailCell | kLoaderHook, nullptr},
    {".mp3", FileFormat::Mp3, 0, nullptr},
    {".zip", FileFormat::Archive, 0, nullptr},
    {".lzh", FileFormat::Archive, 0, nullptr},
    {".cab", FileFormat::Archive, 0, nullptr},
    {".rar", FileFormat::Archive, 0, nullptr},
};

// "ext=value" split at the first "="; a text without one is an extension alone.
SusieExtList::Entry parseEntry(const QString &text) {
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    // An entry that states no choice counts as not preferred.
    if (eq < 0) return {text.toLower(), false};
    // Only the exact lower-case text "true" means yes: ".MAG=true" gives .mag preferred,
    // ".mag=True" gives .mag not preferred.
    return {text.left(eq).toLower(), QStringView(text).mid(eq + 1) == QLatin1String("true")};
}

}  // namespace

QString LowerExtension(const QString &fileName) {
    // The folders are cut off first, or "/a.b/c" would give ".b/c" instead of nothing.
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // The last dot counts: "a.tar.GZ" gives ".gz", ".bmp" gives ".bmp", and a name ending in a dot
    // gives the dot alone.
    return dot < 0 ? QString() : name.mid(dot).toLower();
}

// The result points into the constant table, so it stays valid for the whole run and the caller
// frees nothing.
const FileKind *FindFileKind(const QString &fileName) {
    const QString ext = LowerExtension(fileName);
    if (ext.isEmpty()) return nullptr;
    for (const FileKind &kind : kKinds)
        if (ext == QLatin1String(kind.extension)) return &kind;
    return nullptr;
}

FileFormat FormatOf(const QString &fileName) {
    const FileKind *kind = FindFileKind(fileName);
    return kind ? kind->format : FileFormat::Unknown;
}

bool HasRole(const QString &fileName, FileRole role) {
    const FileKind *kind = FindFileKind(fileName);
    return kind && (kind->roles & role) != 0;
}

// fromTexts starts from the default constructor, so delegating to it does not come back here.
SusieExtList::SusieExtList(std::initializer_list<QString> texts) : SusieExtList(fromTexts(QStringList(texts))) {}

SusieExtList SusieExtList::fromTexts(const QStringList &texts) {
    SusieExtList list;
    for (const QString &text : texts) {
        const Entry entry = parseEntry(text);
        // add() merges repeats: ".mag=true" followed by ".MAG=false" leaves one entry, .mag, not
        // preferred.
        list.add(entry.extension, entry.preferred);
    }
    return list;
}

// The pointer goes into entries_; an add() that appends may move the entries and leave it
// dangling, so it is for immediate use.
const SusieExtList::Entry *SusieExtList::find(const QString &extension) const {
    for (const Entry &entry : entries_)
        if (entry.extension.compare(extension, Qt::CaseInsensitive) == 0) return &entry;
    return nullptr;
}

void SusieExtList::add(const QString &extension, bool preferred) {
    for (Entry &entry : entries_) {
        if (entry.extension.compare(extension, Qt::CaseInsensitive) == 0) {
            entry.preferred = preferred;  // the last plug-in to name it decides
            return;
        }
    }
    entries_.push_back({extension.toLower(), preferred});
}

bool SusieExtList::reads(const QString &extension) const {
    // The text "=true" makes an entry with an empty extension; without the first test it would
    // match files that have no extension.
    return !extension.isEmpty() && find(extension);
}

bool SusieExtList::prefers(const QString &extension) const {
    const Entry *entry = find(extension);
    return entry && entry->preferred;
}

// The choice is written for each entry, even where the text read in had none: ".mag" comes back as
// ".mag=false".
QStringList SusieExtList::texts() const {
    QStringList out;
    for (const Entry &entry : entries_)
        out << entry.extension + (entry.preferred ? QStringLiteral("=true") : QStringLiteral("=false"));
    return out;
}

bool IsImageFile(const QString &fileName, const SusieExtList &susieExts) {
    // A registered extension without the picture role, such as .ico, still counts when a plug-in
    // reads it.
    return HasRole(fileName, kOpensAsPicture) || susieExts.reads(LowerExtension(fileName));
}

// Wider than IsImageFile: .jpe and .albm pass here by their rows, but pass there only through a
// plug-in.
bool IsThumbnailFile(const QString &fileName, const SusieExtList &susieExts) {
    return HasRole(fileName, kThumbnailCell) || susieExts.reads(LowerExtension(fileName));
}

bool IsArchiveFile(const QString &fileName) {
    return FormatOf(fileName) == FileFormat::Archive;
}
bool IsMusicFile(const QString &fileName) {
    return FormatOf(fileName) == FileFormat::Mp3;
}
bool IsAlbumFile(const QString &fileName) {
    return FormatOf(fileName) == FileFormat::Album;
}
// Covers .jpg, .jpeg and .jpe, because the format decides and not the roles.
bool IsJpegFile(const QString &fileName) {
    return FormatOf(fileName) == FileFormat::Jpeg;
}

// A const at namespace scope is local to its source file by default; the extern declaration in the
// header is what lets other files link to this one and the constants below.
const QString kOpenFilterWithAlbums = QStringLiteral(
    "サポートされたイメージファイル |*.albm;*.bmp;*.jpg;*.jpeg;*.jpe;*.gif;*.png;*.tif;*.tiff;*.psd;*.pdd;|"
    "クイルミアアルバムファイル (*.albm) | *.albm;|ビットマップファイル (*.bmp) | *.bmp;|"
    "JPEG ファイル (*.jpg,*.jpeg,*.jpe) | *.jpg;*.jpeg;*.jpe;|GIF ファイル (*.gif) | *.gif;|"
    "PNG ファイル (*.png) | *.png;|TIFF ファイル (*.tif,*.tiff) | *.tif;*.tiff;|"
    "PhotoShop ファイル (*.psd,*.pdd) | *.psd;*.pdd;|すべてのファイル(*.*) | *.*;|");

const QString kOpenFilterPictures = QStringLiteral(
    "サポートされたイメージファイル |*.bmp;*.jpg;*.jpeg;*.jpe;*.gif;*.png;*.tif;*.tiff;*.psd;*.pdd;|"
    "ビットマップファイル (*.bmp) | *.bmp;|JPEG ファイル (*.jpg,*.jpeg,*.jpe) | *.jpg;*.jpeg;*.jpe;|"
    "GIF ファイル (*.gif) | *.gif;|PNG ファイル (*.png) | *.png;|TIFF ファイル (*.tif,*.tiff) | *.tif;*.tiff;|"
    "PhotoShop ファイル (*.psd,*.pdd) | *.psd;*.pdd;|すべてのファイル(*.*) | *.*;|");

const QString kMusicFilter = QStringLiteral(
    "サポートされたBGMファイル |*.mp3|MPEG Layer 3 Audio File (*.mp3) | *.mp3;|すべてのファイル(*.*) | *.*;|");

// The entries stand in the same order as kSaveAsChoices; change both together, or positions in the
// two no longer agree.
const QString kSaveAsFilter = QStringLiteral(
    "ビットマップファイル (*.bmp) | *.bmp;|JPEG ファイル (*.jpg,*.jpeg) | *.jpg;*.jpeg|GIF ファイル (*.gif) | *.gif;|"
    "PNG ファイル (*.png) | *.png;|");

// The header fixes the size at four: a fifth row does not compile, while a row left out compiles
// and leaves a null extension at the end.
const SaveAsChoice kSaveAsChoices[4] = {
    {FileFormat::Bitmap, ".bmp"}, {FileFormat::Jpeg, ".jpg"}, {FileFormat::Gif, ".gif"}, {FileFormat::Png, ".png"}};

}  // namespace qm
