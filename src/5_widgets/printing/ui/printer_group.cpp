/*
 * Runs the group box that lets the user choose printer, paper and direction for a PrinterUtility
 * it does not own. attach() must come before the controls have any effect, since the slots return
 * early while printers_ is null. A choice runs downwards: printerChosen() refills the papers and
 * calls paperChosen(), which sets paper and orientation and emits changed(). While the code itself
 * fills the combo boxes, filling_ keeps their slots quiet.
 */
#include "printing/ui/printer_group.h"

#include "printing/ui/printer_utility.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

namespace qm {

QString NoPrinterMessage() {
    return QStringLiteral("利用可能なプリンターがありません。");
}

std::unique_ptr<PrinterUtility> OpenDialogPrinters(QWidget *dialog,
                                                   const std::function<std::unique_ptr<PrinterUtility>()> &make,
                                                   std::initializer_list<QWidget *> controls) {
    // An empty `make` is treated like one that returns null; calling an empty std::function would
    // throw.
    std::unique_ptr<PrinterUtility> printers = make ? make() : nullptr;
    if (printers) return printers;
    // The controls go off before the message box opens, so they are already grey while it waits
    // for an answer.
    for (QWidget *control : controls) control->setEnabled(false);
    QMessageBox::critical(dialog, dialog->windowTitle(), NoPrinterMessage());
    return nullptr;
}

PrinterGroup::PrinterGroup(bool turnsPaper, const QString &directionLabel, QWidget *parent)
    : QGroupBox(QStringLiteral("印刷プリンタの設定"), parent), turnsPaper_(turnsPaper) {
    auto *grid = new QGridLayout(this);
    cbxPrinter = new QComboBox(this);
    cbxPaper = new QComboBox(this);
    cbxPrinter->setMinimumWidth(200);
    grid->addWidget(new QLabel(QStringLiteral("プリンタ"), this), 0, 0);
    grid->addWidget(cbxPrinter, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("用紙サイズ"), this), 1, 0);
    grid->addWidget(cbxPaper, 1, 1, 1, 2);
    auto *direction = new QHBoxLayout;
    if (!directionLabel.isEmpty()) direction->addWidget(new QLabel(directionLabel, this));
    rdoPortrait = new QRadioButton(QStringLiteral("縦"), this);
    rdoLandscape = new QRadioButton(QStringLiteral("横"), this);
    // Set before the connections below are made, so the starting state runs no slot.
    rdoPortrait->setChecked(true);
    direction->addWidget(rdoPortrait);
    direction->addWidget(rdoLandscape);
    direction->addStretch();
    grid->addLayout(direction, 2, 0, 1, 2);
    btnSetup = new QPushButton(QStringLiteral("プリンタの設定"), this);
    grid->addWidget(btnSetup, 2, 2);

    connect(cbxPrinter, &QComboBox::currentIndexChanged, this, &PrinterGroup::printerChosen);
    connect(cbxPaper, &QComboBox::currentIndexChanged, this, &PrinterGroup::paperChosen);
    // The two radio buttons share a parent and exclude each other, so each switch toggles this one
    // exactly once; connecting both would report every switch twice.
    connect(rdoLandscape, &QRadioButton::toggled, this, &PrinterGroup::directionChosen);
    connect(btnSetup, &QPushButton::clicked, this, &PrinterGroup::setup);
}

// `printers` must not be null and must outlive its use here. The signals of clear() and addItems()
// are swallowed by filling_, so printerChosen(0) is called by hand to select the printer, fill the
// papers and emit changed().
void PrinterGroup::attach(PrinterUtility *printers) {
    printers_ = printers;
    filling_ = true;
    cbxPrinter->clear();
    cbxPrinter->addItems(printers_->printerNames());
    cbxPrinter->setCurrentIndex(0);
    filling_ = false;
    printerChosen(0);
}

bool PrinterGroup::landscape() const {
    return rdoLandscape->isChecked();
}

void PrinterGroup::fillPapers() {
    filling_ = true;
    cbxPaper->clear();
    cbxPaper->addItems(printers_->paperNames());
    // An index of -1, for a paper not in the list, leaves the combo box without a selection.
    cbxPaper->setCurrentIndex(printers_->paperIndex());
    filling_ = false;
}

// selectPrinter() builds a new QPrinter, which has lost the earlier paper and orientation.
// fillPapers() is silent, so paperChosen() is called directly to apply both again.
void PrinterGroup::printerChosen(int index) {
    if (filling_ || !printers_ || index < 0) return;
    printers_->selectPrinter(index);
    fillPapers();
    paperChosen(cbxPaper->currentIndex());
}

void PrinterGroup::paperChosen(int index) {
    if (filling_ || !printers_ || index < 0) return;
    printers_->selectPaper(index);
    // The index print's direction turns its cells, never the paper.
    printers_->setLandscape(turnsPaper_ && landscape());
    emit changed();
}

// changed() is emitted even when the paper stays upright, because landscape() answers differently
// now.
void PrinterGroup::directionChosen() {
    if (!printers_) return;
    if (turnsPaper_) printers_->setLandscape(landscape());
    emit changed();
}

// The setup dialog edits the QPrinter itself, so after OK the controls are brought into line with
// it; on cancel nothing is touched.
void PrinterGroup::setup() {
    if (!printers_ || !printers_->runSetupDialog(window())) return;
    showFromPrinter();
    emit changed();
}

void PrinterGroup::showFromPrinter() {
    filling_ = true;
    cbxPrinter->setCurrentIndex(printers_->printerIndex());
    cbxPaper->setCurrentIndex(printers_->paperIndex());
    if (turnsPaper_) (printers_->isLandscape() ? rdoLandscape : rdoPortrait)->setChecked(true);
    filling_ = false;
}

}  // namespace qm
