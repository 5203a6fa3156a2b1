/*
 * Gathers picture paths and turns them, with the album settings, into the command line that starts
 * the album builder. A caller collects pictures from a folder or from a selection and hands them
 * to one of the two launch functions, which put the name=value arguments first and the pictures
 * after them. The tab's way in also has a check for the file name and a step that adjusts the
 * album name. No process is started here: the result is a plain BuilderLaunch for the caller to
 * run.
 */
#include "explorer/album_launch.h"

#include "albummaking/file_name_check.h"
#include "base/name_order.h"

#include <QDir>
#include <QFileInfo>

namespace qm::explorer {
namespace {

QString parameter(const char *name, const QString &value) {
    return QString::fromLatin1(name) + QLatin1Char('=') + value;
}

QString builderFolder(const QString &builderPath) {
    return QFileInfo(builderPath).absolutePath();
}

}  // namespace

// A position in this list is what picturesPerPageIndex holds, and TabAlbumLaunch adds 1 to it to
// get the count.
QStringList PicturesPerPageChoices() {
    QStringList choices;
    for (int n = 1; n <= 6; ++n) choices.push_back(QString::number(n) + QStringLiteral("枚"));
    return choices;
}

// The builder receives the chosen position as "effectidx", not the text, so changing the order
// here changes which number an effect sends.
QStringList EffectChoices() {
    return {QStringLiteral("エフェクトなし"), QStringLiteral("アルファ（半透明)"), QStringLiteral("ブライト"),
            QStringLiteral("モザイク")};
}

QStringList FolderPictures(const QString &folder, const SusieExtList &susieExts) {
    QStringList pictures;
    const QDir dir(folder);
    // Hidden and system files are taken too. The names come without their folder, so each is made
    // absolute before it is passed on.
    for (const QString &name : ListFolderNames(folder, QDir::Files | QDir::Hidden | QDir::System))
        if (IsImageFile(name, susieExts)) pictures.push_back(dir.absoluteFilePath(name));
    return pictures;
}

QStringList SelectedPictures(const QStringList &selectedPaths, const SusieExtList &susieExts) {
    QStringList pictures;
    // The name alone would let a folder called "trip.jpg" through, hence the isDir test. A path
    // that no longer exists still passes, because isDir is then false.
    for (const QString &path : selectedPaths)
        if (IsImageFile(QFileInfo(path).fileName(), susieExts) && !QFileInfo(path).isDir()) pictures.push_back(path);
    return pictures;
}

BuilderLaunch FolderAlbumLaunch(const QString &builderPath, const QString &folder, const QStringList &pictures,
                                const BuilderSettings &settings) {
    // For "/photos/Trip" the album is named "Trip" and its file is "/photos/Trip/Trip.albm",
    // inside the folder itself.
    const QString folderName = QDir(folder).dirName();
    BuilderLaunch launch{builderPath, {}, builderFolder(builderPath)};
    launch.arguments = {parameter("mode", QStringLiteral("formopen")),
                        parameter("albumfilenm", QDir(folder).filePath(folderName + QStringLiteral(".albm"))),
                        parameter("albumnm", folderName), parameter("openalbum", settings.openAlbum),
                        parameter("openfolder", settings.openFolder)};
    launch.arguments += pictures;
    return launch;
}

BuilderLaunch TabAlbumLaunch(const QString &builderPath, const AlbumTabState &state, const QStringList &pictures,
                             const BuilderSettings &settings) {
    BuilderLaunch launch{builderPath, {}, builderFolder(builderPath)};
    // Two values are converted on the way: picturesPerPageIndex counts from 0, so 5 is sent as
    // "putcnt=6", and "streach" is the opposite of keepSourceSize.
    launch.arguments = {
        parameter("mode", QStringLiteral("mkalbm")),
        parameter("albumfilenm", QDir(state.outputFolder).filePath(state.albumFileName + QStringLiteral(".albm"))),
        parameter("albumnm", state.albumName),
        parameter("putmethod", state.arrangeAsThumbnails ? QStringLiteral("thumb") : QStringLiteral("image")),
        parameter("putcnt", QString::number(state.picturesPerPageIndex + 1)),
        parameter("effectidx", QString::number(state.effectIndex)),
        parameter("streach", state.keepSourceSize ? QStringLiteral("false") : QStringLiteral("true")),
        parameter("coverfilenm", state.coverFile),
        parameter("backfilenm", state.backgroundFile),
        parameter("openalbum", settings.openAlbum),
        parameter("openfolder", settings.openFolder)};
    launch.arguments += pictures;
    return launch;
}

QString AlbumFileNameProblem(const QString &albumFileName) {
    // An empty name is caught first so that it gets its own message; other names are judged by
    // CheckFileName, whose message is passed on.
    if (albumFileName.isEmpty()) return QString::fromUtf8(kEmptyAlbumFileNameMessage);
    const FileNameCheck check = CheckFileName(albumFileName);
    return check.ok ? QString() : check.message;
}

// The default text serves as the mark for "not edited yet". Once the name has been replaced by
// another one, later changes of the file name no longer reach it.
void TakeFileNameAsAlbumName(AlbumTabState &state) {
    if (state.albumName == QString::fromUtf8(kNewAlbumName)) state.albumName = state.albumFileName;
}

QString AlbumConfirmText(bool filesSelected) {
    return (filesSelected ? QStringLiteral("選択したイメージファイルで")
                          : QStringLiteral("このフォルダのイメージファイルで")) +
           QStringLiteral("アルバムファイルを作成します。");
}

}  // namespace qm::explorer
