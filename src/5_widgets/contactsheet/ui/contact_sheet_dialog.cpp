/*
 * Builds the dialog that collects the settings for contact sheets: sheet, thumbnails, background,
 * file names, free text, output and the list of pictures. Each make function creates one block,
 * stores the controls in members and returns the widget for the constructor to place in one of
 * three columns. Starting values come mostly from a default ContactSheetSettings, so the form
 * opens with the same defaults as the settings type. The controls themselves hold the user's
 * choices until btnMake starts MakeSheets.
 */
#include "contactsheet/ui/contact_sheet_dialog.h"

#include "contactsheet/ui/sheet_picture_list.h"
#include "contactsheet/ui/sheet_style_controls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QUrl>
#include <QVBoxLayout>

namespace qm {
using namespace contactsheet;

namespace {

// The pattern also accepts an empty text and a lone minus sign, so whoever reads the field must be
// ready for text that is not a number.
QLineEdit *numberEdit(const QString &text, QWidget *parent) {
    auto *edit = new QLineEdit(text, parent);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*")), edit));
    edit->setMaximumWidth(70);
    return edit;
}

// Returns a list whose text can also be typed. NoInsert keeps typed texts from joining the items,
// and because the box is editable, setCurrentText works even for a text that is not among them.
// The current text can therefore be anything, not just an item.
QComboBox *editableList(const QStringList &items, const QString &initial, QWidget *parent) {
    auto *list = new QComboBox(parent);
    list->setEditable(true);
    list->setInsertPolicy(QComboBox::NoInsert);
    list->addItems(items);
    list->setCurrentText(initial);
    return list;
}

// A check box that switches a group's controls on and off.
QCheckBox *enabling(const QString &caption, QGroupBox *group, QWidget *parent) {
    auto *check = new QCheckBox(caption, parent);
    // A new check box is unticked, and toggled is sent only on a change, so the group has to be
    // disabled by hand to match. Disabling it also disables every control inside.
    group->setEnabled(false);
    QObject::connect(check, &QCheckBox::toggled, group, &QWidget::setEnabled);
    return check;
}

}  // namespace

TFrmContactSheet::TFrmContactSheet(const QString &folder, const SusieExtList &exts, imaging::SusieDecode decode,
                                   QWidget *parent)
    : QDialog(parent), exts_(exts), decode_(std::move(decode)) {
    setWindowTitle(QStringLiteral("Quillmere Viewer - コンタクトシートの作成"));
    // Kept in a member so that the way of opening a path can be replaced after construction.
    openWithDesktop = [](const QString &path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };

    auto *left = new QVBoxLayout;
    left->addWidget(makeSheetGroup());
    left->addWidget(makeThumbnailGroup());
    left->addWidget(makeBackgroundGroup());
    left->addStretch();
    auto *middle = new QVBoxLayout;
    middle->addWidget(makeNamesGroup());
    middle->addWidget(makeTextGroup());
    middle->addWidget(makeOutputGroup(folder));
    auto *right = new QVBoxLayout;
    // The list gets all spare height in its column, and the column gets the spare width of the
    // dialog.
    right->addWidget(makePictureList(folder), 1);
    btnMake = new QPushButton(QStringLiteral("作成"), this);
    auto *close = new QPushButton(QStringLiteral("閉じる"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnMake);
    buttons->addWidget(close);
    right->addLayout(buttons);

    auto *columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(middle);
    columns->addLayout(right, 1);
    // The progress bar sits inside the status bar as a permanent widget, so temporary messages do
    // not cover it. It stays hidden until something shows it.
    statusBar = new QStatusBar(this);
    statusBar->setSizeGripEnabled(false);
    progressBar = new QProgressBar(statusBar);
    progressBar->setTextVisible(false);
    progressBar->setFixedWidth(300);  // the status text keeps the rest
    progressBar->hide();
    statusBar->addPermanentWidget(progressBar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addWidget(statusBar);

    connect(btnMake, &QPushButton::clicked, this, &TFrmContactSheet::MakeSheets);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Enter in a plain field presses this button. While another auto-default button has the focus,
    // Enter presses that one instead.
    btnMake->setDefault(true);
}

QWidget *TFrmContactSheet::makeSheetGroup() {
    auto *group = new QGroupBox(QStringLiteral("シートの設定"), this);
    auto *grid = new QGridLayout(group);
    // Each field takes two grid columns, the caption in the given one and the edit in the next.
    // Fields therefore start at column 0 or 2, and the colour chooser below spans all four.
    const auto field = [&](const QString &caption, const QString &value, int row, int column) {
        QLineEdit *edit = numberEdit(value, group);
        grid->addWidget(new QLabel(caption, group), row, column);
        grid->addWidget(edit, row, column + 1);
        return edit;
    };
    const ContactSheetSettings d;
    edtWidth = field(QStringLiteral("横幅"), QString::number(d.width), 0, 0);
    edtHeight = field(QStringLiteral("高さ"), QString::number(d.height), 0, 2);
    edtMarginLeft = field(QStringLiteral("余白・左"), QString::number(d.marginLeft), 1, 0);
    edtMarginTop = field(QStringLiteral("余白・上"), QString::number(d.marginTop), 1, 2);
    edtMarginRight = field(QStringLiteral("余白・右"), QString::number(d.marginRight), 2, 0);
    edtMarginBottom = field(QStringLiteral("余白・下"), QString::number(d.marginBottom), 2, 2);
    sheetColor = new ColorChooser(QStringLiteral("シート背景色"), d.sheetColor, group);
    grid->addWidget(sheetColor, 3, 0, 1, 4);
    return group;
}

QWidget *TFrmContactSheet::makeThumbnailGroup() {
    auto *group = new QGroupBox(QStringLiteral("サムネイルのサイズ"), this);
    auto *grid = new QGridLayout(group);
    QStringList sizes;
    for (const int s : {40, 50, 60, 80, 100, 120, 130, 150, 170, 190, 210})
        sizes.append(QStringLiteral("%1 x %1").arg(s));
    QStringList spacings;
    for (const int s : {1, 3, 5, 10, 15, 20, 25, 30}) spacings.append(QStringLiteral("%1 x %1").arg(s));
    // These two starting texts are written here and, unlike the colours, are not taken from
    // ContactSheetSettings. A change of the default thumbnail size or spacing there does not reach
    // the form by itself.
    cbxThumbSize = editableList(sizes, QStringLiteral("80 x 80"), group);
    cbxSpacing = editableList(spacings, QStringLiteral("3 x 3"), group);
    grid->addWidget(new QLabel(QStringLiteral("サイズ"), group), 0, 0);
    grid->addWidget(cbxThumbSize, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("余白"), group), 0, 2);
    grid->addWidget(cbxSpacing, 0, 3);
    thumbColor = new ColorChooser(QStringLiteral("背景色"), ContactSheetSettings().thumbColor, group);
    grid->addWidget(thumbColor, 1, 0, 1, 4);
    chkNoThumbBack = new QCheckBox(QStringLiteral("サムネイルに背景色を設定しない"), group);
    grid->addWidget(chkNoThumbBack, 2, 0, 1, 4);
    return group;
}

// The check box is placed beside the group, not in it: inside, it would be disabled along with the
// group and could not be ticked again. The outer box keeps the two together and has no margins, so
// it lines up with the other groups.
QWidget *TFrmContactSheet::makeBackgroundGroup() {
    auto *box = new QWidget(this);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    grpBackground = new QGroupBox(box);
    chkBackground = enabling(QStringLiteral("壁紙を設定する"), grpBackground, box);
    layout->addWidget(chkBackground);
    layout->addWidget(grpBackground);
    auto *grid = new QGridLayout(grpBackground);
    edtBackground = new QLineEdit(grpBackground);
    // Read-only stops typing but not setText, so a path set by the program still sends textChanged
    // and updates the brightness button.
    edtBackground->setReadOnly(true);
    btnBackground = new QPushButton(QStringLiteral("参照"), grpBackground);
    grid->addWidget(new QLabel(QStringLiteral("壁紙"), grpBackground), 0, 0);
    grid->addWidget(edtBackground, 0, 1, 1, 2);
    grid->addWidget(btnBackground, 0, 3);
    // The two radio buttons exclude each other because they share a parent. Another radio button
    // added directly to this group would join the same choice.
    rdoCenter = new QRadioButton(QStringLiteral("中央に表示"), grpBackground);
    rdoTile = new QRadioButton(QStringLiteral("並べて表示"), grpBackground);
    rdoCenter->setChecked(true);
    grid->addWidget(rdoCenter, 1, 0, 1, 2);
    grid->addWidget(rdoTile, 1, 2, 1, 2);
    chkFit = new QCheckBox(QStringLiteral("シート幅に合わせる"), grpBackground);
    chkFit->setChecked(true);
    grid->addWidget(chkFit, 2, 0, 1, 2);
    btnBrightness = new QPushButton(QStringLiteral("明るさの設定"), grpBackground);
    grid->addWidget(btnBrightness, 2, 2, 1, 2);
    connect(btnBackground, &QPushButton::clicked, this, &TFrmContactSheet::chooseBackground);
    connect(btnBrightness, &QPushButton::clicked, this, &TFrmContactSheet::chooseBrightness);
    connect(edtBackground, &QLineEdit::textChanged, this, &TFrmContactSheet::updateBrightnessButton);
    // The field starts empty without having sent textChanged, so the button's first state has to
    // be set by this call.
    updateBrightnessButton();
    return box;
}

// Makes one radio button per decoration, adds them to the given layout and returns the group that
// ties them together. The decoration code is the button's id, so checkedId() gives the code
// directly. If initial matches none of the three, no button is ticked and checkedId() is -1. The
// parent owns the group and the buttons.
QButtonGroup *TFrmContactSheet::makeDecorationButtons(QWidget *parent, int initial, QBoxLayout *into) {
    auto *group = new QButtonGroup(parent);
    const std::pair<const char16_t *, int> choices[] = {{u"縁取りをする", imaging::dtsOutlined},
                                                        {u"影をつける", imaging::dtsShadow},
                                                        {u"装飾をしない", imaging::dtsPlain}};
    for (const auto &[caption, code] : choices) {
        auto *button = new QRadioButton(QString::fromUtf16(caption), parent);
        group->addButton(button, code);
        button->setChecked(code == initial);
        into->addWidget(button);
    }
    return group;
}

// Follows the same plan as the background block, with the check box outside the group it switches.
// Font, decoration and decoration colour start from the names style of the default settings.
QWidget *TFrmContactSheet::makeNamesGroup() {
    auto *box = new QWidget(this);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    grpNames = new QGroupBox(box);
    chkNames = enabling(QStringLiteral("ファイル名を出力する"), grpNames, box);
    layout->addWidget(chkNames);
    layout->addWidget(grpNames);
    const ContactSheetSettings d;
    auto *inner = new QVBoxLayout(grpNames);
    namesFont = new FontChooser(grpNames);
    namesFont->setFont(d.names.font);
    inner->addWidget(namesFont);
    auto *decorations = new QHBoxLayout;
    namesDecoration = makeDecorationButtons(grpNames, d.names.decoration, decorations);
    inner->addLayout(decorations);
    namesDecorationColor = new ColorChooser(QStringLiteral("装飾色"), d.names.decorationColor, grpNames);
    inner->addWidget(namesDecorationColor);
    return box;
}

// The text block has its own font, decoration and colour controls, separate from those for the
// file names. They start from textStyle, so the two kinds of lettering can differ.
QWidget *TFrmContactSheet::makeTextGroup() {
    auto *box = new QWidget(this);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    grpText = new QGroupBox(box);
    chkText = enabling(QStringLiteral("テキストを出力する"), grpText, box);
    layout->addWidget(chkText);
    layout->addWidget(grpText);
    const ContactSheetSettings d;
    auto *inner = new QVBoxLayout(grpText);
    memText = new QPlainTextEdit(grpText);
    memText->setMaximumHeight(70);
    inner->addWidget(memText);
    auto *corner = new QHBoxLayout;
    corner->addWidget(new QLabel(QStringLiteral("テキストの出力位置"), grpText));
    cbxCorner = new QComboBox(grpText);
    // The items carry no data beside their text, so a choice is known only by its index or
    // caption. Changing the order here changes which corner an index stands for.
    for (const TextCorner c : {tcLeftTop, tcRightTop, tcLeftBottom, tcRightBottom}) cbxCorner->addItem(CornerText(c));
    corner->addWidget(cbxCorner);
    corner->addStretch();
    inner->addLayout(corner);
    textFont = new FontChooser(grpText);
    textFont->setFont(d.textStyle.font);
    inner->addWidget(textFont);
    auto *decorations = new QHBoxLayout;
    textDecoration = makeDecorationButtons(grpText, d.textStyle.decoration, decorations);
    inner->addLayout(decorations);
    textDecorationColor = new ColorChooser(QStringLiteral("装飾色"), d.textStyle.decorationColor, grpText);
    inner->addWidget(textDecorationColor);
    return box;
}

QWidget *TFrmContactSheet::makeOutputGroup(const QString &folder) {
    auto *group = new QGroupBox(QStringLiteral("コンタクトシートの作成"), this);
    auto *grid = new QGridLayout(group);
    edtFileName = new QLineEdit(ContactSheetSettings().fileName, group);
    grid->addWidget(new QLabel(QStringLiteral("ファイル名"), group), 0, 0);
    grid->addWidget(edtFileName, 0, 1);
    // This list is editable too, so the format can be a typed text other than JPG or BMP.
    cbxFormat = editableList({QStringLiteral("JPG"), QStringLiteral("BMP")}, QStringLiteral("JPG"), group);
    grid->addWidget(cbxFormat, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("(複数ファイル作成される場合は連番が付きます)"), group), 1, 1, 1, 2);
    edtFolder = new QLineEdit(folder, group);
    // The path cannot be typed; the button beside the field opens the choice through chooseFolder.
    edtFolder->setReadOnly(true);
    btnFolder = new QPushButton(QStringLiteral("参照"), group);
    grid->addWidget(new QLabel(QStringLiteral("出力先フォルダ"), group), 2, 0);
    grid->addWidget(edtFolder, 2, 1);
    grid->addWidget(btnFolder, 2, 2);
    chkOpenFolder = new QCheckBox(QStringLiteral("作成完了後にフォルダを開く"), group);
    chkOpenFolder->setChecked(true);
    grid->addWidget(chkOpenFolder, 3, 0, 1, 3);
    connect(btnFolder, &QPushButton::clicked, this, &TFrmContactSheet::chooseFolder);
    return group;
}

// Creates the list before the buttons that act on it, because the connections below need
// lstPictures. With a folder given the list starts with what addFolder puts in; with an empty one
// nothing is added.
QWidget *TFrmContactSheet::makePictureList(const QString &folder) {
    auto *box = new QWidget(this);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("作成対象イメージファイル"), box));
    lstPictures = new SheetPictureList(exts_, box);
    lstPictures->setMinimumWidth(320);
    if (!folder.isEmpty()) lstPictures->addFolder(folder);
    layout->addWidget(lstPictures, 1);
    auto *buttons = new QHBoxLayout;
    btnAdd = new QPushButton(QStringLiteral("追加"), box);
    btnRemove = new QPushButton(QStringLiteral("削除"), box);
    btnUp = new QPushButton(QStringLiteral("上に移動"), box);
    btnDown = new QPushButton(QStringLiteral("下に移動"), box);
    for (QPushButton *button : {btnAdd, btnRemove, btnUp, btnDown}) buttons->addWidget(button);
    layout->addLayout(buttons);
    connect(btnAdd, &QPushButton::clicked, this, &TFrmContactSheet::addPictures);
    connect(btnRemove, &QPushButton::clicked, lstPictures, &SheetPictureList::removeSelected);
    // The argument is the direction: -1 moves the selection up and 1 moves it down. Using the list
    // as the context object ends the connection when the list is destroyed.
    connect(btnUp, &QPushButton::clicked, lstPictures, [this] { lstPictures->moveSelected(-1); });
    connect(btnDown, &QPushButton::clicked, lstPictures, [this] { lstPictures->moveSelected(1); });
    // Relies on each item keeping its file path under Qt::UserRole in column 0. Whether
    // openWithDesktop is set is checked at the double click, so a function replaced or cleared
    // later is respected.
    connect(lstPictures, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        if (item && openWithDesktop) openWithDesktop(item->data(0, Qt::UserRole).toString());
    });
    return box;
}

}  // namespace qm
