/*
 * Builds three tab pages of captioned labels and fills them with ready-made texts. Each value
 * label gets an object name when its page is built, and the Show and Clear calls find it again by
 * that name below the tab widget, while icon labels and check boxes are reached through member
 * pointers. The constructor has to build and add the pages first, because the other calls use
 * those widgets without testing for null. A Show call writes just the fields it covers, so what an
 * earlier entry left in the others stays until Clear.
 */
#include "explorer/ui/exp_info_pages.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qm::explorer_ui {

namespace {
// Labels that Clear empties. Each name must match a label made by one of the page builders,
// because Clear uses the pointer it finds directly. lblExifDescription is left out since it gets a
// message instead of an empty text.
constexpr const char *kTextLabels[] = {
    "lblFileName",    "lblFileKind",     "lblExecProgram",     "lblFileSize",     "lblImgFileName",   "lblImageSize",
    "lblImageType",   "lblUseColor",     "lblMemSize",         "lblCompress",     "lblLoadTime",      "lblExifMaker",
    "lblExifMachine", "lblExifMakeDate", "lblExifDisitalDate", "lblExifWidthDpi", "lblExifHeightDpi", "lblExifDipTani",
    "lblExifVersion", "lblExifFlashPix", "lblExifColorSpec"};

// A page holding one group box with a form of captioned rows.
QFormLayout *groupedForm(QWidget *page, const QString &title) {
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(4, 4, 4, 4);
    auto *group = new QGroupBox(title, page);
    outer->addWidget(group);
    // The form is the group box's layout, so a caller gets the box back with form->parentWidget()
    // and uses it as the parent of its labels.
    auto *form = new QFormLayout(group);
    form->setContentsMargins(6, 2, 6, 2);
    form->setVerticalSpacing(1);
    return form;
}

// The size is fixed so that a row keeps its height and its text stays in place while the icon is
// cleared.
QLabel *iconLabel(QWidget *parent, const char *name) {
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setFixedSize(16, 16);
    return label;
}

// A row of an icon and a text.
QWidget *iconRow(QWidget *parent, QLabel *icon, QLabel *text) {
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding the two labels to this layout makes them children of the row instead of the group.
    // Lookup by name still works because it searches all levels.
    layout->addWidget(icon);
    layout->addWidget(text, 1);
    return row;
}
}  // namespace

ExpInfoPages::ExpInfoPages(QTabWidget &tabs) : tabs_(tabs) {
    // The pages are made without a parent, and addTab takes them over. Until a page is added,
    // label() cannot find anything on it.
    tabs_.addTab(filePage(), QStringLiteral("ファイル情報"));
    tabs_.addTab(picturePage(), QStringLiteral("イメージ情報"));
    tabs_.addTab(exifPage(), QStringLiteral("Exif情報"));
    // Has to come last: it looks up labels on all three pages and uses the icon and check box
    // pointers the builders set.
    Clear();
}

