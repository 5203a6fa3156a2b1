#pragma once
// "印刷設定": prints the shown picture on one page, fitted or at five device
// pixels per picture pixel, centred or at the margins, with a preview.

#include "printing/print_geometry.h"

#include <QDialog>
#include <QImage>

#include <functional>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qm {

class PrinterGroup;
class PrinterUtility;

// Asks where a PDF goes; an empty answer stops printing. Tests hand in a name.
using PdfFileAsker = std::function<QString(QWidget *parent, const QString &suggested)>;
PdfFileAsker DefaultPdfFileAsker();

class TFrmPrint : public QDialog {
    Q_OBJECT
public:
    // `fileName` names the picture (its name titles the document); `bitmap` is what is printed.
    TFrmPrint(const QString &fileName, const QImage &bitmap, QWidget *parent = nullptr);
    ~TFrmPrint() override;

    // Makes the printers and fills the lists; false after the error box when there is none.
    bool OpenPrinters();
    // OpenPrinters, then the dialog; Rejected at once without a printer.
    int exec() override;
    // "印刷": asks, then prints one document.
    void Print();

    printing::PrintPlacement placement() const;
    const QImage &previewImage() const { return preview_; }
    PrinterUtility *printers() { return printers_.get(); }

    std::function<std::unique_ptr<PrinterUtility>()> makePrinters;
    PdfFileAsker askPdfFile;

    PrinterGroup *grpPrinter = nullptr;
    QGroupBox *grpSize = nullptr, *grpMargins = nullptr;
    QRadioButton *rdoFit = nullptr, *rdoNormal = nullptr;
    QCheckBox *chkCenter = nullptr;
    QLineEdit *edtTop = nullptr, *edtLeft = nullptr;
    QLabel *imgPreview = nullptr;
    QPushButton *btnPrint = nullptr;

private:
    void centreChanged();
    void redrawPreview();

    QString fileName_;
    QImage bitmap_;
    QImage previewSource_;  // the bitmap at half its size, made once
    QImage preview_;
    std::unique_ptr<PrinterUtility> printers_;
};

}  // namespace qm
