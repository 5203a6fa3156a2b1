/*
 * Tests file names by extension, without opening the file, and holds the filter texts for the file
 * dialogs. Each test takes the lower-cased extension from LowerExtension and compares it with
 * fixed lower-case texts; the picture test then also goes through the plug-ins' entries.
 */
#include "base/file_types.h"

#include <QFileInfo>

namespace qm {

namespace {
// Compares with letter case, so both ext and the list have to be in lower case.
bool isOneOf(const QString &ext, std::initializer_list<const char *> list) {
    for (const char *e : list)
        if (ext == QLatin1String(e)) return true;
    return false;
}
}  // namespace

QString LowerExtension(const QString &fileName) {
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot).toLower();
}

bool IsImageFile(const QString &fileName, const SusieExtList &susieExts) {
    const QString ext = LowerExtension(fileName);
    // Without this, an entry such as "=true" would match a name that has no extension.
    if (ext.isEmpty()) return false;
    if (isOneOf(ext, {".bmp", ".jpg", ".jpeg", ".png", ".gif", ".psd", ".pdd", ".tif", ".tiff", ".pcd", ".ani", ".cur"}))
        return true;
    for (const QString &entry : susieExts) {
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        // Only the part before "=" is compared, or the whole entry where there is none: in
        // ".mag=false" eq is 4, which leaves ".mag". The choice after it plays no part. Letter
        // case counts, so an entry matches only when written in lower case.
        if (QStringView(entry).left(eq < 0 ? entry.size() : eq) == ext) return true;
    }
    return false;
}

bool IsArchiveFile(const QString &fileName) {
    return isOneOf(LowerExtension(fileName), {".zip", ".lzh", ".cab", ".rar"});
}

bool IsMusicFile(const QString &fileName) { return LowerExtension(fileName) == QLatin1String(".mp3"); }
bool IsAlbumFile(const QString &fileName) { return LowerExtension(fileName) == QLatin1String(".albm"); }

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

const QString kSaveAsFilter = QStringLiteral(
    "ビットマップファイル (*.bmp) | *.bmp;|JPEG ファイル (*.jpg,*.jpeg) | *.jpg;*.jpeg|GIF ファイル (*.gif) | *.gif;|"
    "PNG ファイル (*.png) | *.png;|");

}  // namespace qm
