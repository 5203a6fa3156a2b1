/*
 * Previews one picture on a page and prints it after a confirmation. The constructor makes a
 * reduced copy of the picture for the preview and builds the controls, while the printers come
 * later from OpenPrinters, which exec calls before the dialog is shown. Changes in the controls
 * lead to redrawPreview, and placement gathers the controls' state for the preview and the print
 * alike. Printing uses the full picture and the chosen device's own page size, not the preview's.
 */
#include "printing/ui/print_dialog.h"

#include "imaging/resize.h"
#include "printing/ui/margin_edit.h"
#include "printing/ui/printer_group.h"
#include "printing/ui/printer_utility.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qm {
using namespace printing;

// The save dialog returns an empty string when it is cancelled, which Print takes as the signal to
// stop.
PdfFileAsker DefaultPdfFileAsker() {
    return [](QWidget *parent, const QString &suggested) {
        return QFileDialog::getSaveFileName(parent, QString(), suggested,
                                            QStringLiteral("PDFファイル (*.pdf);;すべてのファイル (*)"));
    };
}

TFrmPrint::TFrmPrint(const QString &fileName, const QImage &bitmap, QWidget *parent)
    : QDialog(parent), fileName_(fileName), bitmap_(bitmap) {
    setWindowTitle(QStringLiteral("印刷設定"));
    // Only stored here and first called in OpenPrinters, so a caller may put in another maker
    // before exec.
    makePrinters = [] { return PrinterUtility::Create(); };
    askPdfFile = DefaultPdfFileAsker();
    // The preview works from a half-size copy, made once.
    previewSource_ = bitmap_;
    // A null picture has no size to halve. QImage shares pixels only until one copy is written to,
    // so resizing this copy leaves bitmap_ at full size for printing.
    if (!previewSource_.isNull()) {
        const QSize half = PreviewSourceSize(bitmap_.size());
        imaging::ResizeBitmap(previewSource_, half.width(), half.height());
    }

    grpPrinter = new PrinterGroup(true, QString(), this);
    grpSize = new QGroupBox(QStringLiteral("イメージサイズ/出力位置"), this);
    auto *sizeLayout = new QVBoxLayout(grpSize);
    rdoFit = new QRadioButton(QStringLiteral("用紙サイズに合わせる(アスペクト比を保持)"), grpSize);
    rdoNormal = new QRadioButton(QStringLiteral("通常サイズで印刷"), grpSize);
    rdoFit->setChecked(true);
    chkCenter = new QCheckBox(QStringLiteral("用紙の中央に印刷する(&C)"), grpSize);
    chkCenter->setChecked(true);
    // The casts give the braced list a single element type, which the loop needs.
    for (QWidget *w :
         {static_cast<QWidget *>(rdoFit), static_cast<QWidget *>(rdoNormal), static_cast<QWidget *>(chkCenter)})
        sizeLayout->addWidget(w);

    grpMargins = new QGroupBox(QStringLiteral("余白の設定"), this);
    auto *marginLayout = new QGridLayout(grpMargins);
    edtTop = MakeMarginEdit(QStringLiteral("0"), grpMargins);
    edtLeft = MakeMarginEdit(QStringLiteral("0"), grpMargins);
    auto *topLabel = new QLabel(QStringLiteral("上(&T)"), grpMargins);
    auto *leftLabel = new QLabel(QStringLiteral("左(&L)"), grpMargins);
    topLabel->setBuddy(edtTop);
    leftLabel->setBuddy(edtLeft);
    marginLayout->addWidget(topLabel, 0, 0);
    marginLayout->addWidget(edtTop, 0, 1);
    marginLayout->addWidget(leftLabel, 0, 2);
    marginLayout->addWidget(edtLeft, 0, 3);

    auto *previewGroup = new QGroupBox(QStringLiteral("印刷プレビュー"), this);
    auto *previewLayout = new QVBoxLayout(previewGroup);
    auto *panel = new QWidget(previewGroup);
    panel->setFixedSize(kPreviewPanel);
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);
    imgPreview = new QLabel(panel);
    imgPreview->setGeometry(QRect(QPoint(5, 5), kPreviewBox));
    imgPreview->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    previewLayout->addWidget(panel);

    btnPrint = new QPushButton(QStringLiteral("印刷"), this);
    auto *cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnPrint);
    buttons->addWidget(cancel);

    auto *left = new QVBoxLayout;
    left->addWidget(grpPrinter);
    left->addWidget(grpSize);
    left->addWidget(grpMargins);
    left->addStretch();
    auto *columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addWidget(previewGroup, 0, Qt::AlignTop);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons);

    connect(grpPrinter, &PrinterGroup::changed, this, &TFrmPrint::redrawPreview);
    // Connecting one radio button is enough: both share a parent and exclude each other, so rdoFit
    // toggles at each change of choice, and a second connection would draw twice.
    connect(rdoFit, &QRadioButton::toggled, this, &TFrmPrint::redrawPreview);
    connect(chkCenter, &QCheckBox::toggled, this, &TFrmPrint::centreChanged);
    connect(edtTop, &QLineEdit::textChanged, this, &TFrmPrint::redrawPreview);
    connect(edtLeft, &QLineEdit::textChanged, this, &TFrmPrint::redrawPreview);
    connect(btnPrint, &QPushButton::clicked, this, &TFrmPrint::Print);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    btnPrint->setDefault(true);
}