// The name is the key under which label() finds the widget later, so it must be unique among the
// labels of the three pages. The text can be selected with the mouse, so a user can copy a value.
QLabel *ExpInfoPages::addLabel(QWidget *page, const char *name) {
    auto *label = new QLabel(page);
    label->setObjectName(QLatin1String(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QWidget *ExpInfoPages::filePage() {
    auto *page = new QWidget;
    QFormLayout *form = groupedForm(page, QStringLiteral("プロパティの表示"));
    // Widgets of this page hang below the group box, not directly below the page.
    QWidget *group = form->parentWidget();
    icon_ = iconLabel(group, "imgIcon");
    execIcon_ = iconLabel(group, "imgExecIcon");
    form->addRow(QStringLiteral("ファイル名："), iconRow(group, icon_, addLabel(group, "lblFileName")));
    form->addRow(QStringLiteral("ファイルの種類："), addLabel(group, "lblFileKind"));
    form->addRow(QStringLiteral("プログラム："), iconRow(group, execIcon_, addLabel(group, "lblExecProgram")));
    form->addRow(QStringLiteral("サイズ："), addLabel(group, "lblFileSize"));
    auto *boxes = new QWidget(group);
    auto *row = new QHBoxLayout(boxes);
    row->setContentsMargins(0, 0, 0, 0);
    readOnly_ = new QCheckBox(QStringLiteral("読み取り専用"), boxes);
    readOnly_->setObjectName(QStringLiteral("cbxReadOnlyFile"));
    hidden_ = new QCheckBox(QStringLiteral("隠しファイル"), boxes);
    hidden_->setObjectName(QStringLiteral("cbxHidenFile"));
    archive_ = new QCheckBox(QStringLiteral("アーカイブ"), boxes);
    archive_->setObjectName(QStringLiteral("cbxArchive"));
    archive_->setEnabled(false);  // the file system keeps no archive flag
    for (QCheckBox *box : {readOnly_, hidden_, archive_}) {
        box->setAttribute(Qt::WA_TransparentForMouseEvents);  // they show; clicking them changes no file
        // Ignoring the mouse is not enough: with keyboard focus the space bar could still toggle a
        // box.
        box->setFocusPolicy(Qt::NoFocus);
        row->addWidget(box);
    }
    row->addStretch();
    // The empty caption keeps the check boxes in the column of the values.
    form->addRow(QString(), boxes);
    return page;
}

QWidget *ExpInfoPages::picturePage() {
    auto *page = new QWidget;
    QFormLayout *form = groupedForm(page, QStringLiteral("イメージ情報の表示"));
    QWidget *group = form->parentWidget();
    // A second icon label for the same entry, since a widget can sit on one page only. ShowFacts
    // fills both.
    imgFileIcon_ = iconLabel(group, "imgImgFileIcon");
    form->addRow(QStringLiteral("ファイル名："), iconRow(group, imgFileIcon_, addLabel(group, "lblImgFileName")));
    form->addRow(QStringLiteral("イメージサイズ："), addLabel(group, "lblImageSize"));
    form->addRow(QStringLiteral("イメージの種類："), addLabel(group, "lblImageType"));
    form->addRow(QStringLiteral("使用色数："), addLabel(group, "lblUseColor"));
    form->addRow(QStringLiteral("メモリサイズ："), addLabel(group, "lblMemSize"));
    form->addRow(QStringLiteral("圧縮率："), addLabel(group, "lblCompress"));
    form->addRow(QStringLiteral("読み込み時間："), addLabel(group, "lblLoadTime"));
    return page;
}

QWidget *ExpInfoPages::exifPage() {
    auto *page = new QWidget;
    QFormLayout *form = groupedForm(page, QStringLiteral("撮影デジタルカメラ情報"));
    QWidget *group = form->parentWidget();
    form->addRow(QStringLiteral("説明："), addLabel(group, "lblExifDescription"));
    form->addRow(QStringLiteral("メーカー："), addLabel(group, "lblExifMaker"));
    form->addRow(QStringLiteral("機種："), addLabel(group, "lblExifMachine"));
    form->addRow(QStringLiteral("撮影日時："), addLabel(group, "lblExifMakeDate"));
    form->addRow(QStringLiteral("デジタル化日時："), addLabel(group, "lblExifDisitalDate"));
    form->addRow(QStringLiteral("水平解像度："), addLabel(group, "lblExifWidthDpi"));
    form->addRow(QStringLiteral("垂直解像度："), addLabel(group, "lblExifHeightDpi"));
    form->addRow(QStringLiteral("解像度単位："), addLabel(group, "lblExifDipTani"));
    form->addRow(QStringLiteral("FlashPix："), addLabel(group, "lblExifFlashPix"));
    form->addRow(QStringLiteral("色空間："), addLabel(group, "lblExifColorSpec"));
    // This row has no caption of its own because the version text brings its caption along. Hiding
    // the label therefore leaves no lone caption behind.
    form->addRow(QString(), addLabel(group, "lblExifVersion"));
    return page;
}

// Searches all levels below the tab widget by type and name, and gives null for a name no label
// has. A new caller must use a name that a page builder has set.
QLabel *ExpInfoPages::label(const char *name) const {
    return tabs_.findChild<QLabel *>(QLatin1String(name));
}

void ExpInfoPages::Clear() {
    for (const char *name : kTextLabels) label(name)->clear();
    label("lblExifDescription")->setText(QStringLiteral("Exif情報はありません。"));
    // Hidden as well as emptied; ShowExif shows it again.
    label("lblExifVersion")->hide();
    for (QLabel *icon : {icon_, execIcon_, imgFileIcon_}) icon->clear();
    for (QCheckBox *box : {readOnly_, hidden_, archive_}) box->setChecked(false);
}

// Fills the file page and also the name and icon at the top of the picture page, as PictureTexts
// carries neither. The remaining picture texts come through ShowPicture.
void ExpInfoPages::ShowFacts(const EntryFacts &facts) {
    label("lblFileName")->setText(facts.name);
    label("lblFileKind")->setText(facts.kind);
    icon_->setPixmap(facts.icon.pixmap(16, 16));
    label("lblExecProgram")->setText(facts.program);
    // Without a default program a null pixmap is set, which removes the icon of the entry shown
    // before.
    execIcon_->setPixmap(facts.program.isEmpty() ? QPixmap() : facts.programIcon.pixmap(16, 16));
    // A folder's size label is left alone, so a text already put there by ShowFileSize is not
    // wiped. Without a Clear before it, the previous entry's size would stay too.
    if (!facts.folder) label("lblFileSize")->setText(facts.sizeText);
    readOnly_->setChecked(facts.readOnly);
    hidden_->setChecked(facts.hidden);
    label("lblImgFileName")->setText(facts.name);
    imgFileIcon_->setPixmap(facts.icon.pixmap(16, 16));
}

void ExpInfoPages::ShowFileSize(const QString &text) {
    label("lblFileSize")->setText(text);
}

// Replaces the message that Clear put into the description and makes the version row visible. For
// an entry without Exif it is Clear that brings the message back.
void ExpInfoPages::ShowExif(const ExifTexts &exif) {
    label("lblExifDescription")->setText(exif.description);
    label("lblExifMaker")->setText(exif.maker);
    label("lblExifMachine")->setText(exif.model);
    label("lblExifMakeDate")->setText(exif.dateTaken);
    label("lblExifDisitalDate")->setText(exif.dateDigitised);
    label("lblExifWidthDpi")->setText(exif.xResolution);
    label("lblExifHeightDpi")->setText(exif.yResolution);
    label("lblExifDipTani")->setText(exif.resolutionUnit);
    label("lblExifVersion")->setText(exif.exifVersion);
    label("lblExifVersion")->show();
    label("lblExifFlashPix")->setText(exif.flashPixVersion);
    label("lblExifColorSpec")->setText(exif.colourSpace);
}

// Writes the six picture texts only; the file name and icon above them belong to ShowFacts.
void ExpInfoPages::ShowPicture(const PictureTexts &texts) {
    label("lblImageSize")->setText(texts.size);
    label("lblImageType")->setText(texts.kind);
    label("lblUseColor")->setText(texts.colours);
    label("lblMemSize")->setText(texts.memory);
    label("lblCompress")->setText(texts.ratio);
    label("lblLoadTime")->setText(texts.loadTime);
}

}  // namespace qm::explorer_ui
