/*
 * Shows read-only facts about one file, on an album page or a picture page depending on
 * IsAlbumFile. The constructor first has page() build the labelled line edits and enter them in
 * fields_, then fills them by label, and last widens the dialog to suit the texts. The label
 * strings are therefore both captions and lookup keys.
 */
#include "dialogs/ui/image_info_dialog.h"

#include "album/album.h"
#include "base/common_helpers.h"
#include "base/file_kinds.h"
#include "dialogs/image_facts.h"
#include "dialogs/ui/fit_to_contents.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace qm::dialogs {

// Builds one titled group with a read-only edit for each label. The labels must differ from one
// another, since a repeated one would replace the earlier edit in fields_.
QWidget *TFrmImageInfo::page(const QString &group, const QStringList &labels) {
    auto *box = new QGroupBox(group, this);
    auto *form = new QFormLayout(box);
    for (const QString &label : labels) {
        auto *edit = new QLineEdit(box);
        edit->setReadOnly(true);
        form->addRow(label, edit);
        fields_.insert(label, edit);
    }
    return box;
}

TFrmImageInfo::TFrmImageInfo(const QString &file, const PictureFacts &facts, QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Quillmere Viewer - 　イメージ情報"));
    auto *layout = new QVBoxLayout(this);
    const QFileInfo info(file);
    album_ = IsAlbumFile(file);
    if (album_) {
        layout->addWidget(
            page(QStringLiteral("アルバムの詳細情報"),
                 {QStringLiteral("ファイル名"), QStringLiteral("ファイルの場所"), QStringLiteral("アルバムタイトル"),
                  QStringLiteral("アルバムの説明"), QStringLiteral("作成者"), QStringLiteral("イメージ数"),
                  QStringLiteral("BGMタイトル"), QStringLiteral("ファイルサイズ"), QStringLiteral("作成日時")}));
        bgm_ = new QCheckBox(QStringLiteral("BGMデータ保存"), this);
        // The box only reports a state, so the user cannot toggle it.
        bgm_->setEnabled(false);
        layout->addWidget(bgm_);
        TQuillmereAlbum album;
        album.LoadAlbum(file, false, true);  // a damaged album shows whatever was read
        // operator[] on the map would insert a null pointer for an unknown label and setText would
        // then crash, so each label here must match one passed to page() exactly.
        fields_[QStringLiteral("アルバムタイトル")]->setText(album.AlbumInfo.AlbumName);
        fields_[QStringLiteral("アルバムの説明")]->setText(album.AlbumInfo.AlbumDescription);
        fields_[QStringLiteral("作成者")]->setText(album.AlbumInfo.Author);
        fields_[QStringLiteral("イメージ数")]->setText(QString::number(album.AlbumInfo.FileCount) +
                                                       QStringLiteral(" 枚"));
        fields_[QStringLiteral("BGMタイトル")]->setText(album.BgmInfo.BgmFileName);
        fields_[QStringLiteral("ファイルサイズ")]->setText(FormatFileSize(GetFileSizeOf(file)));
        // An album counts as holding music when its BGM file name is not empty.
        bgm_->setChecked(!album.BgmInfo.BgmFileName.isEmpty());
    } else {
        layout->addWidget(
            page(QStringLiteral("イメージの詳細情報"),
                 {QStringLiteral("ファイル名"), QStringLiteral("ファイルの場所"), QStringLiteral("圧縮形式"),
                  QStringLiteral("イメージサイズ"), QStringLiteral("色数"), QStringLiteral("圧縮サイズ"),
                  QStringLiteral("非圧縮サイズ"), QStringLiteral("圧縮率"), QStringLiteral("作成日時")}));
        const int64_t fileBytes = GetFileSizeOf(file);
        // The uncompressed size is worked out from dimensions and depth, then set against the size
        // on disk for the ratio below.
        const int64_t uncompressed = UncompressedBmpBytes(facts.size, facts.bitsPerPixel);
        fields_[QStringLiteral("圧縮形式")]->setText(FormatNameFor(file));
        fields_[QStringLiteral("イメージサイズ")]->setText(
            QStringLiteral("%1 x %2 ﾄﾞｯﾄ").arg(facts.size.width()).arg(facts.size.height()));
        fields_[QStringLiteral("色数")]->setText(DepthName(facts.bitsPerPixel));
        fields_[QStringLiteral("圧縮サイズ")]->setText(FormatFileSize(fileBytes));
        fields_[QStringLiteral("非圧縮サイズ")]->setText(FormatFileSize(uncompressed));
        fields_[QStringLiteral("圧縮率")]->setText(CompressionRatioText(uncompressed, fileBytes, facts.bitmapFile));
    }
    // These three labels appear on both pages, so they are filled once after the branch.
    fields_[QStringLiteral("ファイル名")]->setText(info.fileName());
    fields_[QStringLiteral("ファイルの場所")]->setText(info.absolutePath());
    // Some file systems record no creation time; the last modification time is shown then.
    const QDateTime created = info.birthTime().isValid() ? info.birthTime() : info.lastModified();
    fields_[QStringLiteral("作成日時")]->setText(FileDateText(created));
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    // Names, colour depths and dates are read whole, at any scale.
    WidenFieldsToTheirText(this);
    // Comes after the widening and only raises the dialog's minimum width, up to the screen limit.
    LeaveRoomForTitle(this);
}

QString TFrmImageInfo::field(const QString &label) const {
    // value() gives null for a label the current page lacks, without adding an entry, and the
    // result is then an empty string.
    const QLineEdit *edit = fields_.value(label);
    return edit ? edit->text() : QString();
}

bool TFrmImageInfo::bgmStored() const {
    // The check box exists only on the album page, so a picture gives false.
    return bgm_ && bgm_->isChecked();
}

}  // namespace qm::dialogs
