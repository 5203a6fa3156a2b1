// The print dialog offscreen, on the PDF printer: initial values, the
// centre box and margins, the preview, printing with its question, the
// document's title and place, and every message.

#include "printing/ui/print_dialog.h"
#include "printing/ui/printer_group.h"
#include "printing/ui/printer_utility.h"
#include "support/modal_answers.h"
#include "support/pdf_pages.h"
#include "support/test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace qm {
namespace {

QImage redPicture() {
    // The 4 to 3 size gives edges that are easy to work out, and solid red lets a single pixel
    // tell the picture from the white paper.
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(qRgb(255, 0, 0));
    return image;
}

// The dialog on the PDF printer alone, its file name handed in.
struct Dialog {
    // The path handed to the dialog supplies the name in the document title and the suggested PDF
    // name. An empty pdf stands for a save dialog that was cancelled.
    explicit Dialog(const QString &pdf = {}) : dialog(QStringLiteral("/photos/red.bmp"), redPicture()) {
        // Both hooks have to be in place before a test calls OpenPrinters or exec, since that is
        // when the printers are made.
        dialog.makePrinters = [] { return std::make_unique<PrinterUtility>(QStringList()); };
        // The lambda holds this, so a Dialog must stay at the address where it was built. The file
        // name is captured by copy and outlives the constructor's argument.
        dialog.askPdfFile = [this, pdf](QWidget *, const QString &suggested) {
            suggestions.append(suggested);
            return pdf;
        };
    }
    TFrmPrint dialog;
    QStringList suggestions;
};

// OpenPrinters fills the controls without the window being shown, so the starting values can be
// read straight away. The margins start at 0 and locked because the centre box starts checked.
TEST(PrintDialog, InitialValues) {
    Dialog d;
    ASSERT_TRUE(d.dialog.OpenPrinters());
    EXPECT_EQ(d.dialog.windowTitle(), QStringLiteral("印刷設定"));
    EXPECT_EQ(d.dialog.grpPrinter->cbxPrinter->currentText(), QStringLiteral("PDFファイルに出力"));
    EXPECT_EQ(d.dialog.grpPrinter->cbxPaper->currentText(), QStringLiteral("A4"));
    EXPECT_TRUE(d.dialog.grpPrinter->cbxPaper->findText(QStringLiteral("ハガキ")) >= 0);
    EXPECT_TRUE(d.dialog.grpPrinter->rdoPortrait->isChecked());
    EXPECT_TRUE(d.dialog.rdoFit->isChecked());
    EXPECT_TRUE(d.dialog.chkCenter->isChecked());
    EXPECT_EQ(d.dialog.edtTop->text(), QStringLiteral("0"));
    EXPECT_FALSE(d.dialog.edtTop->isEnabled());
    EXPECT_FALSE(d.dialog.edtLeft->isEnabled());
    EXPECT_TRUE(d.dialog.btnPrint->isEnabled());
    // The PDF printer's A4 page at 600 dpi.
    EXPECT_NEAR(d.dialog.printers()->pagePixels().width(), 4960, 2);
}

// A null result from makePrinters means there is no printer at all. exec then has to report it and
// return Rejected by itself, or the test would hang in the dialog's event loop.
TEST(PrintDialog, WithoutAnyPrinterSaysSoAndCloses) {
    Dialog d;
    d.dialog.makePrinters = [] { return std::unique_ptr<PrinterUtility>(); };
    test::ModalAnswers boxes;
    EXPECT_EQ(d.dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("利用可能なプリンターがありません。")});
    EXPECT_FALSE(d.dialog.btnPrint->isEnabled());
    EXPECT_FALSE(d.dialog.grpPrinter->isEnabled());
    EXPECT_FALSE(d.dialog.grpSize->isEnabled());
    EXPECT_FALSE(d.dialog.grpMargins->isEnabled());
}

