/*
 * Lists the pictures stored in an album, previews the current one and hands the ticked ones to
 * ExtractAlbumItems. The constructor loads the album once and adds one row per item, so a row
 * number doubles as the index into album_.AlbumItems. The preview and the extraction both rely on
 * that match. Extract asks for confirmation, runs the job with a progress bar and closes the
 * dialog only when it succeeded.
 */
#include "album/ui/album_item_extract_dialog.h"

#include "albummaking/item_extraction.h"
#include "base/common_helpers.h"
#include "thumbs/album_page.h"
#include "thumbs/ui/folder_dialogs.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTreeWidget>
#include <QUrl>

#include <algorithm>

namespace qm {

TfrmAlbumItemExp::TfrmAlbumItemExp(const QString &albumFileName, QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("アルバムアイテム抽出"));
    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("アルバムファイルに格納されているイメージを抽出して\n"
                                                "一括して個別のJPEG形式イメージに保存します。"),
                                 this),
                      0, 0, 1, 3);
    layout->addWidget(new QLabel(QStringLiteral("アルバムに格納されているイメージ"), this), 1, 0, 1, 3);
    list_ = new QTreeWidget(this);
    list_->setHeaderLabels(
        {QStringLiteral("ファイル名"), QStringLiteral("イメージコメント"), QStringLiteral("サイズ")});
    list_->setRootIsDecorated(false);
    layout->addWidget(list_, 2, 0, 1, 2);
    preview_ = new QLabel(this);
    preview_->setFixedSize(100, 72);
    preview_->setAlignment(Qt::AlignCenter);
    layout->addWidget(preview_, 2, 2, Qt::AlignTop);
    layout->addWidget(new QLabel(QStringLiteral("保存場所"), this), 3, 0);
    folder_ = new QLineEdit(this);
    folder_->setReadOnly(true);
    layout->addWidget(folder_, 3, 1);
    auto *open = new QPushButton(QStringLiteral("開く"), this);
    layout->addWidget(open, 3, 2);
    openWhenDone_ = new QCheckBox(QStringLiteral("抽出完了後にフォルダを開く"), this);
    openWhenDone_->setChecked(true);
    layout->addWidget(openWhenDone_, 4, 0, 1, 3);
    auto *extract = new QPushButton(QStringLiteral("抽出"), this);
    auto *cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    layout->addWidget(extract, 5, 1, Qt::AlignRight);
    layout->addWidget(cancel, 5, 2);
    progress_ = new QProgressBar(this);
    progress_->hide();
    layout->addWidget(progress_, 6, 0, 1, 3);

    // A result other than 0 leaves the list empty and the dialog still opens. Rows must stay in
    // the order of AlbumItems, so sorting or filtering the list would break the row-to-item match.
    if (album_.LoadAlbum(albumFileName, true, true) == 0) {
        for (const auto &item : album_.AlbumItems) {
            auto *row =
                new QTreeWidgetItem(list_, {item->FileName, item->ImageComment, FormatFileSize(item->FileSize)});
            row->setCheckState(0, Qt::Checked);
        }
    }
    fitColumnsToTheirTexts();
    // Connected before the first row is made current, so that selection already fills the preview.
    // With no current item the index is -1, which clears the preview.
    connect(list_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { showThumbnail(list_->indexOfTopLevelItem(current)); });
    if (list_->topLevelItemCount() > 0) list_->setCurrentItem(list_->topLevelItem(0));
    connect(open, &QPushButton::clicked, this, &TfrmAlbumItemExp::chooseFolder);
    connect(extract, &QPushButton::clicked, this, &TfrmAlbumItemExp::Extract);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Names, comments and sizes are read whole: each column is as wide as its widest text, and the list
// as wide as its columns (within two thirds of the screen; a longer list scrolls sideways).
void TfrmAlbumItemExp::fitColumnsToTheirTexts() {
    // A stretched last section would grow to fill the view, and the header length measured below
    // would no longer be the width of the texts.
    list_->header()->setStretchLastSection(false);
    for (int column = 0; column < list_->columnCount(); ++column) list_->resizeColumnToContents(column);
    // Room for the columns, the frame on both sides and a vertical scroll bar, so that the bar
    // does not cover part of the last column.
    const int wanted = list_->header()->length() + 2 * list_->frameWidth() +
                       list_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list_);
    const QScreen *screen = list_->screen();
    // On a screen with 1920 units available the limit is 1280. Without a screen there is no limit.
    const int most = screen ? screen->availableGeometry().width() * 2 / 3 : wanted;
    list_->setMinimumWidth(std::min(wanted, most));
}

void TfrmAlbumItemExp::showThumbnail(int row) {
    if (row < 0 || row >= int(album_.AlbumItems.size())) return preview_->clear();
    const QImage thumbnail = AlbumItemThumbnail(*album_.AlbumItems[size_t(row)]).thumbnail;
    // Scaled for the screen's device pixels, and marked so, so that it is not enlarged again.
    const double ratio = preview_->devicePixelRatioF();
    // The target is in device pixels: at ratio 2 the picture is fitted into 200x144 and, once
    // marked with the ratio, takes at most 100x72 units of the label.
    QImage shown = thumbnail.scaled(preview_->size() * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    shown.setDevicePixelRatio(ratio);
    preview_->setPixmap(QPixmap::fromImage(shown));
}

void TfrmAlbumItemExp::chooseFolder() {
    TFrmReferenceFolder dialog(this);
    // The folder dialog starts at the folder chosen before, or at the home folder the first time.
    // Cancelling it leaves the field as it was.
    dialog.FolderPath = folder_->text().isEmpty() ? QDir::homePath() : folder_->text();
    if (dialog.exec() == QDialog::Accepted) folder_->setText(dialog.FolderPath);
}

void TfrmAlbumItemExp::Extract() {
    const QString folder = folder_->text();
    // The folder is checked before the confirmation, so the user is not asked to confirm a job
    // that has nowhere to save.
    if (folder.isEmpty()) {
        QMessageBox::critical(this, QString(), QStringLiteral("保存先フォルダが設定されていません。"));
        return;
    }
    if (QMessageBox::question(this, QString(), QStringLiteral("選択したイメージを一括保存します。"),
                              QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    // Holds item indexes, not names: with rows 0 and 2 ticked out of three it is {0, 2}.
    std::vector<int> which;
    for (int row = 0; row < list_->topLevelItemCount(); ++row)
        if (list_->topLevelItem(row)->checkState(0) == Qt::Checked) which.push_back(row);
    progress_->setRange(0, list_->topLevelItemCount());
    progress_->setValue(0);
    progress_->show();
    const AlbumItemExtraction result =
        ExtractAlbumItems(album_, which, folder, [this](int row) { progress_->setValue(row); });
    progress_->hide();
    // On an error the dialog stays open with its ticks and folder intact, so the user can change
    // them and try again.
    if (!result.ok()) {
        QMessageBox::critical(this, QString(), QStringLiteral("一括保存処理中にエラーが発生しました。"));
        return;
    }
    QMessageBox::information(this, QString(), ExtractionDoneMessage(result));
    if (openWhenDone_->isChecked()) QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    accept();
}

}  // namespace qm
