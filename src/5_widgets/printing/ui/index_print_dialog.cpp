/*
 * Lets the user set up and print index pages from a checked list of pictures. The constructor
 * builds both tabs with working defaults, but previewing and printing stay inactive until
 * OpenPrinters has stored a printer set, which exec does before showing the dialog. Edits to the
 * controls run through small handlers that correct the text and redraw the preview.
 * settingsFromControls turns the controls into one settings value, shared by the preview and the
 * print run. The public callbacks are looked up when needed, so a caller can replace them after
 * construction.
 */
#include "printing/ui/index_print_dialog.h"

#include "printing/index_print.h"
#include "printing/ui/index_picture_list.h"
#include "printing/ui/margin_edit.h"
#include "printing/ui/printer_group.h"
#include "printing/ui/printer_utility.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qm {
using namespace printing;

namespace {

// Builds an editable list of 1 to last. With NoInsert a typed number is not added as a new item.
// In an editable box setCurrentText only sets the edit text, so readers must use currentText and
// not the current index.
QComboBox *countList(int last, int initial, QWidget *parent) {
    auto *list = new QComboBox(parent);
    list->setEditable(true);
    list->setInsertPolicy(QComboBox::NoInsert);
    for (int n = 1; n <= last; ++n) list->addItem(QString::number(n));
    list->setCurrentText(QString::number(initial));
    return list;
}

QGridLayout *twoEdits(QGroupBox *group, const QString &first, QLineEdit *a, const QString &second, QLineEdit *b) {
    auto *grid = new QGridLayout(group);
    grid->addWidget(new QLabel(first, group), 0, 0);
    grid->addWidget(a, 0, 1);
    grid->addWidget(new QLabel(second, group), 0, 2);
    grid->addWidget(b, 0, 3);
    return grid;
}

}  // namespace

// exts is kept by reference and must outlive the dialog, as the picture list and the print run
// both use it.
TFrmIndexPrint::TFrmIndexPrint(const QString &folder, const SusieExtList &exts, imaging::SusieDecode decode,
                               QWidget *parent)
    : QDialog(parent), exts_(exts), decode_(std::move(decode)) {
    setWindowTitle(QStringLiteral("インデックス印刷設定"));
    makePrinters = [] { return PrinterUtility::Create(); };
    askPdfFile = DefaultPdfFileAsker();
    // The filters are joined when the button is clicked, so addFilters may be filled after
    // construction. Qt separates name filters with two semicolons.
    chooseFiles = [this](QWidget *owner) {
        return QFileDialog::getOpenFileNames(owner, QString(), QString(), addFilters.join(QStringLiteral(";;")));
    };

    tabs = new QTabWidget(this);
    tabs->addTab(makeBasicPage(), QStringLiteral("基本設定"));
    tabs->addTab(makePicturePage(folder), QStringLiteral("印刷イメージの選択"));
    tabs->setCurrentIndex(0);

    btnPrint = new QPushButton(QStringLiteral("印刷"), this);
    auto *cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnPrint);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(buttons);
    connect(btnPrint, &QPushButton::clicked, this, &TFrmIndexPrint::Print);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    btnPrint->setDefault(true);
}

// Defined here, where PrinterUtility is a complete type, because the unique_ptr member needs that
// to delete it; the header only declares the class.
TFrmIndexPrint::~TFrmIndexPrint() = default;