TEST(PrintDialog, CentreResetsAndLocksTheMargins) {
    Dialog d;
    ASSERT_TRUE(d.dialog.OpenPrinters());
    d.dialog.chkCenter->setChecked(false);
    EXPECT_TRUE(d.dialog.edtTop->isEnabled());
    d.dialog.edtTop->setText(QStringLiteral("120"));
    d.dialog.edtLeft->setText(QStringLiteral("340"));
    // placement() reads the edit fields as they stand, so the typed 340 arrives as a number
    // without any confirming step.
    EXPECT_EQ(d.dialog.placement().marginLeft, 340);
    d.dialog.chkCenter->setChecked(true);
    // Checking the box again throws the typed 120 and 340 away; unchecking it later would not
    // bring them back.
    EXPECT_EQ(d.dialog.edtTop->text(), QStringLiteral("0"));
    EXPECT_EQ(d.dialog.edtLeft->text(), QStringLiteral("0"));
    EXPECT_FALSE(d.dialog.edtLeft->isEnabled());
}

TEST(PrintDialog, EmptiedMarginIsRefilledSelected) {
    Dialog d;
    ASSERT_TRUE(d.dialog.OpenPrinters());
    d.dialog.chkCenter->setChecked(false);
    d.dialog.edtLeft->setText(QStringLiteral("7"));
    d.dialog.edtLeft->setFocus();
    // The cursor goes behind the 7 with no selection, so that Backspace removes exactly that digit
    // and leaves the field empty.
    d.dialog.edtLeft->end(false);
    // A real key press is needed here, because QLineEdit reports textEdited for typing but not for
    // setText.
    QTest::keyClick(d.dialog.edtLeft, Qt::Key_Backspace);
    EXPECT_EQ(d.dialog.edtLeft->text(), QStringLiteral("0"));
    // The refilled 0 is selected so that the next digit typed replaces it: typing 5 gives 5 and
    // not 05.
    EXPECT_EQ(d.dialog.edtLeft->selectedText(), QStringLiteral("0"));
    QTest::keyClicks(d.dialog.edtLeft, QStringLiteral("x"));  // not a number: refused
    EXPECT_EQ(d.dialog.edtLeft->text(), QStringLiteral("0"));
}

TEST(PrintDialog, LandscapeTurnsThePreviewAndThePaper) {
    Dialog d;
    ASSERT_TRUE(d.dialog.OpenPrinters());
    const QImage upright = d.dialog.previewImage();
    // The upright picture covers rows 65 to 208, so row 30 is still white paper. Turned, it covers
    // rows 8 to 264, and the same point becomes red.
    EXPECT_EQ(upright.pixel(1, 65), qRgb(255, 0, 0));  // 193 x 144 at (1, 65)
    EXPECT_EQ(upright.pixel(1, 30), qRgb(255, 255, 255));
    d.dialog.grpPrinter->rdoLandscape->setChecked(true);
    EXPECT_TRUE(d.dialog.printers()->isLandscape());
    EXPECT_GT(d.dialog.printers()->pagePixels().width(), d.dialog.printers()->pagePixels().height());
    const QImage turned = d.dialog.previewImage();
    EXPECT_EQ(turned.pixel(1, 30), qRgb(255, 0, 0));  // 193 x 257 at (1, 8)
    // A paper change keeps the direction chosen.
    d.dialog.grpPrinter->cbxPaper->setCurrentText(QStringLiteral("B5"));
    EXPECT_TRUE(d.dialog.printers()->isLandscape());
}

TEST(PrintDialog, SetupDialogResultIsShown) {
    Dialog d;
    ASSERT_TRUE(d.dialog.OpenPrinters());
    // The replacement changes the printer itself and returns true, as an accepted setup dialog
    // would. The paper box and the direction buttons must then be read back from the printer.
    d.dialog.printers()->setupDialog = [](QPrinter &printer, QWidget *) {
        printer.setPageSize(QPageSize(QPageSize::Letter));
        printer.setPageOrientation(QPageLayout::Landscape);
        return true;
    };
    d.dialog.grpPrinter->btnSetup->click();
    EXPECT_EQ(d.dialog.grpPrinter->cbxPaper->currentText(), QStringLiteral("Letter"));
    EXPECT_TRUE(d.dialog.grpPrinter->rdoLandscape->isChecked());
}

