/*
 * Collects the options for a new album in a form and turns them into an AlbumRequest for the
 * services object. Pressing the make button runs MakeAlbum, which checks the file name, gathers
 * the pictures, looks for the builder, asks for confirmation and only then builds the request and
 * starts the builder; a failed step ends the run. The folder and the selection come from callbacks
 * set from outside, while the message boxes and the details dialog get defaults in the
 * constructor. The details_ member carries the dialog's choices from one album to the next.
 */
#include "explorer/ui/exp_album_tab.h"

#include "albummaking/file_name_check.h"
#include "base/name_order.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm::explorer_ui {

namespace {
// Start text of both name boxes, and also the mark by which MakeAlbum recognises an album name
// that was left as it was.
const QString kNewAlbum = QStringLiteral("新しいアルバム");
}

ExpAlbumTab::ExpAlbumTab(QWidget *parent) : QWidget(parent) {
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    auto *group = new QGroupBox(QStringLiteral("新規アルバムの設定"), this);
    outer->addWidget(group);
    auto *grid = new QGridLayout(group);
    grid->setVerticalSpacing(2);
    grid->addWidget(new QLabel(QStringLiteral("アルバムファイル名"), group), 0, 0);
    fileName_ = new QLineEdit(kNewAlbum, group);
    fileName_->setObjectName(QStringLiteral("edtAlbumFileNm"));
    grid->addWidget(fileName_, 0, 1);
    // Display only: this text is not read back. Request appends the same extension itself, so the
    // two literals have to agree.
    auto *extension = new QLineEdit(QStringLiteral(".albm"), group);
    extension->setReadOnly(true);
    extension->setFocusPolicy(Qt::NoFocus);
    extension->setFixedWidth(48);
    grid->addWidget(extension, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("アルバム名"), group), 1, 0);
    albumName_ = new QLineEdit(kNewAlbum, group);
    albumName_->setObjectName(QStringLiteral("edtAlbumNm"));
    grid->addWidget(albumName_, 1, 1, 1, 2);
    perPageLabel_ = new QLabel(QStringLiteral("イメージ配置数"), group);
    grid->addWidget(perPageLabel_, 0, 3);
    perPage_ = new QComboBox(group);
    perPage_->setObjectName(QStringLiteral("cbxImgPutCnt"));
    // The entries must run from 1 upwards without gaps, because Request takes the count as index +
    // 1. The preselected index 5 therefore means six pictures.
    for (int count = 1; count <= 6; ++count) perPage_->addItem(QStringLiteral("%1枚").arg(count));
    perPage_->setCurrentIndex(5);
    grid->addWidget(perPage_, 0, 4);
    thumbs_ = new QCheckBox(QStringLiteral("イメージを並べて表示する"), group);
    thumbs_->setObjectName(QStringLiteral("cbxImgThumb"));
    connect(thumbs_, &QCheckBox::toggled, this, &ExpAlbumTab::thumbsToggled);
    grid->addWidget(thumbs_, 0, 5);
    grid->addWidget(new QLabel(QStringLiteral("エフェクト"), group), 1, 3);
    effect_ = new QComboBox(group);
    effect_->setObjectName(QStringLiteral("cbxEffectKind"));
    // The order is part of the request: Request passes the bare index on as the effect, so
    // inserting or moving an entry changes what the builder is told.
    effect_->addItems({QStringLiteral("エフェクトなし"), QStringLiteral("アルファ（半透明)"),
                       QStringLiteral("ブライト"), QStringLiteral("モザイク")});
    effect_->setCurrentIndex(1);
    grid->addWidget(effect_, 1, 4);
    orgSize_ = new QCheckBox(QStringLiteral("元のイメージサイズで作成する"), group);
    orgSize_->setObjectName(QStringLiteral("cbxImgOrgSize"));
    grid->addWidget(orgSize_, 1, 5);
    auto *make = new QPushButton(QStringLiteral("作成"), group);
    make->setObjectName(QStringLiteral("btnMakeAlbum"));
    connect(make, &QPushButton::clicked, this, &ExpAlbumTab::MakeAlbum);
    auto *detail = new QPushButton(QStringLiteral("詳細設定"), group);
    detail->setObjectName(QStringLiteral("btnAlbumDetail"));
    connect(detail, &QPushButton::clicked, this, &ExpAlbumTab::openDetails);
    grid->addWidget(make, 2, 4);
    grid->addWidget(detail, 2, 5, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    for (QLineEdit *name : {fileName_, albumName_}) name->setMinimumWidth(140);
    for (QComboBox *choice : {perPage_, effect_}) choice->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    // These four callbacks are called without a test for emptiness, so a replacement has to be
    // callable; an empty std::function would throw std::bad_function_call.
    showError = [this](const QString &text) {
        QMessageBox::critical(window(), QStringLiteral("Quillmere Viewer"), text);
    };
    showWarning = [this](const QString &text) {
        QMessageBox::warning(window(), QStringLiteral("Quillmere Viewer"), text);
    };
    confirm = [this](const QString &text) {
        return QMessageBox::question(window(), QStringLiteral("Quillmere Viewer"), text,
                                     QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
    };
    // The lambda reads wallpaper_ when the dialog opens, so an image set after construction is the
    // one used.
    askDetails = [this](const AlbumDetails &details) -> std::optional<AlbumDetails> {
        TFrmMakeAlbumDetail dialog(details, wallpaper_, window());
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return dialog.details();
    };
}

// The count has no bearing on side-by-side display, so it is greyed out. Its value is kept and
// still goes into the request.
void ExpAlbumTab::thumbsToggled(bool on) {
    perPageLabel_->setEnabled(!on);
    perPage_->setEnabled(!on);
}

// Works on a copy, so cancelling leaves details_ untouched, including an output folder that is
// still empty. After OK the dialog's result replaces details_ as a whole, and a folder in it no
// longer follows the list.
void ExpAlbumTab::openDetails() {
    AlbumDetails shown = details_;
    if (shown.outputFolder.isEmpty() && currentFolder) shown.outputFolder = currentFolder();
    if (const auto chosen = askDetails(shown)) details_ = *chosen;
}

// An empty message stands for success. Only the file name is examined, first for being empty and
// then by CheckFileName.
bool ExpAlbumTab::CheckNames() {
    QString message;
    if (fileName_->text().isEmpty()) {
        message = QStringLiteral("作成アルバムファイル名を入力してください。");
    } else if (const FileNameCheck check = CheckFileName(fileName_->text()); !check.ok) {
        message = check.message;
    }
    if (message.isEmpty()) return true;
    showError(message);
    fileName_->setFocus();
    fileName_->selectAll();
    return false;
}

// A selection decides alone: if it holds only folders or files of other kinds, the result is empty
// and the folder's pictures are not used instead.
QStringList ExpAlbumTab::AlbumPictures() const {
    // Stands in while no extension list has been set. It is declared before the reference so that
    // it lives as long as exts does.
    const SusieExtList none;
    const SusieExtList &exts = susieExts_ ? *susieExts_ : none;
    QStringList pictures;
    const QStringList selected = selectedPaths ? selectedPaths() : QStringList();
    if (!selected.isEmpty()) {
        for (const QString &path : selected)
            if (QFileInfo(path).isFile() && IsImageFile(path, exts)) pictures.append(path);
        return pictures;
    }
    const QString folder = currentFolder ? currentFolder() : QString();
    if (folder.isEmpty()) return pictures;
    // The names come without their folder, so each accepted one is joined to it. Hidden files are
    // included.
    for (const QString &name : ListFolderNames(folder, QDir::Files | QDir::Hidden))
        if (IsImageFile(name, exts)) pictures.append(QDir(folder).filePath(name));
    return pictures;
}

// Not const, because it fixes the output folder: if the first request is made while the list shows
// /a, later ones still write to /a after the list moves to /b, until the details dialog changes
// it.
AlbumRequest ExpAlbumTab::Request(const QStringList &pictures) {
    if (details_.outputFolder.isEmpty() && currentFolder) details_.outputFolder = currentFolder();
    AlbumRequest request;
    request.albumFile = QDir(details_.outputFolder).filePath(fileName_->text() + QStringLiteral(".albm"));
    request.albumName = albumName_->text();
    request.thumbs = thumbs_->isChecked();
    request.perPage = perPage_->currentIndex() + 1;
    request.effect = effect_->currentIndex();
    request.keepSize = orgSize_->isChecked();
    request.cover = details_.cover;
    request.background = details_.background;
    request.pictures = pictures;
    return request;
}

void ExpAlbumTab::MakeAlbum() {
    if (!CheckNames()) return;
    // With the file name "trip" and an untouched album name, the album is called "trip" too. The
    // box is changed before the later checks, so it keeps the new text even if the run stops
    // there.
    if (albumName_->text() == kNewAlbum) albumName_->setText(fileName_->text());
    const QStringList pictures = AlbumPictures();
    if (pictures.isEmpty()) {
        showError(QStringLiteral("アルバム作成対象のイメージファイルがありません。"));
        return;
    }
    if (!services_) return;
    // Tested before the question, so nobody confirms an album that cannot be started.
    if (!services_->AlbumBuilderFound()) {
        showWarning(QStringLiteral("クイルミアアルバムのインストールフォルダが正しく設定されていません。"));
        if (openBuilderSettings) openBuilderSettings();
        return;
    }
    // Asked again only to word the question; the pictures were already settled above.
    const bool selected = selectedPaths && !selectedPaths().isEmpty();
    const QString question =
        (selected ? QStringLiteral("選択したイメージファイルで") : QStringLiteral("このフォルダのイメージファイルで")) +
        QStringLiteral("アルバムファイルを作成します。");
    if (!confirm(question)) return;
    // Built after the confirmation because Request may store the output folder; a declined
    // question leaves details_ as it was.
    const AlbumRequest request = Request(pictures);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const BuilderStart started = services_->StartAlbumBuilder(request);
    // Override cursors form a stack for the whole application, so the one set above must be taken
    // off on either outcome, and before an error box appears.
    QApplication::restoreOverrideCursor();
    if (started != BuilderStart::Started) {
        showError(QStringLiteral("クイルミアアルバムの起動に失敗しました。"));
    }
}

}  // namespace qm::explorer_ui