// Defined here because deleting the unique_ptr's PrinterUtility needs the complete type, which the
// header only declares.
TFrmPrint::~TFrmPrint() = default;

bool TFrmPrint::OpenPrinters() {
    printers_ = OpenDialogPrinters(this, makePrinters, {btnPrint, grpPrinter, grpSize, grpMargins});
    if (!printers_) return false;
    // The group is attached before centreChanged, whose redraw asks it for the orientation. That
    // call also locks the margins for the ticked box and draws the first preview.
    grpPrinter->attach(printers_.get());
    centreChanged();
    return true;
}

int TFrmPrint::exec() {
    if (!OpenPrinters()) return Rejected;
    return QDialog::exec();
}

void TFrmPrint::centreChanged() {
    LockMarginsWhenCentred(chkCenter->isChecked(), edtTop, edtLeft);
    // Needed even though the margin edits redraw on textChanged: margins already at 0 emit nothing
    // when set to 0.
    redrawPreview();
}

// The margins are passed on without a check against the page; toInt turns an empty text into 0.
PrintPlacement TFrmPrint::placement() const {
    PrintPlacement p;
    p.size = rdoFit->isChecked() ? PrintSize::Fit : PrintSize::Normal;
    p.centred = chkCenter->isChecked();
    p.marginLeft = edtLeft->text().toInt();
    p.marginTop = edtTop->text().toInt();
    return p;
}

void TFrmPrint::redrawPreview() {
    // Signals may arrive before OpenPrinters has stored the printers, and then nothing is drawn.
    if (!printers_) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    preview_ = DrawPrintPreview(previewSource_, placement(), grpPrinter->landscape());
    imgPreview->setPixmap(QPixmap::fromImage(preview_));
    QApplication::restoreOverrideCursor();
}

// Without printers or with a null picture this returns before asking anything. Declining the
// question or giving no PDF name also leaves the dialog open.
void TFrmPrint::Print() {
    if (!printers_ || bitmap_.isNull()) return;
    if (QMessageBox::question(this, windowTitle(), QStringLiteral("印刷を開始します"),
                              QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    QString pdfPath;
    if (printers_->isPdf()) {
        const QFileInfo picture(fileName_);
        // completeBaseName drops only the last suffix, so trip.day1.png suggests trip.day1.pdf in
        // the picture's own folder.
        pdfPath =
            askPdfFile ? askPdfFile(this, picture.dir().filePath(picture.completeBaseName() + ".pdf")) : QString();
        if (pdfPath.isEmpty()) return;
    }
    const std::unique_ptr<PrintDevice> device = printers_->device(pdfPath);
    // The target is worked out from the full picture and the device's page in pixels, so the
    // device must exist first.
    const Edges target = PrintTarget(bitmap_.size(), device->pagePixels(), placement());
    const QString title = QStringLiteral("Quillmere Viewer - ") + QFileInfo(fileName_).fileName();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool printed = device->printDocument(title, [&](QPainter &painter) {
        // Stretched pixel for pixel, as colour-on-colour stretching does: no smoothing of the printed picture.
        painter.drawImage(QRect(target.left, target.top, target.width(), target.height()), bitmap_);
        return true;
    });
    // Restored before the error box below, so that it does not open under the wait cursor.
    QApplication::restoreOverrideCursor();
    if (!printed) {
        QMessageBox::critical(this, windowTitle(), device->errorString());
        return;
    }
    // Only a printed document closes the dialog; after an error it stays open with its settings.
    accept();
}

}  // namespace qm