TEST(PrintDialog, PrintsToThePdfFileAfterAsking) {
    const test::Sandbox box;
    Dialog d(box.path("out.pdf"));
    ASSERT_TRUE(d.dialog.OpenPrinters());
    d.dialog.rdoNormal->setChecked(true);
    // Centring has to be off before the margins are typed, since the box holds them at 0 while it
    // is checked.
    d.dialog.chkCenter->setChecked(false);
    d.dialog.edtLeft->setText(QStringLiteral("100"));
    d.dialog.edtTop->setText(QStringLiteral("50"));
    test::ModalAnswers boxes;
    // One click runs the whole chain: the question, then the file name, then the printing. The
    // lists below show that the question and the file name each came once.
    d.dialog.btnPrint->click();
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("印刷を開始します")});
    EXPECT_EQ(d.suggestions, QStringList{QStringLiteral("/photos/red.pdf")});
    EXPECT_EQ(d.dialog.result(), QDialog::Accepted);
    EXPECT_EQ(test::PdfInfo(box.path("out.pdf"), "Title"), QStringLiteral("Quillmere Viewer - red.bmp"));
    // (100, 50)-(3300, 2450) at a tenth.
    const QImage page = test::RenderPdfPage(box.path("out.pdf"));
    ASSERT_FALSE(page.isNull());
    // The picture should cover about 10 to 330 across and 5 to 245 down. The points lie two or
    // three pixels inside or outside those edges, so smoothing along an edge cannot decide the
    // result.
    EXPECT_TRUE(test::Near(page.pixel(12, 7), qRgb(255, 0, 0)));
    EXPECT_TRUE(test::Near(page.pixel(327, 242), qRgb(255, 0, 0)));
    EXPECT_TRUE(test::Near(page.pixel(333, 248), qRgb(255, 255, 255)));
}

TEST(PrintDialog, CancelledQuestionOrFileNamePrintsNothing) {
    const test::Sandbox box;
    {
        Dialog d(box.path("out.pdf"));
        ASSERT_TRUE(d.dialog.OpenPrinters());
        // The single answer false declines the question. The empty suggestions below prove that
        // the file name is asked for only after a yes.
        test::ModalAnswers boxes({false});
        d.dialog.btnPrint->click();
        EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("印刷を開始します")});
        EXPECT_TRUE(d.suggestions.isEmpty());
    }
    {
        Dialog d;  // the save dialog cancelled: no name
        ASSERT_TRUE(d.dialog.OpenPrinters());
        test::ModalAnswers boxes;
        d.dialog.btnPrint->click();
        // The one text is the question itself: a cancelled file name ends quietly, with no error
        // message.
        EXPECT_EQ(boxes.texts.size(), 1);
    }
    // Hidden files are listed as well, so that a temporary file left behind would also fail the
    // test.
    EXPECT_TRUE(QDir(box.path("")).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST(PrintDialog, UnwritablePdfSaysSoAndLeavesNoFile) {
    const test::Sandbox box;
    // A folder already holds the name, so no file can be created there, whatever rights the user
    // running the test has.
    QDir(box.path("")).mkdir(QStringLiteral("taken.pdf"));
    Dialog d(box.path("taken.pdf"));
    ASSERT_TRUE(d.dialog.OpenPrinters());
    test::ModalAnswers boxes;
    d.dialog.btnPrint->click();
    // The first text is the question and the second the failure. The assertion has to stop the
    // test here, because boxes.texts[1] is read next.
    ASSERT_EQ(boxes.texts.size(), 2);
    EXPECT_TRUE(boxes.texts[1].contains(box.path("taken.pdf"))) << boxes.texts[1].toStdString();
    EXPECT_NE(d.dialog.result(), QDialog::Accepted);
    // The filter lists files and not folders, so taken.pdf itself does not count.
    EXPECT_TRUE(QDir(box.path("")).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

}  // namespace
}  // namespace qm
