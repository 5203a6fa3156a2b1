/*
 * A dialog for choosing an album's cover, its background picture and the folder it is made in. The
 * read-only line edits hold the choices themselves: buttons and setters write to them and
 * details() reads them back. Cover and background share the same code, which works on whichever
 * PictureRow it is given. Cancelling does not put the old texts back, so the caller has to look at
 * the dialog's result before using details().
 */
#include "explorer/ui/make_album_detail.h"

#include "thumbs/ui/folder_dialogs.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm::explorer_ui {

namespace {
constexpr QSize kPreview{96, 72};
}

TFrmMakeAlbumDetail::TFrmMakeAlbumDetail(const AlbumDetails &details, const QImage &wallpaper, QWidget *parent)
    : QDialog(parent), wallpaper_(wallpaper) {
    setObjectName(QStringLiteral("FrmMakeAlbumDetail"));
    setWindowTitle(QStringLiteral("新規アルバムの詳細設定"));
    auto *layout = new QVBoxLayout(this);
    // pictureGroup also fills in the row's widget pointers, so both calls must come before the
    // first setPicture.
    layout->addWidget(pictureGroup(QStringLiteral("表紙の設定"),
                                   QStringLiteral("作成するアルバムファイルの表紙イメージを設定します。"),
                                   "edtCoverFileNm", cover_));
    layout->addWidget(pictureGroup(QStringLiteral("壁紙の設定"),
                                   QStringLiteral("作成するアルバムファイルの壁紙イメージを設定します。"),
                                   "edtBackFileNm", background_));
    auto *place = new QGroupBox(QStringLiteral("アルバム作成場所の設定"), this);
    auto *placeGrid = new QGridLayout(place);
    placeGrid->addWidget(new QLabel(QStringLiteral("アルバムファイルの作成場所を設定します。"), place), 0, 0, 1, 3);
    placeGrid->addWidget(new QLabel(QStringLiteral("作成フォルダ"), place), 1, 0);
    outputFolder_ = new QLineEdit(details.outputFolder, place);
    outputFolder_->setObjectName(QStringLiteral("edtAlbumOutPath"));
    // The path can be changed only through the folder chooser, not by typing.
    outputFolder_->setReadOnly(true);
    placeGrid->addWidget(outputFolder_, 1, 1);
    auto *open = new QPushButton(QStringLiteral("開く"), place);
    connect(open, &QPushButton::clicked, this, &TFrmMakeAlbumDetail::chooseFolder);
    placeGrid->addWidget(open, 1, 2);
    layout->addWidget(place);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Goes through setPicture rather than setting the text alone, so the previews are drawn for
    // the starting values too.
    setPicture(cover_, details.cover);
    setPicture(background_, details.background);
    // Taken last, when the layout holds all its widgets. The previews have a fixed size, so a
    // picture chosen later does not need more room.
    setFixedSize(sizeHint());
}

// Creates one picture group and stores its edit and preview in `row` for the later calls.
QWidget *TFrmMakeAlbumDetail::pictureGroup(const QString &title, const QString &line, const char *editName,
                                           PictureRow &row) {
    auto *group = new QGroupBox(title, this);
    auto *grid = new QGridLayout(group);
    grid->addWidget(new QLabel(line, group), 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("イメージファイル名"), group), 1, 0, 1, 2);
    row.edit = new QLineEdit(group);
    row.edit->setObjectName(QLatin1String(editName));
    row.edit->setReadOnly(true);
    row.edit->setMinimumWidth(260);
    grid->addWidget(row.edit, 2, 0, 1, 2);
    row.preview = new QLabel(group);
    row.preview->setFixedSize(kPreview);
    row.preview->setFrameShape(QFrame::Box);
    grid->addWidget(row.preview, 0, 2, 4, 1);
    auto *open = new QPushButton(QStringLiteral("開く"), group);
    auto *clear = new QPushButton(QStringLiteral("イメージのクリア"), group);
    grid->addWidget(open, 3, 0);
    grid->addWidget(clear, 3, 1);
    // Both buttons keep a reference to the row, so the row passed in has to live as long as the
    // dialog; the constructor passes members.
    connect(open, &QPushButton::clicked, this, [this, &row] { choosePicture(row); });
    // An empty name clears the choice and leaves the bare wallpaper in the preview.
    connect(clear, &QPushButton::clicked, this, [this, &row] { setPicture(row, QString()); });
    return group;
}

