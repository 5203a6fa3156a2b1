#pragma once
// The printers the dialogs offer: every CUPS printer Qt Print Support finds,
// then our own "PDFファイルに出力", a PDF file at 600 dpi, so printing works
// without a printer. One printer is current; its paper, orientation and
// page size in device pixels are read and set here.

#include "printing/print_device.h"

#include <QPageSize>
#include <QPrinter>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace qm {

class PrinterUtility {
public:
    static const QString &PdfPrinterName();  // "PDFファイルに出力"

    // Null when not even the PDF printer can be made.
    static std::unique_ptr<PrinterUtility> Create();
    // The CUPS printers by name (tests hand in none).
    explicit PrinterUtility(QStringList cupsPrinters);

    QStringList printerNames() const;
    int printerIndex() const { return printer_; }
    bool isPdf() const;
    bool selectPrinter(int index);

    QStringList paperNames() const;
    int paperIndex() const;
    void selectPaper(int index);

    bool isLandscape() const;
    void setLandscape(bool landscape);

    // The printer's own setup dialog (paper and orientation); true on OK. Tests put their own here.
    std::function<bool(QPrinter &printer, QWidget *parent)> setupDialog;
    bool runSetupDialog(QWidget *parent);

    // The page's paint rectangle at the printer's resolution.
    QSize pagePixels() const;
    QPrinter &printer() { return *qprinter_; }

    // Where documents go: the CUPS printer, or the PDF file `pdfPath`.
    std::unique_ptr<printing::PrintDevice> device(const QString &pdfPath);

private:
    void makePrinter();

    QStringList cups_;
    int printer_ = 0;
    std::unique_ptr<QPrinter> qprinter_;
    std::vector<QPageSize> papers_;
    QStringList paperNames_;
};

}  // namespace qm
