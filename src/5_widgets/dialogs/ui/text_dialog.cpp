/*
 * Collects the text, position, font, colours and alignment for stamping text onto a picture.
 * Number boxes are created by addBox and found again by label through boxes_, while the radio
 * groups are read by button id. Font and colour choices go into setting_ as soon as they are made;
 * the remaining entries are checked and copied there by accept(). The result is complete only
 * after the dialog ends with OK.
 */
#include "dialogs/ui/text_dialog.h"

#include "imaging/pixels/bitmap.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <optional>

namespace qm::dialogs {

namespace {

// Each button's id is its position in captions, which accept() uses as an index into its tables of
// names. The first button starts checked, so checkedId() does not return -1. The captions must not
// be empty, or button(0) would be null.
QGroupBox *radioGroup(const QString &title, const QStringList &captions, QButtonGroup *group, QWidget *parent) {
    auto *box = new QGroupBox(title, parent);
    auto *layout = new QHBoxLayout(box);
    for (qsizetype i = 0; i < captions.size(); ++i) {
        auto *radio = new QRadioButton(captions[i], box);
        group->addButton(radio, int(i));
        layout->addWidget(radio);
    }
    group->button(0)->setChecked(true);
    return box;
}

// Whole numbers as the boxes hold them; nothing when the text is not one.
std::optional<int> number(const QLineEdit *box) {
    // Surrounding spaces are allowed, so " 12 " gives 12, while an empty text, "1.5" or a number
    // too large for int gives nothing.
    bool ok = false;
    const int value = box->text().trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

}  // namespace

TFrmDrawText::TFrmDrawText(const QRect &marked, const QSize &areaSize, QWidget *parent)
    : QDialog(parent),
      memo_(new QPlainTextEdit(this)),
      fontPanel_(new QLabel(this)),
      decoration_(new QButtonGroup(this)),
      horizontal_(new QButtonGroup(this)),
      vertical_(new QButtonGroup(this)),
      useBack_(new QCheckBox(QStringLiteral("背景色を設定する"), this)),
      backAlpha_(new QCheckBox(QStringLiteral("背景を半透明表示する"), this)),
      backColour_(nullptr) {
    setWindowTitle(QStringLiteral("テキストを挿入"));
    auto *place = new QFormLayout;
    addBox(QStringLiteral("左座標"), QString::number(marked.left()));
    addBox(QStringLiteral("上座標"), QString::number(marked.top()));
    // With nothing marked, a width of 0 and an area 640 wide put 640 in the box; a marked width of
    // 200 stays 200.
    addBox(QStringLiteral("横幅"), QString::number(marked.width() > 0 ? marked.width() : areaSize.width()));
    addBox(QStringLiteral("高さ"), QString::number(marked.height() > 0 ? marked.height() : areaSize.height()));
    addBox(QStringLiteral("余白上下"), QStringLiteral("5"));
    addBox(QStringLiteral("余白左右"), QStringLiteral("5"));
    // The labels are listed again because QMap iterates in key order, not in the order of
    // insertion. Each must match its addBox call, or the row would get a null edit.
    for (const char16_t *label : {u"左座標", u"上座標", u"横幅", u"高さ", u"余白上下", u"余白左右"})
        place->addRow(QString::fromUtf16(label), boxes_.value(QString::fromUtf16(label)));

    imaging::TextFont font;
    font.size = 11;
    // Fills the font panel as well as setting_, so the two agree before the user picks anything.
    setTextFont(font, false);
    auto *chooseFont = new QPushButton(QStringLiteral("フォント..."), this);
    connect(chooseFont, &QPushButton::clicked, this, [this] {
        bool ok = false;
        QFont current(setting_.TextFont.name);
        current.setPointSize(setting_.TextFont.size);
        const QFont chosen = QFontDialog::getFont(&ok, current, this);
        if (!ok) return;
        // Starts from the current font so that its colour survives, as the QFont brings none.
        imaging::TextFont font = setting_.TextFont;
        font.name = chosen.family();
        // pointSize() is -1 for a font sized in pixels; the previous size is kept then.
        font.size = chosen.pointSize() > 0 ? chosen.pointSize() : font.size;
        font.bold = chosen.bold();
        font.italic = chosen.italic();
        font.underline = chosen.underline();
        font.strikeOut = chosen.strikeOut();
        setTextFont(font, true);
    });
    // The font dialog here has no colour of its own, so the text colour has its button.
    auto *fontRow = new QHBoxLayout;
    fontRow->addWidget(fontPanel_, 1);
    fontRow->addWidget(chooseFont);
    fontRow->addWidget(new QLabel(QStringLiteral("文字色"), this));
    // The button keeps the address of this member. setTextFont assigns over the whole font but
    // does not move it, so the pointer stays valid.
    fontRow->addWidget(colourButton(&setting_.TextFont.color));

    auto *decorationRow = new QHBoxLayout;
    decorationRow->addWidget(radioGroup(
        QStringLiteral("装飾"), {QStringLiteral("縁取り"), QStringLiteral("影をつける"), QStringLiteral("装飾なし")},
        decoration_, this));
    decorationRow->addWidget(colourButton(&setting_.DecorationColor));

    auto *backRow = new QHBoxLayout;
    backRow->addWidget(useBack_);
    backColour_ = colourButton(&setting_.BackColor);
    backRow->addWidget(backColour_);
    backRow->addWidget(backAlpha_);
    backRow->addWidget(new QLabel(QStringLiteral("透明度"), this));
    // This box sits in the background row, yet it is registered in boxes_ like the others, where
    // updateBackgroundControls and accept() look it up.
    backRow->addWidget(addBox(QStringLiteral("透明度"), QStringLiteral("50")));
    backRow->addWidget(new QLabel(QStringLiteral("%"), this));
    // Both boxes are ticked before their signals are connected, so the slot does not run here. The
    // dependent controls are enabled from the start, which already matches two ticks.
    useBack_->setChecked(true);
    backAlpha_->setChecked(true);
    connect(useBack_, &QCheckBox::toggled, this, &TFrmDrawText::updateBackgroundControls);
    connect(backAlpha_, &QCheckBox::toggled, this, &TFrmDrawText::updateBackgroundControls);

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &TFrmDrawText::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TFrmDrawText::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(place);
    layout->addWidget(memo_);
    layout->addLayout(fontRow);
    layout->addLayout(decorationRow);
    layout->addLayout(backRow);
    layout->addWidget(radioGroup(QStringLiteral("横位置"),
                                 {QStringLiteral("左寄せ"), QStringLiteral("中央寄せ"), QStringLiteral("右寄せ")},
                                 horizontal_, this));
    layout->addWidget(radioGroup(QStringLiteral("縦位置"),
                                 {QStringLiteral("上寄せ"), QStringLiteral("中央寄せ"), QStringLiteral("下寄せ")},
                                 vertical_, this));
    layout->addWidget(buttons);
    // The memo is watched too, so that Shift+Enter can leave it.
    memo_->installEventFilter(this);
}

// Creates a number box and registers it under its label, but leaves placing it in a layout to the
// caller. A label used twice would replace the earlier entry.
QLineEdit *TFrmDrawText::addBox(const QString &label, const QString &value) {
    auto *box = new QLineEdit(value, this);
    box->setObjectName(label);
    boxes_.insert(label, box);
    box->installEventFilter(this);
    return box;
}

// Makes a swatch button that edits the colour behind the pointer directly. The pointed-to value
// must live as long as the button; the callers pass members of setting_.
QPushButton *TFrmDrawText::colourButton(int32_t *colour) {
    auto *button = new QPushButton(this);
    button->setFixedWidth(32);
    // Reads the colour through the pointer on each call, so the same lambda serves for the first
    // painting and after every change.
    const auto paint = [button, colour] {
        button->setStyleSheet(QStringLiteral("background-color: %1").arg(imaging::colorFromTColor(*colour).name()));
    };
    paint();
    connect(button, &QPushButton::clicked, this, [this, colour, paint] {
        const QColor chosen = QColorDialog::getColor(imaging::colorFromTColor(*colour), this);
        // An invalid colour means the colour dialog was cancelled, and the old one stays.
        if (!chosen.isValid()) return;
        *colour = imaging::tcolorFromColor(chosen);
        paint();
    });
    return button;
}

QLineEdit *TFrmDrawText::box(const QString &label) const {
    return boxes_.value(label);
}

QString TFrmDrawText::fontPanelText() const {
    return fontPanel_->text();
}

void TFrmDrawText::setTextFont(const imaging::TextFont &font, bool chosen) {
    setting_.TextFont = font;
    // The capital letter tells the two cases apart: a font named Arial at 11 reads "Arial Size:11
    // px" as a default and "Arial size:11 px" once chosen.
    fontPanel_->setText(font.name + (chosen ? QStringLiteral(" size:") : QStringLiteral(" Size:")) +
                        QString::number(font.size) + QStringLiteral(" px"));
}

void TFrmDrawText::updateBackgroundControls() {
    backColour_->setEnabled(useBack_->isChecked());
    backAlpha_->setEnabled(useBack_->isChecked());
    // The percentage needs both ticks: a background colour, and that colour shown translucent.
    boxes_.value(QStringLiteral("透明度"))->setEnabled(useBack_->isChecked() && backAlpha_->isChecked());
}

// Enter moves on to the next control, except inside the memo, where it starts a new line.
bool TFrmDrawText::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Shift+Enter moves on from the memo as well; plain Enter there falls through to the
        // editor.
        if (enter && (watched != memo_ || key->modifiers() & Qt::ShiftModifier)) {
            focusNextChild();
            // Swallows the key, so that QDialog does not take Enter as a press of its default
            // button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Puts the cursor on the faulty entry with its text selected, so the user can type over it once
// the message is closed. The dialog stays open, because accept() returns straight after.
void TFrmDrawText::refuse(QLineEdit *box, const QString &message) {
    box->setFocus();
    box->selectAll();
    QMessageBox::critical(this, windowTitle(), message);
}

void TFrmDrawText::accept() {
    QLineEdit *width = box(QStringLiteral("横幅")), *height = box(QStringLiteral("高さ"));
    QLineEdit *alpha = box(QStringLiteral("透明度"));
    // Both sizes must be readable numbers before the comparisons below dereference them.
    for (QLineEdit *size : {width, height})
        if (!number(size)) return refuse(size, QStringLiteral("'%1' は有効な整数値ではありません。").arg(size->text()));
    if (*number(width) <= 0) return refuse(width, QStringLiteral("領域幅は０以上を設定してください。"));
    if (*number(height) <= 0) return refuse(height, QStringLiteral("領域高さは０以上を設定してください。"));
    const std::optional<int> percent = number(alpha);
    if (!percent || *percent > 100) return refuse(alpha, QStringLiteral("背景透明度が正しく入力されていません。"));

    // The order in these three tables must follow the captions given to radioGroup in the
    // constructor. The second decoration button, for instance, has id 1 and yields "Shadow".
    static const QString horizontal[] = {QStringLiteral("LeftJustify"), QStringLiteral("CenterJustify"),
                                         QStringLiteral("RightJustify")};
    static const QString vertical[] = {QStringLiteral("TopJustify"), QStringLiteral("CenterJustify"),
                                       QStringLiteral("BottomJustify")};
    static const QString decoration[] = {QStringLiteral("Framing"), QStringLiteral("Shadow"), QStringLiteral("None")};
    // From here on nothing is refused. Positions and margins that are not whole numbers become 0.
    setting_.TextLeft = number(box(QStringLiteral("左座標"))).value_or(0);
    setting_.TextTop = number(box(QStringLiteral("上座標"))).value_or(0);
    setting_.TextWidth = *number(width);
    setting_.TextHeight = *number(height);
    setting_.MarginTopBottom = number(box(QStringLiteral("余白上下"))).value_or(0);
    setting_.MarginLeftRight = number(box(QStringLiteral("余白左右"))).value_or(0);
    // Blank lines are kept: "a", an empty line and "b" give three entries, and an empty memo gives
    // one empty entry.
    setting_.Lines = memo_->toPlainText().split(QLatin1Char('\n'));
    setting_.Decoration = decoration[decoration_->checkedId()];
    setting_.HorzJustify = horizontal[horizontal_->checkedId()];
    setting_.VertJustify = vertical[vertical_->checkedId()];
    setting_.UseBackColor = useBack_->isChecked();
    setting_.BackAlpha = backAlpha_->isChecked();
    setting_.BackAlphaValue = *percent;
    QDialog::accept();
}

}  // namespace qm::dialogs