// Entries are separated by two semicolons, and the first one is preselected when the file dialog
// opens. A new extension belongs in the first entry as well as in its own.
QString TFrmMakeAlbumDetail::PictureFilter() {
    return QStringLiteral(
        "サポートされたイメージファイル (*.bmp *.jpg *.jpeg *.jpe *.gif *.png *.tif *.tiff *.psd *.pdd);;"
        "ビットマップファイル (*.bmp);;JPEG ファイル (*.jpg *.jpeg *.jpe);;GIF ファイル (*.gif);;"
        "PNG ファイル (*.png);;TIFF ファイル (*.tif *.tiff);;PhotoShop ファイル (*.psd *.pdd);;"
        "すべてのファイル (*)");
}

void TFrmMakeAlbumDetail::choosePicture(PictureRow &row) {
    // Opens in the folder now set for the album. Cancelling gives an empty name, which leaves the
    // row as it was.
    const QString file = QFileDialog::getOpenFileName(this, QString(), outputFolder_->text(), PictureFilter());
    if (!file.isEmpty()) setPicture(row, file);
}

// The picture stretched over the theme's wallpaper, or the wallpaper alone.
void TFrmMakeAlbumDetail::setPicture(PictureRow &row, const QString &file) {
    row.edit->setText(file);
    QPixmap shown(kPreview);
    // A new pixmap has undefined contents, so it needs a ground even when there is no wallpaper.
    shown.fill(Qt::white);
    QPainter painter(&shown);
    if (!wallpaper_.isNull()) painter.drawTiledPixmap(shown.rect(), QPixmap::fromImage(wallpaper_));
    // The name stays in the edit even if the file is missing or cannot be read; the preview then
    // shows the ground alone.
    if (QFileInfo(file).isFile()) {  // a pipe or device is no picture
        QImageReader reader(file);
        reader.setAutoTransform(true);
        // Set before reading, so the picture arrives already reduced and a large one need not be
        // kept at full size. The proportions stay: a 1000x1000 picture becomes 72x72 and is drawn
        // at (12, 0) in the 96x72 preview.
        if (reader.size().isValid()) reader.setScaledSize(reader.size().scaled(kPreview, Qt::KeepAspectRatio));
        const QImage picture = reader.read();
        if (!picture.isNull())
            painter.drawImage((kPreview.width() - picture.width()) / 2, (kPreview.height() - picture.height()) / 2,
                              picture);
    }
    // Painting has to end before the pixmap is handed to the label.
    painter.end();
    row.preview->setPixmap(shown);
}

void TFrmMakeAlbumDetail::setCover(const QString &file) {
    setPicture(cover_, file);
}

void TFrmMakeAlbumDetail::setBackground(const QString &file) {
    setPicture(background_, file);
}

void TFrmMakeAlbumDetail::chooseFolder() {
    TFrmReferenceFolder chooser(this);
    // FolderPath carries the folder both ways: the current one goes in, and the chosen one is read
    // back only after the dialog was accepted.
    chooser.FolderPath = outputFolder_->text();
    if (chooser.exec() == QDialog::Accepted) outputFolder_->setText(chooser.FolderPath);
}

AlbumDetails TFrmMakeAlbumDetail::details() const {
    // The values are matched by position, so their order must follow that of AlbumDetails. An
    // empty cover or background means none was chosen.
    return {outputFolder_->text(), cover_.edit->text(), background_.edit->text()};
}

}  // namespace qm::explorer_ui