// Initial values are set before the signals are connected, so building the page starts no handler.
QWidget *TFrmIndexPrint::makeBasicPage() {
    auto *page = new QWidget(this);
    grpPrinter = new PrinterGroup(false, QStringLiteral("印刷方向"), page);

    grpPlace = new QGroupBox(QStringLiteral("イメージの出力位置"), page);
    chkCenter = new QCheckBox(QStringLiteral("用紙の中央に印刷する(&C)"), grpPlace);
    chkCenter->setChecked(true);
    (new QVBoxLayout(grpPlace))->addWidget(chkCenter);

    grpPageMargins = new QGroupBox(QStringLiteral("用紙の余白"), page);
    edtPageTop = MakeMarginEdit(QStringLiteral("0"), grpPageMargins);
    edtPageLeft = MakeMarginEdit(QStringLiteral("0"), grpPageMargins);
    twoEdits(grpPageMargins, QStringLiteral("上余白"), edtPageTop, QStringLiteral("左余白"), edtPageLeft);

    grpSpacing = new QGroupBox(QStringLiteral("イメージ間の余白"), page);
    edtSpaceTop = MakeMarginEdit(QStringLiteral("5"), grpSpacing);
    edtSpaceLeft = MakeMarginEdit(QStringLiteral("5"), grpSpacing);
    twoEdits(grpSpacing, QStringLiteral("上余白"), edtSpaceTop, QStringLiteral("左余白"), edtSpaceLeft);

    grpCount = new QGroupBox(QStringLiteral("イメージの配置数"), page);
    cbxColumns = countList(10, 4, grpCount);
    cbxRows = countList(15, 6, grpCount);
    auto *countGrid = new QGridLayout(grpCount);
    countGrid->addWidget(new QLabel(QStringLiteral("横配置数"), grpCount), 0, 0);
    countGrid->addWidget(cbxColumns, 0, 1);
    countGrid->addWidget(new QLabel(QStringLiteral("縦配置数"), grpCount), 0, 2);
    countGrid->addWidget(cbxRows, 0, 3);

    auto *previewGroup = new QGroupBox(QStringLiteral("印刷プレビュー"), page);
    auto *panel = new QWidget(previewGroup);
    panel->setFixedSize(kPreviewPanel);
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);
    imgPreview = new QLabel(panel);
    // The preview label sits 5 pixels in from the panel's corner, which leaves a white rim at the
    // top and left.
    imgPreview->setGeometry(QRect(QPoint(5, 5), kPreviewBox));
    (new QVBoxLayout(previewGroup))->addWidget(panel);

    auto *left = new QVBoxLayout;
    // The list type is spelled out because the pointers have different classes and no common type
    // could be deduced.
    for (QWidget *w : std::initializer_list<QWidget *>{grpPrinter, grpPlace, grpPageMargins, grpSpacing, grpCount})
        left->addWidget(w);
    left->addStretch();
    auto *columns = new QHBoxLayout(page);
    columns->addLayout(left);
    columns->addWidget(previewGroup, 0, Qt::AlignTop);

    connect(grpPrinter, &PrinterGroup::changed, this, &TFrmIndexPrint::redrawPreview);
    connect(chkCenter, &QCheckBox::toggled, this, &TFrmIndexPrint::centreChanged);
    for (QLineEdit *edit : {edtPageTop, edtPageLeft})
        connect(edit, &QLineEdit::textChanged, this, &TFrmIndexPrint::redrawPreview);
    // Spacing needs both signals: textEdited fires only for the user's typing and runs the check,
    // while textChanged also fires for setText and so redraws after a correction too.
    for (QLineEdit *edit : {edtSpaceTop, edtSpaceLeft}) {
        connect(edit, &QLineEdit::textEdited, this, [this, edit] { spacingEdited(edit); });
        connect(edit, &QLineEdit::textChanged, this, &TFrmIndexPrint::redrawPreview);
    }
    // editTextChanged covers typing as well as picking from the list, so both go through the same
    // check.
    connect(cbxColumns, &QComboBox::editTextChanged, this, [this] { countEdited(cbxColumns, &CheckColumns); });
    connect(cbxRows, &QComboBox::editTextChanged, this, [this] { countEdited(cbxRows, &CheckRows); });
    return page;
}

QWidget *TFrmIndexPrint::makePicturePage(const QString &folder) {
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("印刷するイメージの設定"), page));
    lstPictures = new IndexPictureList(exts_, page);
    lstPictures->setMinimumWidth(480);
    // An empty folder name leaves the list empty, to be filled with the add button.
    if (!folder.isEmpty()) lstPictures->addFolder(folder);
    layout->addWidget(lstPictures, 1);
    auto *buttons = new QHBoxLayout;
    btnAdd = new QPushButton(QStringLiteral("リストへ追加"), page);
    btnRemove = new QPushButton(QStringLiteral("リストから消去"), page);
    btnUp = new QPushButton(QStringLiteral("上へ移動"), page);
    btnDown = new QPushButton(QStringLiteral("下へ移動"), page);
    for (QPushButton *button : {btnAdd, btnRemove, btnUp, btnDown}) buttons->addWidget(button);
    layout->addLayout(buttons);
    connect(btnAdd, &QPushButton::clicked, this, [this] {
        // A cancelled file dialog returns an empty list, which adds nothing.
        if (chooseFiles) lstPictures->addFiles(chooseFiles(this));
    });
    connect(btnRemove, &QPushButton::clicked, lstPictures, &IndexPictureList::removeSelected);
    connect(btnUp, &QPushButton::clicked, lstPictures, [this] { lstPictures->moveSelected(-1); });
    connect(btnDown, &QPushButton::clicked, lstPictures, [this] { lstPictures->moveSelected(1); });
    // The row's stored full path is passed on, as the visible columns hold name and folder
    // separately.
    connect(lstPictures, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        if (item && openInViewer) openInViewer(item->data(0, Qt::UserRole).toString());
    });
    return page;
}

// Only with printers stored does the order below work: the group is attached first because the
// redraw reads its orientation, then centreChanged locks the margins to match the check box and
// draws the first preview. On failure the dialog stays without printers, and Print and
// redrawPreview return at once.
bool TFrmIndexPrint::OpenPrinters() {
    printers_ =
        OpenDialogPrinters(this, makePrinters, {btnPrint, grpPrinter, grpPlace, grpPageMargins, grpSpacing, grpCount});
    if (!printers_) return false;
    grpPrinter->attach(printers_.get());
    centreChanged();
    return true;
}

