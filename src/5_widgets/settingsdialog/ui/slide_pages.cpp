// The pages スライドショー and スライド設定.

#include "settingsdialog/ui/setting_pages.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace qm::settingsdialog {

namespace {

// Page for how the slide show draws pictures and text. One memo box serves two texts, one for
// folder display and one for album display: texts_ holds both, and the kind_ radio buttons choose
// which one the memo shows. The current edits of the shown text exist only in the memo until the
// radio changes, so the toggle handler and store() both have to allow for that.
class SlideShowPage : public SettingPage {
public:
    explicit SlideShowPage(const PageContext &c) : SettingPage(QStringLiteral("スライドショー"), c) {
        QGroupBox *picture = group(QStringLiteral("イメージの表示"));
        stretch_ = radios(picture,
                          {QStringLiteral("元のイメージサイズで表示する"),
                           QStringLiteral("サイズが画面より大きい場合は画面のサイズに合わせる")},
                          "rdoSlideStretch");
        back_ = new ColourButton("btnSlideBackColor", QStringLiteral("背景色"), c, picture);
        picture->layout()->addWidget(back_);
        QGroupBox *text = group(QStringLiteral("テキスト"));
        auto *row = new QHBoxLayout;
        font_ = new FontButton("btnSlideFont", QStringLiteral("%1, Size: %2 pt"), c, text);
        fontColour_ = new ColourButton("btnSlideFontColor", QStringLiteral("文字色"), c, text);
        textBack_ = new ColourButton("btnSlideTextBackColor", QStringLiteral("文字の背景色"), c, text);
        row->addWidget(font_);
        row->addWidget(fontColour_);
        row->addWidget(textBack_);
        // addLayout belongs to QBoxLayout and not to QLayout, hence the cast; it relies on group()
        // having given the box a box layout.
        auto *textLayout = static_cast<QBoxLayout *>(text->layout());
        textLayout->addLayout(row);
        penetration_ = check("cbxPenetration", QStringLiteral("文字の背景を透過する"), text);
        enable_ = check("cbxEnableText", QStringLiteral("テキストを表示する"), text);
        textLayout->addWidget(penetration_);
        textLayout->addWidget(enable_);
        auto *kinds = new QHBoxLayout;
        kind_ = new QButtonGroup(text);
        const QString kindTexts[2] = {QStringLiteral("フォルダ表示"), QStringLiteral("アルバム表示")};
        for (int i = 0; i < 2; ++i) {
            auto *radio = new QRadioButton(kindTexts[i], text);
            radio->setObjectName(QStringLiteral("rdoTextKind%1").arg(i));
            kind_->addButton(radio, i);
            kinds->addWidget(radio);
        }
        // Checked before the connection below exists, so the handler does not run while the page
        // is being built. From here on one of the two kinds is chosen.
        kind_->button(0)->setChecked(true);
        position_ = combo("cmbTextPosition", Captions(kTextPositions), text);
        kinds->addWidget(new QLabel(QStringLiteral("表示位置"), text));
        kinds->addWidget(position_);
        textLayout->addLayout(kinds);
        memo_ = new QPlainTextEdit(text);
        memo_->setObjectName(QStringLiteral("memText"));
        memo_->setMaximumHeight(60);
        textLayout->addWidget(memo_);
        // A switch sends two signals, first "off" from the old button and then "on" from the new
        // one. From folder to album, that saves the memo to texts_[0] and then shows texts_[1].
        // The order matters: filling the memo first would save the new text under the old kind.
        connect(kind_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
            if (on)
                memo_->setPlainText(texts_[id]);
            else
                texts_[id] = memo_->toPlainText();
        });
        connect(enable_, &QCheckBox::toggled, this, &SlideShowPage::enableText);
        // The check box starts unticked and toggled reports changes only, so the starting state
        // has to be set by hand.
        enableText(false);
    }
    // Fills the controls from the values. Texts go to texts_ before the memo, which then shows the
    // folder text.
    void load(const SettingValues &v) override {
        stretch_->button(v.slideStretch ? 1 : 0)->setChecked(true);
        back_->setColour(v.slideBackColor);
        font_->setFont(v.slideFontName, v.slideFontSize);
        fontColour_->setColour(v.slideFontColor);
        textBack_->setColour(v.slideTextBackColor);
        penetration_->setChecked(v.penetration);
        enable_->setChecked(v.enableText);
        // setChecked sends nothing when the tick does not change; this call makes the controls
        // match the value in either case.
        enableText(v.enableText);
        texts_[0] = v.textDir;
        texts_[1] = v.textAlbum;
        kind_->button(0)->setChecked(true);
        // Radio 0 is already on after construction, so checking it again sends no signal and the
        // memo has to be filled directly.
        memo_->setPlainText(texts_[0]);
        SelectIndex(position_, v.textPosition);
    }
    void store(SettingValues &v) const override {
        v.slideStretch = stretch_->checkedId() == 1;
        v.slideBackColor = back_->colour();
        v.slideFontName = font_->fontName();
        v.slideFontSize = font_->fontSize();
        v.slideFontColor = fontColour_->colour();
        v.slideTextBackColor = textBack_->colour();
        v.penetration = penetration_->isChecked();
        v.enableText = enable_->isChecked();
        // checkedId() is -1 when no button is on; that counts as 0, the folder text.
        const int shown = std::max(0, kind_->checkedId());
        // The shown text is read from the memo, the other from texts_. With the album shown, shown
        // is 1: textAlbum takes the memo's text and textDir takes texts_[0].
        v.textDir = shown == 0 ? memo_->toPlainText() : texts_[0];
        v.textAlbum = shown == 1 ? memo_->toPlainText() : texts_[1];
        v.textPosition = position_->currentIndex();
    }

private:
    // Greys out the controls that matter only when text is shown. Their contents stay, and store()
    // still writes them, so unticking the box loses no text.
    void enableText(bool on) {
        for (QAbstractButton *b : kind_->buttons()) b->setEnabled(on);
        memo_->setEnabled(on);
        position_->setEnabled(on);
    }

