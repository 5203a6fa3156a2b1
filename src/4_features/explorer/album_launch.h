#pragma once
// Starting the album builder from the viewer: the pictures it gets, the
// checks before it starts, and its argument list, one argument per
// "name=value" and one per picture (full paths: an argument list needs no
// short names), with the builder's folder as the working folder.

#include "base/file_kinds.h"

#include <QString>
#include <QStringList>

namespace qm::explorer {

inline constexpr char kNewAlbumName[] = "新しいアルバム";
inline constexpr char kNoPicturesMessage[] = "アルバム作成対象のイメージファイルがありません。";
inline constexpr char kBuilderMissingMessage[] = "クイルミアアルバムのインストールフォルダが正しく設定されていません。";
inline constexpr char kBuilderFailedMessage[] = "クイルミアアルバムの起動に失敗しました。";
inline constexpr char kEmptyAlbumFileNameMessage[] = "作成アルバムファイル名を入力してください。";

// The album tab's state, kept for the explorer frame's life.
struct AlbumTabState {
    QString albumFileName = QString::fromUtf8(kNewAlbumName);  // without ".albm"
    QString albumName = QString::fromUtf8(kNewAlbumName);
    int picturesPerPageIndex = 5;  // "1枚" … "6枚"
    bool arrangeAsThumbnails = false;
    int effectIndex = 1;  // "エフェクトなし", "アルファ（半透明)", "ブライト", "モザイク"
    bool keepSourceSize = false;
    QString outputFolder;  // empty: the explorer's current folder, once needed
    QString coverFile;
    QString backgroundFile;
};

// The choices of the tab's two drop-downs, in order.
QStringList PicturesPerPageChoices();  // "1枚" … "6枚"
QStringList EffectChoices();

// The settings read afresh at each start.
struct BuilderSettings {
    QString openAlbum;   // made_openalbum, passed on unchanged
    QString openFolder;  // made_openfolder
};

// One start of the builder.
struct BuilderLaunch {
    QString program;  // the builder's full path
    QStringList arguments;
    QString workingFolder;  // the builder's folder
};

// A folder's pictures: its files in name order whose names pass IsImageFile.
QStringList FolderPictures(const QString &folder, const SusieExtList &susieExts = {});
// The selected files (full paths, in the list's order) that are pictures.
QStringList SelectedPictures(const QStringList &selectedPaths, const SusieExtList &susieExts = {});

// The main window's way in: an album of all pictures of `folder`, named
// after the folder, with the builder's window open ("formopen").
BuilderLaunch FolderAlbumLaunch(const QString &builderPath, const QString &folder, const QStringList &pictures,
                                const BuilderSettings &settings);

// The explorer tab's way in ("mkalbm"). `state.outputFolder` must be set.
BuilderLaunch TabAlbumLaunch(const QString &builderPath, const AlbumTabState &state, const QStringList &pictures,
                             const BuilderSettings &settings);

// The check of "作成" before anything starts: empty when the file name is
// acceptable, else the message to show (the file-name box then gets the
// focus with its text selected).
QString AlbumFileNameProblem(const QString &albumFileName);

// The album name becomes the file name while it still reads "新しいアルバム".
void TakeFileNameAsAlbumName(AlbumTabState &state);

// The confirmation before the tab starts the builder.
QString AlbumConfirmText(bool filesSelected);

}  // namespace qm::explorer
