// The pages サムネイルモード and 壁紙の設定.

#include "imaging/picture_load.h"
#include "imaging/zek_image.h"
#include "settingsdialog/ui/setting_pages.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

namespace qm::settingsdialog {

namespace {

// Stored names of the window size modes, indexed by radio button number: 0 is "select", 1
// "fitback", 2 "savesize". The order must match the texts given to radios() below.
const QStringList kThumbSizeModes = {QStringLiteral("select"), QStringLiteral("fitback"), QStringLiteral("savesize")};

// Page for the thumbnail window: its size, its bars and the look of the cells. The list of window
// sizes applies only to the first size mode and is enabled only while that mode is chosen.
class ThumbModePage : public SettingPage {
public:
    explicit ThumbModePage(const PageContext &c) : SettingPage(QStringLiteral("サムネイルモード"), c) {
        QGroupBox *size = group(QStringLiteral("ウインドウサイズ"));
        mode_ = radios(size,
                       {QStringLiteral("画面サイズを指定する"), QStringLiteral("壁紙のサイズに合わせる"),
                        QStringLiteral("終了時のサイズを記憶する")},
                       "rdoThumbSizeMode");
        windowSize_ = combo("cmbThumbWindowSize", Captions(kWindowSizes), size);
        // Position 1 places the list directly after the first radio button, the choice it belongs
        // to.
        static_cast<QBoxLayout *>(size->layout())->insertWidget(1, windowSize_);
        fixed_ = check("cbxThumbFixationSize", QStringLiteral("ウインドウサイズを固定する"), size);
        size->layout()->addWidget(fixed_);
        QGroupBox *barsBox = group(QStringLiteral("バーの表示"));
        bars_ = new BarBoxes(QStringLiteral("cbxThumb"), QStringLiteral("タイトルエリアを表示する"), barsBox);
        barsBox->layout()->addWidget(bars_);
        QGroupBox *cells = group(QStringLiteral("サムネイル"));
        auto *form = new QFormLayout;
        // The dialog finds this list by its object name to keep it in step with the explorer's
        // icon sizes; renaming it breaks that link.
        thumbSize_ = combo("cmbThumbSize", Captions(kThumbSizes), cells);
        margin_ = combo("cmbThumbMargin", Captions(kMargins), cells);
        effect_ = combo("cmbThumbEffect", Captions(kEffects), cells);
        form->addRow(QStringLiteral("サイズ"), thumbSize_);
        form->addRow(QStringLiteral("余白"), margin_);
        form->addRow(QStringLiteral("エフェクト"), effect_);
        static_cast<QBoxLayout *>(cells->layout())->addLayout(form);
        column().addStretch();
        connect(mode_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
            // Both the button going off and the one going on report here. Only button 0 matters:
            // its "on" enables the list and its "off" disables it.
            if (id == 0) windowSize_->setEnabled(on);
        });
    }
    void load(const SettingValues &v) override {
        // An unknown name gives -1 from indexOf, which max turns into 0, so the page falls back to
        // "select". "savesize" gives 2 and checks the third button.
        mode_->button(std::max(0, int(kThumbSizeModes.indexOf(v.thumbSizeMode))))->setChecked(true);
        // Set directly as well, because the handler hears nothing about button 0 when that button
        // does not change.
        windowSize_->setEnabled(mode_->checkedId() == 0);
        SelectIndex(windowSize_, v.thumbWindowSize);
        fixed_->setChecked(v.thumbFixationSize);
        bars_->load(v.thumbBars);
        SelectIndex(thumbSize_, v.thumbSize);
        SelectIndex(margin_, v.thumbMargin);
        SelectIndex(effect_, v.thumbEffect);
    }
    void store(SettingValues &v) const override {
        // With no button on, checkedId() is -1 and value() returns its second argument, "select".
        v.thumbSizeMode = kThumbSizeModes.value(mode_->checkedId(), kThumbSizeModes[0]);
        v.thumbWindowSize = windowSize_->currentIndex();
        v.thumbFixationSize = fixed_->isChecked();
        v.thumbBars = bars_->value();
        v.thumbSize = thumbSize_->currentIndex();
        v.thumbMargin = margin_->currentIndex();
        v.thumbEffect = effect_->currentIndex();
    }

private:
    QButtonGroup *mode_ = nullptr;
    QComboBox *windowSize_ = nullptr;
    QCheckBox *fixed_ = nullptr;
    BarBoxes *bars_ = nullptr;
    QComboBox *thumbSize_ = nullptr;
    QComboBox *margin_ = nullptr;
    QComboBox *effect_ = nullptr;
};

// Page for the wallpaper file and how it is drawn, with a live preview. A change of path decodes
// the file into picture_; a change of position, stretch or brightness only redraws from picture_,
// so moving the slider never reads the file again.
class WallpaperPage : public SettingPage {
public:
    explicit WallpaperPage(const PageContext &c) : SettingPage(QStringLiteral("壁紙の設定"), c) {
        QGroupBox *file = group(QStringLiteral("壁紙ファイル"));
        auto *fileLayout = static_cast<QBoxLayout *>(file->layout());
        path_ = pickerRow(*fileLayout, "edtWallpaper", QStringLiteral("参照"), "btnWallpaper",
                          [this](const QString &current) { return context_.choose.picture(this, current); });
        auto *clear = new QPushButton(QStringLiteral("壁紙をクリア"), file);
        clear->setObjectName(QStringLiteral("btnClearWallpaper"));
        fileLayout->addWidget(clear, 0, Qt::AlignLeft);
        auto *row = new QHBoxLayout;
        auto *options = new QVBoxLayout;
        auto *place = new QGroupBox(QStringLiteral("表示方法"), this);
        // The layout installs itself on the box; without it place->layout() would be null further
        // down.
        new QVBoxLayout(place);
        position_ =
            radios(place, {QStringLiteral("中央に表示する"), QStringLiteral("並べて表示する")}, "rdoWallpaperPos");
        stretch_ = check("cbxStrech", QStringLiteral("拡大・縮小して表示する"), place);
        place->layout()->addWidget(stretch_);
        brightness_ = new QSlider(Qt::Horizontal, this);
        brightness_->setObjectName(QStringLiteral("trkBrightness"));
        // 20 is the middle and means unchanged brightness; drawPreview() turns the position into a
        // factor.
        brightness_->setRange(0, 40);
        options->addWidget(place);
        options->addWidget(new QLabel(QStringLiteral("明るさ"), this));
        options->addWidget(brightness_);
        options->addStretch();
        preview_ = new QLabel(this);
        preview_->setObjectName(QStringLiteral("lblPreview"));
        preview_->setFixedSize(kPreview);
        preview_->setFrameShape(QFrame::Box);
        row->addLayout(options, 1);
        row->addWidget(preview_, 0, Qt::AlignTop);
        column().addLayout(row);
        column().addStretch();
        // Clearing the box sends textChanged, which leads to loadPicture() and empties the
        // preview, so nothing else is needed here.
        connect(clear, &QPushButton::clicked, path_, &QLineEdit::clear);
        connect(path_, &QLineEdit::textChanged, this, &WallpaperPage::loadPicture);
        connect(position_, &QButtonGroup::idToggled, this, [this](int, bool on) {
            // A switch reports twice, once for each button; reacting only to "on" draws once, when
            // the new choice is in place.
            if (on) drawPreview();
        });
        connect(stretch_, &QCheckBox::toggled, this, &WallpaperPage::drawPreview);
        connect(brightness_, &QSlider::valueChanged, this, &WallpaperPage::drawPreview);
    }
    void load(const SettingValues &v) override {
        path_->setText(v.wallpaper);
        position_->button(v.wallpaperCenter ? 0 : 1)->setChecked(true);
        stretch_->setChecked(v.wallpaperStretch);
        brightness_->setValue(v.brightness);
        // setText sends no signal when the path is the same as before, for example empty on first
        // opening. This call makes sure the preview is drawn, with all the options set.
        loadPicture();
    }
    void store(SettingValues &v) const override {
        v.wallpaper = path_->text();
        v.wallpaperCenter = position_->checkedId() == 0;
        v.wallpaperStretch = stretch_->isChecked();
        v.brightness = brightness_->value();
    }

private:
    // The preview stands for a 640 × 480 panel.
    static constexpr QSize kPreview{192, 144};
    // 192 / 640 is 0.3, and 144 / 480 gives the same, so one factor serves both directions.
    // Changing kPreview means changing this too.
    static constexpr double kPreviewScale = 192.0 / 640.0;

