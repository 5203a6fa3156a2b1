#pragma once
// The album details dialog TFrmMakeAlbumDetail "新規アルバムの詳細設定": the
// cover picture, the background picture and the folder the album is made in.

#include <QDialog>
#include <QImage>

class QLabel;
class QLineEdit;

namespace qm::explorer_ui {

struct AlbumDetails {
    QString outputFolder;
    QString cover;
    QString background;
};

class TFrmMakeAlbumDetail : public QDialog {
    Q_OBJECT
public:
    // `wallpaper` is the theme's, under the chosen pictures.
    TFrmMakeAlbumDetail(const AlbumDetails &details, const QImage &wallpaper, QWidget *parent = nullptr);

    AlbumDetails details() const;
    // The file chooser's filter, as the dialog's "開く" offers it.
    static QString PictureFilter();
    // Sets a picture as "開く" does after the chooser (tests use it directly).
    void setCover(const QString &file);
    void setBackground(const QString &file);

private:
    struct PictureRow {
        QLineEdit *edit = nullptr;
        QLabel *preview = nullptr;
    };
    QWidget *pictureGroup(const QString &title, const QString &line, const char *editName, PictureRow &row);
    void choosePicture(PictureRow &row);
    void setPicture(PictureRow &row, const QString &file);
    void chooseFolder();

    QImage wallpaper_;
    PictureRow cover_, background_;
    QLineEdit *outputFolder_ = nullptr;
};

}  // namespace qm::explorer_ui
