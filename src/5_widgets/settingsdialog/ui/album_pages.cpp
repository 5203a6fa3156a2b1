// The pages アルバムの表示, コメントの表示 and アルバムファイルの作成.

#include "settingsdialog/ui/setting_pages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>

namespace qm::settingsdialog {

namespace {

// Like the other pages here, it makes its widgets once in the constructor; load() copies settings
// into them and store() copies them back. store() writes only the fields this page shows, so what
// other pages put into the same SettingValues is left as it was.
class AlbumShowPage : public SettingPage {
public:
    explicit AlbumShowPage(const PageContext &c) : SettingPage(QStringLiteral("アルバムの表示"), c) {
        playBgm_ = check("cbxLoadBgmPlay", QStringLiteral("アルバムを開いた時にBGMを再生する"));
        column().addWidget(playBgm_);
        QGroupBox *barsBox = group(QStringLiteral("バーの表示"));
        bars_ = new BarBoxes(QStringLiteral("cbxAlbum"), QStringLiteral("タイトルエリアを表示する"), barsBox);
        barsBox->layout()->addWidget(bars_);
        column().addStretch();
    }
    void load(const SettingValues &v) override {
        playBgm_->setChecked(v.loadBgmPlay);
        bars_->load(v.albumBars);
    }
    void store(SettingValues &v) const override {
        v.loadBgmPlay = playBgm_->isChecked();
        v.albumBars = bars_->value();
    }

private:
    QCheckBox *playBgm_ = nullptr;
    BarBoxes *bars_ = nullptr;
};

// Font, decoration and frame of the comment text. The widgets hold the edited values between
// load() and store(); the page keeps no copy of its own.
class CommentPage : public SettingPage {
public:
    explicit CommentPage(const PageContext &c) : SettingPage(QStringLiteral("コメントの表示"), c) {
        QGroupBox *text = group(QStringLiteral("文字"));
        font_ = new FontButton("btnCommentFont", QStringLiteral("%1 size:%2 px"), c, text);
        fontColour_ = new ColourButton("btnCommentFontColor", QStringLiteral("文字色"), c, text);
        text->layout()->addWidget(font_);
        text->layout()->addWidget(fontColour_);
        QGroupBox *decoration = group(QStringLiteral("文字の装飾"));
        // The button ids are what fontDecoration stores, so the order of kFontDecorations is part
        // of the saved setting: reordering the captions would give old settings another meaning.
        decoration_ = radios(decoration, Captions(kFontDecorations), "rdoFontDec");
        decorationColour_ = new ColourButton("btnFontDecColor", QStringLiteral("装飾色"), c, decoration);
        decoration->layout()->addWidget(decorationColour_);
        QGroupBox *frame = group(QStringLiteral("枠"));
        auto *form = new QFormLayout;
        frameColour_ = new ColourButton("btnFrameColor", QStringLiteral("枠の色"), c, frame);
        alpha_ = new QLineEdit(frame);
        alpha_->setObjectName(QStringLiteral("edtFrameAlpha"));
        digitsOnly(alpha_, 3);
        form->addRow(frameColour_);
        form->addRow(QStringLiteral("透明度 (%)"), alpha_);
        // QLayout has no addLayout(), hence the cast. It is unchecked and relies on group() giving
        // its box a QBoxLayout.
        static_cast<QBoxLayout *>(frame->layout())->addLayout(form);
        justify_ = check("cbxCommentTextJustify", QStringLiteral("枠を文字の幅に合わせる"), frame);
        frame->layout()->addWidget(justify_);
        column().addStretch();
    }
    void load(const SettingValues &v) override {
        font_->setFont(v.commentFontName, v.commentFontSize);
        fontColour_->setColour(v.commentFontColor);
        // button() returns null for an unknown id and the result is used at once, so
        // fontDecoration must be the id of one of the radio buttons.
        decoration_->button(v.fontDecoration)->setChecked(true);
        decorationColour_->setColour(v.decorationColor);
        frameColour_->setColour(v.frameColor);
        // The value travels as text in both directions, with no conversion to a number here; an
        // empty field is stored as an empty string.
        alpha_->setText(v.frameAlpha);
        justify_->setChecked(v.commentTextJustify);
    }
    void store(SettingValues &v) const override {
        v.commentFontName = font_->fontName();
        v.commentFontSize = font_->fontSize();
        v.commentFontColor = fontColour_->colour();
        // checkedId() would be -1 with no button checked; load() checks one, so store() is meant
        // to follow a load().
        v.fontDecoration = decoration_->checkedId();
        v.decorationColor = decorationColour_->colour();
        v.frameColor = frameColour_->colour();
        v.frameAlpha = alpha_->text();
        v.commentTextJustify = justify_->isChecked();
    }

private:
    FontButton *font_ = nullptr;
    ColourButton *fontColour_ = nullptr;
    QButtonGroup *decoration_ = nullptr;
    ColourButton *decorationColour_ = nullptr;
    ColourButton *frameColour_ = nullptr;
    QLineEdit *alpha_ = nullptr;
    QCheckBox *justify_ = nullptr;
};

// Where the album program lies and what happens once an album has been made. The two check boxes
// are independent: both, one or neither may be set.
class MakeAlbumPage : public SettingPage {
public:
    explicit MakeAlbumPage(const PageContext &c) : SettingPage(QStringLiteral("アルバムファイルの作成"), c) {
        QGroupBox *program = group(QStringLiteral("Quillmere Album の場所"));
        // The callback runs long after the constructor, on a click, so it goes through context_
        // and not through the parameter `c`, whose lifetime is the caller's business. It receives
        // the path now in the field and returns the chosen one.
        path_ = pickerRow(*static_cast<QBoxLayout *>(program->layout()), "edtAlbumProgram", QStringLiteral("参照"),
                          "btnAlbumProgram", [this](const QString &current) {
                              return context_.choose.program(this, current, QStringLiteral("Quillmere_Album"));
                          });
        QGroupBox *after = group(QStringLiteral("アルバム作成後"));
        openAlbum_ = check("cbxAlbumMakedOpenAlbum", QStringLiteral("作成したアルバムを開く"), after);
        openFolder_ = check("cbxAlbumMakedOpenFolder", QStringLiteral("アルバムを作成したフォルダを開く"), after);
        after->layout()->addWidget(openAlbum_);
        after->layout()->addWidget(openFolder_);
        column().addStretch();
    }
    void load(const SettingValues &v) override {
        path_->setText(v.albumProgram);
        openAlbum_->setChecked(v.albumMadeOpenAlbum);
        openFolder_->setChecked(v.albumMadeOpenFolder);
    }
    void store(SettingValues &v) const override {
        // The path is taken as it stands in the field, so one typed by hand is stored just like a
        // picked one, without a check that the program exists.
        v.albumProgram = path_->text();
        v.albumMadeOpenAlbum = openAlbum_->isChecked();
        v.albumMadeOpenFolder = openFolder_->isChecked();
    }

private:
    QLineEdit *path_ = nullptr;
    QCheckBox *openAlbum_ = nullptr;
    QCheckBox *openFolder_ = nullptr;
};

}  // namespace

// The page classes are local to this file, so these three functions are the way to create them,
// and callers see only SettingPage.
SettingPage *MakeAlbumShowPage(const PageContext &context) {
    return new AlbumShowPage(context);
}
SettingPage *MakeCommentPage(const PageContext &context) {
    return new CommentPage(context);
}
SettingPage *MakeMakeAlbumPage(const PageContext &context) {
    return new MakeAlbumPage(context);
}

}  // namespace qm::settingsdialog