    QButtonGroup *stretch_ = nullptr;
    ColourButton *back_ = nullptr;
    FontButton *font_ = nullptr;
    ColourButton *fontColour_ = nullptr;
    ColourButton *textBack_ = nullptr;
    QCheckBox *penetration_ = nullptr;
    QCheckBox *enable_ = nullptr;
    QButtonGroup *kind_ = nullptr;
    QComboBox *position_ = nullptr;
    QPlainTextEdit *memo_ = nullptr;
    // The entry of the kind now shown may be older than the memo; it is refreshed only when the
    // radio moves away from it.
    QString texts_[2];  // the folder text and the album text
};

// Page for how slides advance: by hand or by timer, at random, with music, and what the mouse
// wheel does. No control here depends on another, so load() and store() simply mirror each other.
class SlideSettingPage : public SettingPage {
public:
    explicit SlideSettingPage(const PageContext &c) : SettingPage(QStringLiteral("スライド設定"), c) {
        QGroupBox *method = group(QStringLiteral("スライドの方法"));
        method_ =
            radios(method,
                   {QStringLiteral("マウス／キーボード入力によりスライドする"), QStringLiteral("自動的にスライドする")},
                   "rdoSlideMethod");
        auto *row = new QHBoxLayout;
        seconds_ = new QLineEdit(method);
        seconds_->setObjectName(QStringLiteral("edtSlideTime"));
        // At most four digits, so 9999 seconds is the longest time that can be typed. The value
        // stays text on this page; nothing here turns it into a number.
        digitsOnly(seconds_, 4);
        row->addWidget(seconds_);
        row->addWidget(new QLabel(QStringLiteral("秒"), method));
        row->addStretch();
        static_cast<QBoxLayout *>(method->layout())->addLayout(row);
        random_ = check("cbxRandomSlide", QStringLiteral("ランダムにスライドする"));
        playBgm_ = check("cbxSlidePlayBgm", QStringLiteral("BGMを再生する"));
        column().addWidget(random_);
        column().addWidget(playBgm_);
        wheel_ = radios(group(QStringLiteral("マウスホイール")),
                        {QStringLiteral("前の画像・次の画像へ移動する (マウスボタンドラッグでスクロール)"),
                         QStringLiteral("画像を上下にスクロールする (マウスボタンで次の画像・前の画像へ移動)")},
                        "rdoWheel");
        column().addStretch();
    }
    void load(const SettingValues &v) override {
        method_->button(v.autoSlide ? 1 : 0)->setChecked(true);
        seconds_->setText(v.slideTime);
        random_->setChecked(v.randomSlide);
        playBgm_->setChecked(v.slidePlayBgm);
        // The order is reversed compared with method_: true selects radio 0, because moving
        // between pictures is the first choice in the list. store() has to test for 0 in the same
        // way.
        wheel_->button(v.wheelMoves ? 0 : 1)->setChecked(true);
    }
    void store(SettingValues &v) const override {
        v.autoSlide = method_->checkedId() == 1;
        v.slideTime = seconds_->text();
        v.randomSlide = random_->isChecked();
        v.slidePlayBgm = playBgm_->isChecked();
        v.wheelMoves = wheel_->checkedId() == 0;
    }

private:
    QButtonGroup *method_ = nullptr;
    QLineEdit *seconds_ = nullptr;
    QCheckBox *random_ = nullptr;
    QCheckBox *playBgm_ = nullptr;
    QButtonGroup *wheel_ = nullptr;
};

}  // namespace

// The page starts without a parent; the caller takes ownership, as the dialog does by adding it to
// its stack. The page keeps a reference to the context, which must therefore outlive it.
SettingPage *MakeSlideShowPage(const PageContext &context) {
    return new SlideShowPage(context);
}
SettingPage *MakeSlideSettingPage(const PageContext &context) {
    return new SlideSettingPage(context);
}

}  // namespace qm::settingsdialog