    void loadPicture() {
        // Emptied first, so an empty path or a failed load leaves no trace of the previous picture
        // in the preview.
        picture_ = QImage();
        if (!path_->text().isEmpty()) {
            imaging::LoadRequest request;
            request.getType = imaging::igtPreview;
            request.box = QSize(640, 480);
            request.pluginExts = &context_.env.susieExts;
            request.pluginDecode = context_.env.susieDecode;
            const imaging::LoadResult loaded = imaging::Load(path_->text(), request);
            // The size comes from the original, not from the decoded picture, which may have been
            // reduced to fit the 640 × 480 box. A 1920 × 1080 file becomes 576 × 324, so it
            // overflows the preview just as it would overflow the panel. A file 3 pixels wide
            // gives 0.9, cut to 0, and max keeps it at 1.
            if (loaded.code == 0 && !loaded.original.isEmpty())
                picture_ = loaded.picture.scaled(std::max(1, int(loaded.original.width() * kPreviewScale)),
                                                 std::max(1, int(loaded.original.height() * kPreviewScale)));
        }
        drawPreview();
    }
    // Composes the whole preview anew from picture_ and the present state of the controls. It also
    // runs when picture_ is null, after the wallpaper was cleared or could not be read.
    void drawPreview() {
        imaging::ZekImageComposer composer;
        composer.setSize(kPreview);
        composer.setColor(0xFFFFFF);
        // Centre and tile come from the same button group, so at most one of them is true.
        composer.setCenter(position_->checkedId() == 0);
        composer.setArranges(position_->checkedId() == 1);
        composer.setStretch(stretch_->isChecked());
        // Maps 0 to 40 onto a factor from 0.0 to 2.0: 20 gives 1.0 and 30 gives 1.5. Dividing by
        // 20.0 keeps the fraction that whole-number division would drop.
        composer.setBrightness(1.0 + (brightness_->value() - 20) / 20.0);
        composer.setPicture(picture_);
        preview_->setPixmap(QPixmap::fromImage(composer.compose()));
    }

    QLineEdit *path_ = nullptr;
    QButtonGroup *position_ = nullptr;
    QCheckBox *stretch_ = nullptr;
    QSlider *brightness_ = nullptr;
    QLabel *preview_ = nullptr;
    // Already scaled down for the preview; null when there is no wallpaper or it could not be
    // loaded.
    QImage picture_;
};

}  // namespace

// The class stays private to this source, so callers see only the SettingPage interface. As with
// the other makers, the page comes without a parent and keeps a reference to the context.
SettingPage *MakeThumbModePage(const PageContext &context) {
    return new ThumbModePage(context);
}
SettingPage *MakeWallpaperPage(const PageContext &context) {
    return new WallpaperPage(context);
}

}  // namespace qm::settingsdialog
