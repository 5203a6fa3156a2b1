/*
 * Keeps one live QPrinter for the current choice and rebuilds it, with its paper list, whenever
 * another printer is selected. Printer indexes run through the CUPS names first, and the index
 * just past them is the PDF printer. Paper and orientation are written to the QPrinter and read
 * back from it, so changes made in the setup dialog show up without a second copy to keep in step.
 * device() then turns the current state into something documents can be printed on.
 */
#include "printing/ui/printer_utility.h"

#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinterInfo>

namespace qm {

namespace {

// Documents sent to a CUPS printer through Qt Print Support.
class CupsDevice : public printing::PrintDevice {
public:
    // Only a reference is kept, so this device must be gone before another printer is selected,
    // which destroys the QPrinter.
    explicit CupsDevice(QPrinter &printer) : printer_(printer) {}
    QSize pagePixels() const override { return printer_.pageLayout().paintRectPixels(printer_.resolution()).size(); }
    bool printDocument(const QString &title, const printing::DocumentPainter &paint) override {
        error_.clear();
        printer_.setDocName(title);
        QPainter painter;
        if (!painter.begin(&printer_)) {
            error_ = QStringLiteral("プリンタ %1 に印刷できません。").arg(printer_.printerName());
            return false;
        }
        // When painting fails, abort() has to come before end(), because end() would complete the
        // document and let it go to the printer.
        const bool painted = paint(painter);
        if (!painted) printer_.abort();
        painter.end();
        return painted;
    }

private:
    QPrinter &printer_;
};

// The PDF printer's papers, A4 first.
const std::vector<std::pair<QString, QPageSize::PageSizeId>> &pdfPapers() {
    // Built once, on the first call. "B4" and "B5" are the JIS sizes, which are larger than the
    // ISO sizes of the same name.
    static const std::vector<std::pair<QString, QPageSize::PageSizeId>> papers{
        {QStringLiteral("A4"), QPageSize::A4},         {QStringLiteral("A3"), QPageSize::A3},
        {QStringLiteral("A5"), QPageSize::A5},         {QStringLiteral("B4"), QPageSize::JisB4},
        {QStringLiteral("B5"), QPageSize::JisB5},      {QStringLiteral("ハガキ"), QPageSize::Postcard},
        {QStringLiteral("Letter"), QPageSize::Letter}, {QStringLiteral("Legal"), QPageSize::Legal}};
    return papers;
}

}  // namespace

const QString &PrinterUtility::PdfPrinterName() {
    static const QString name = QStringLiteral("PDFファイルに出力");
    return name;
}

// With two CUPS printers the retry selects index 2, the PDF entry. With none, the constructor has
// already made the PDF printer at index 0, and the retry makes it once more before giving up.
std::unique_ptr<PrinterUtility> PrinterUtility::Create() {
    auto utility = std::make_unique<PrinterUtility>(QPrinterInfo::availablePrinterNames());
    // A CUPS printer that cannot be opened leaves the PDF printer current rather than none.
    if (!utility->qprinter_->isValid() && !utility->selectPrinter(int(utility->cups_.size()))) return nullptr;
    return utility;
}

// printer_ is still 0 here, so the first CUPS printer is made, or the PDF printer when the list is
// empty.
PrinterUtility::PrinterUtility(QStringList cupsPrinters) : cups_(std::move(cupsPrinters)) {
    setupDialog = [](QPrinter &printer, QWidget *parent) {
        QPageSetupDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    };
    makePrinter();
}

QStringList PrinterUtility::printerNames() const {
    return cups_ + QStringList{PdfPrinterName()};
}

bool PrinterUtility::isPdf() const {
    return printer_ >= cups_.size();
}

// An index equal to cups_.size() is valid and means PDF. An index out of range keeps the current
// printer; a printer that turns out invalid also gives false but stays current.
bool PrinterUtility::selectPrinter(int index) {
    if (index < 0 || index > cups_.size()) return false;
    printer_ = index;
    makePrinter();
    return qprinter_ && qprinter_->isValid();
}

// printer_ must be set first, since isPdf() reads it. The old QPrinter is destroyed here, so
// references from printer() or a CupsDevice end with it.
void PrinterUtility::makePrinter() {
    papers_.clear();
    paperNames_.clear();
    if (isPdf()) {
        qprinter_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        qprinter_->setOutputFormat(QPrinter::PdfFormat);
        qprinter_->setResolution(printing::kPdfResolution);
        // A PDF page has no edge a printer cannot reach.
        qprinter_->setFullPage(true);
        for (const auto &[name, id] : pdfPapers()) {
            papers_.emplace_back(id);
            paperNames_.append(name);
        }
    } else {
        const QPrinterInfo info = QPrinterInfo::printerInfo(cups_[printer_]);
        qprinter_ = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        // papers_ and paperNames_ grow together, so the index of a name is also the index of its
        // size.
        for (const QPageSize &size : info.supportedPageSizes()) {
            papers_.push_back(size);
            paperNames_.append(size.name());
        }
    }
    // The first paper of the list becomes current, A4 for PDF. A printer that reports no sizes
    // keeps the one its QPrinter started with.
    if (!papers_.empty()) selectPaper(0);
}

QStringList PrinterUtility::paperNames() const {
    return paperNames_;
}

// Sizes are compared by their dimensions and not by name, so of two equal papers the first is
// reported. A size outside the list, which the setup dialog may leave, gives -1.
int PrinterUtility::paperIndex() const {
    const QPageSize current = qprinter_->pageLayout().pageSize();
    for (size_t i = 0; i < papers_.size(); ++i)
        if (papers_[i].isEquivalentTo(current)) return int(i);
    return -1;
}

void PrinterUtility::selectPaper(int index) {
    if (index < 0 || index >= int(papers_.size())) return;
    qprinter_->setPageSize(papers_[size_t(index)]);
    // Zero margins let the paint rectangle of the PDF page cover the whole sheet.
    if (isPdf()) qprinter_->setPageMargins(QMarginsF(0, 0, 0, 0));
}

bool PrinterUtility::isLandscape() const {
    return qprinter_->pageLayout().orientation() == QPageLayout::Landscape;
}

void PrinterUtility::setLandscape(bool landscape) {
    qprinter_->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

// The dialog works on the live QPrinter; an unset setupDialog counts as a cancel.
bool PrinterUtility::runSetupDialog(QWidget *parent) {
    return setupDialog && setupDialog(*qprinter_, parent);
}

QSize PrinterUtility::pagePixels() const {
    return qprinter_->pageLayout().paintRectPixels(qprinter_->resolution()).size();
}

// `pdfPath` is used for PDF only. The CUPS device refers to the current QPrinter and so is bound
// to its lifetime.
std::unique_ptr<printing::PrintDevice> PrinterUtility::device(const QString &pdfPath) {
    if (isPdf())
        return std::make_unique<printing::PdfFileDevice>(pdfPath, qprinter_->pageLayout(), qprinter_->resolution());
    return std::make_unique<CupsDevice>(*qprinter_);
}

}  // namespace qm
