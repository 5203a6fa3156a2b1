/*
 * Declares the dialog that keeps a loaded album beside the widgets for choosing its pictures and a
 * target folder.
 */
#pragma once
// "アルバムアイテム抽出": saves the pictures of an album as JPEG files.

#include "album/album.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTreeWidget;

namespace qm {

class TfrmAlbumItemExp : public QDialog {
    Q_OBJECT
public:
    TfrmAlbumItemExp(const QString &albumFileName, QWidget *parent = nullptr);

    QTreeWidget *list() const { return list_; }
    QLineEdit *folderEdit() const { return folder_; }
    QCheckBox *openWhenDone() const { return openWhenDone_; }
    QLabel *preview() const { return preview_; }
    void Extract();  // "抽出"

private:
    void fitColumnsToTheirTexts();
    void showThumbnail(int row);
    void chooseFolder();

    // Stays loaded as long as the dialog lives, because previews and extraction read its items by
    // row number.
    TQuillmereAlbum album_;
    QTreeWidget *list_ = nullptr;
    QLabel *preview_ = nullptr;
    QLineEdit *folder_ = nullptr;
    QCheckBox *openWhenDone_ = nullptr;
    QProgressBar *progress_ = nullptr;
};

}  // namespace qm