int TFrmIndexPrint::exec() {
    if (!OpenPrinters()) return Rejected;
    return QDialog::exec();
}

// The explicit redraw is needed because margins that already read 0 emit no textChanged when they
// are set to 0 again.
void TFrmIndexPrint::centreChanged() {
    LockMarginsWhenCentred(chkCenter->isChecked(), edtPageTop, edtPageLeft);
    redrawPreview();
}

// The edit's own refill handler was connected earlier and Qt calls slots in connection order, so a
// cleared field already reads 5 again when it is checked here. Setting the corrected text emits
// textChanged but not textEdited, so this handler is not entered twice.
void TFrmIndexPrint::spacingEdited(QLineEdit *edit) {
    const FieldCheck check = CheckSpacing(edit->text());
    if (check.error) QMessageBox::critical(this, windowTitle(), *check.error);
    if (check.value != edit->text()) {
        edit->setText(check.value);
        edit->selectAll();
    }
}

// Text that the check leaves alone goes straight to the redraw. Replaced text is redrawn through a
// second entry, since setEditText emits editTextChanged again. The check must therefore accept its
// own output, or the calls would not end.
void TFrmIndexPrint::countEdited(QComboBox *list, FieldCheck (*check)(const QString &)) {
    const FieldCheck result = check(list->currentText());
    if (result.value == list->currentText()) return redrawPreview();
    if (result.error) QMessageBox::critical(this, windowTitle(), *result.error);
    list->setEditText(result.value);
    if (list->lineEdit()) list->lineEdit()->selectAll();
}

IndexSettings TFrmIndexPrint::settingsFromControls() const {
    IndexSettings s;
    s.centred = chkCenter->isChecked();
    s.marginTop = edtPageTop->text().toInt();
    s.marginLeft = edtPageLeft->text().toInt();
    s.spacingTop = edtSpaceTop->text().toInt();
    s.spacingLeft = edtSpaceLeft->text().toInt();
    // The counts pass through the same checks as during typing, so the numbers used are the
    // checked ones whatever the box shows at that moment. The margins are read directly; toInt
    // gives 0 for an empty text.
    s.columns = CheckColumns(cbxColumns->currentText()).value.toInt();
    s.rows = CheckRows(cbxRows->currentText()).value.toInt();
    s.landscape = grpPrinter->landscape();
    return s;
}

void TFrmIndexPrint::redrawPreview() {
    // Handlers can fire before OpenPrinters has succeeded; there is nothing to preview for yet.
    if (!printers_) return;
    const IndexSettings s = settingsFromControls();
    // The fields are filled by position, left before top, unlike the top-first order in
    // settingsFromControls. Margins and spacings go in as typed text, the counts as checked
    // numbers.
    IndexPreviewTexts texts{edtPageLeft->text(), edtPageTop->text(), edtSpaceLeft->text(),
                            edtSpaceTop->text(), s.columns,          s.rows,
                            s.centred,           s.landscape};
    preview_ = DrawIndexPreview(texts);
    imgPreview->setPixmap(QPixmap::fromImage(preview_));
}

// Each early return before the run leaves the dialog open with its settings: no printers, a
// declined question or no PDF name.
void TFrmIndexPrint::Print() {
    if (!printers_) return;
    if (QMessageBox::question(this, windowTitle(), QStringLiteral("印刷を開始します"),
                              QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    QString pdfPath;
    if (printers_->isPdf()) {
        // The suggestion uses the first row's folder, checked or not: a first row /pics/a.png
        // suggests /pics/index.pdf. An empty list falls back to the home folder.
        const QString folder = lstPictures->topLevelItemCount() > 0
                                   ? QFileInfo(lstPictures->topLevelItem(0)->data(0, Qt::UserRole).toString()).path()
                                   : QDir::homePath();
        pdfPath = askPdfFile ? askPdfFile(this, QDir(folder).filePath(QStringLiteral("index.pdf"))) : QString();
        if (pdfPath.isEmpty()) return;
    }
    IndexRun run;
    run.settings = settingsFromControls();
    run.files = lstPictures->checkedFiles();
    // The run only borrows the extension list through this pointer; the list belongs to the
    // dialog's caller.
    run.pluginExts = &exts_;
    run.pluginDecode = decode_;
    const std::unique_ptr<PrintDevice> device = printers_->device(pdfPath);
    IndexRunResult result;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Only painting is served while pages are made, so nothing in the dialog changes under the run.
        result =
            PrintIndex(run, *device, [](int) { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
        // The cursor is restored before the error box can open, so the user does not answer it
        // under a wait cursor.
        QApplication::restoreOverrideCursor();
    }
    // A failed run keeps the dialog open for another try; only success reaches accept.
    if (!result.ok()) {
        QMessageBox::critical(this, windowTitle(), result.error);
        return;
    }
    accept();
}

}  // namespace qm
