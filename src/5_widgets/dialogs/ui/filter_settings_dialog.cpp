/*
 * Lets the user pick an image filter, edit its stored value and see the effect on a reduced copy
 * of the picture. Choosing a row loads that filter's value into the box, and each edit passes
 * through takeValue, which writes a valid number into values_ and redraws. Every preview is
 * computed afresh from source_, so effects do not pile up. The edits live only in the dialog's own
 * copy of the settings, which the caller reads through values().
 */
#include "dialogs/ui/filter_settings_dialog.h"

#include "imaging/image_effect.h"
#include "imaging/resize.h"
#include "view/effect_filters.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPixmap>

namespace qm::dialogs {

namespace {
constexpr int kPreviewWidth = 320, kPreviewHeight = 240;
}

TFrmImageFilterSetting::TFrmImageFilterSetting(const QImage &picture, const EffectSettings &values, QWidget *parent)
    : QDialog(parent),
      source_(picture),
      values_(values),
      list_(new QListWidget(this)),
      value_(new QLineEdit(this)),
      range_(new QLabel(QStringLiteral("設定するフェクトを選択"), this)),
      preview_(new QLabel(this)) {
    setWindowTitle(QStringLiteral("イメージフィルタの設定"));
    // Previews filter a copy no larger than the pane: a large picture would make every keystroke wait.
    if (!source_.isNull()) imaging::ShrinkToFit(source_, kPreviewWidth * 2, kPreviewHeight * 2);
    // Rows are added in the order of EffectFilters(), because selectFilter and showPreview use the
    // row number as an index into that same table.
    for (const view::EffectFilterInfo &info : view::EffectFilters()) list_->addItem(QString::fromUtf16(info.caption));
    value_->setMaxLength(3);
    value_->setEnabled(false);
    preview_->setFixedSize(kPreviewWidth, kPreviewHeight);
    preview_->setAlignment(Qt::AlignCenter);
    preview_->setFrameShape(QFrame::Panel);

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &TFrmImageFilterSetting::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TFrmImageFilterSetting::reject);

    auto *grid = new QGridLayout(this);
    grid->addWidget(list_, 0, 0, 3, 1);
    grid->addWidget(preview_, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("適用値"), this), 1, 1);
    grid->addWidget(value_, 1, 2);
    grid->addWidget(range_, 2, 1, 1, 2);
    grid->addWidget(buttons, 3, 0, 1, 3);

    connect(list_, &QListWidget::currentRowChanged, this, &TFrmImageFilterSetting::selectFilter);
    connect(value_, &QLineEdit::textEdited, this, [this] { takeValue(); });
    showPreview();
}

QString TFrmImageFilterSetting::rangeText() const {
    return range_->text();
}

void TFrmImageFilterSetting::selectFilter(int row) {
    if (row < 0 || row >= int(view::EffectFilters().size())) return;
    // Set before showPreview, which reads selected_ to decide which filter to apply.
    selected_ = row;
    const view::EffectFilterInfo &info = view::EffectFilters()[size_t(row)];
    // setText does not emit textEdited, so loading a stored value does not run takeValue.
    value_->setText(QString::number(view::StoredValue(values_, info.filter)));
    // A negative maximum leaves the box disabled for that filter.
    value_->setEnabled(info.maximum >= 0);
    range_->setText(view::RangeText(info.filter));
    showPreview();
}

bool TFrmImageFilterSetting::takeValue() {
    if (!selected_) return true;
    const view::EffectFilter filter = view::EffectFilters()[size_t(*selected_)].filter;
    const std::optional<int> value = view::ValidFilterValue(filter, value_->text());
    if (!value) {
        QMessageBox::critical(this, windowTitle(), QStringLiteral("適用値が設定範囲を超えてます。"));
        value_->setFocus();
        value_->selectAll();
        return false;
    }
    view::StoredValue(values_, filter) = *value;
    showPreview();
    return true;
}

void TFrmImageFilterSetting::showPreview() {
    previewed_ = source_;
    if (selected_ && !previewed_.isNull()) {
        const view::EffectFilter filter = view::EffectFilters()[size_t(*selected_)].filter;
        int value = view::StoredValue(values_, filter);
        // Only the local value is raised: a stored 0 previews as 1 and stays 0 in values_.
        if (filter == view::EffectFilter::Mosaic) value = std::max(value, 1);  // blocks of at least one pixel
        imaging::TZekImageEffect effect;
        effect.TargetBitmap = &previewed_;
        view::MakeFilter(filter, value)(effect);
    }
    if (previewed_.isNull()) {
        preview_->clear();
        return;
    }
    // The picture is scaled to fit the 320 x 240 pane with its proportions kept, so a 640 x 320
    // preview is drawn as 320 x 160.
    preview_->setPixmap(
        QPixmap::fromImage(previewed_).scaled(preview_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TFrmImageFilterSetting::accept() {
    // Refused text can still be standing in the box while values_ holds the last valid number, so
    // the box is checked once more before closing.
    if (!takeValue()) return;
    QDialog::accept();
}

}  // namespace qm::dialogs
