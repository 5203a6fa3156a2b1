// The index print dialog offscreen, on the PDF printer: initial values, the
// picture list (albums, marks, moves, removal, double click), the limits of
// the fields with their messages, the preview, and printing documents.

#include "printing/ui/index_print_dialog.h"
#include "base/common_helpers.h"
#include "printing/ui/index_picture_list.h"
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
#include <QTabWidget>

#include <gtest/gtest.h>

namespace qm {
namespace {

// Writes a real 40 x 30 BMP, so the rows can be printed as well as listed, and returns what the
// box gives for it.
QString pictureIn(const test::Sandbox &box, const QString &name, QRgb rgb = qRgb(0, 0, 255)) {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(rgb);
    return box.write(name, test::encodedAs(image, "BMP"));
}

// The dialog with its outside contacts replaced: no system printers, a fixed answer to the
// question for the PDF file, and a list in place of the viewer. Tests call OpenPrinters()
// themselves where they do not run exec().
struct Dialog {
    explicit Dialog(const QString &folder, const QString &pdf = {}) : dialog(folder, exts, {}) {
        // With an empty list of printers the PDF entry is the one selected, as InitialValues
        // checks.
        dialog.makePrinters = [] { return std::make_unique<PrinterUtility>(QStringList()); };
        // Captures pdf by value, because the parameter is gone by the time the dialog asks.
        dialog.askPdfFile = [pdf](QWidget *, const QString &) { return pdf; };
        dialog.openInViewer = [this](const QString &path) { opened.append(path); };
    }
    // Names in the order the rows stand in, which is what the sorting and moving tests compare.
    QStringList names() const {
        QStringList rows;
        for (int i = 0; i < dialog.lstPictures->topLevelItemCount(); ++i)
            rows.append(dialog.lstPictures->topLevelItem(i)->text(0));
        return rows;
    }
    // Declared before dialog because members are built in this order and the dialog's constructor
    // is given exts.
    SusieExtList exts;
    TFrmIndexPrint dialog;
    QStringList opened;
};

TEST(IndexPrintDialog, InitialValues) {
    const test::Sandbox box;
    Dialog d(box.path(""));
    ASSERT_TRUE(d.dialog.OpenPrinters());
    EXPECT_EQ(d.dialog.windowTitle(), QStringLiteral("インデックス印刷設定"));
    EXPECT_EQ(d.dialog.tabs->currentIndex(), 0);
    EXPECT_EQ(d.dialog.tabs->tabText(0), QStringLiteral("基本設定"));
    EXPECT_EQ(d.dialog.tabs->tabText(1), QStringLiteral("印刷イメージの選択"));
    EXPECT_EQ(d.dialog.grpPrinter->cbxPrinter->currentText(), QStringLiteral("PDFファイルに出力"));
    EXPECT_TRUE(d.dialog.grpPrinter->rdoPortrait->isChecked());
    EXPECT_TRUE(d.dialog.chkCenter->isChecked());
    // The margin fields are of no use while centring is on, so the top margin starts disabled.
    EXPECT_FALSE(d.dialog.edtPageTop->isEnabled());
    EXPECT_EQ(d.dialog.edtSpaceTop->text(), QStringLiteral("5"));
    EXPECT_EQ(d.dialog.edtSpaceLeft->text(), QStringLiteral("5"));
    EXPECT_EQ(d.dialog.cbxColumns->currentText(), QStringLiteral("4"));
    EXPECT_EQ(d.dialog.cbxColumns->count(), 10);
    EXPECT_EQ(d.dialog.cbxRows->currentText(), QStringLiteral("6"));
    EXPECT_EQ(d.dialog.cbxRows->count(), 15);
}

TEST(IndexPrintDialog, WithoutAnyPrinterSaysSoAndCloses) {
    const test::Sandbox box;
    Dialog d(box.path(""));
    // Replaces the factory set by Dialog; a null pointer means that no printer could be had.
    d.dialog.makePrinters = [] { return std::unique_ptr<PrinterUtility>(); };
    // Has to exist before exec(), since the message appears while exec() runs and its text is
    // collected here.
    test::ModalAnswers boxes;
    EXPECT_EQ(d.dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("利用可能なプリンターがありません。")});
    EXPECT_FALSE(d.dialog.btnPrint->isEnabled());
    EXPECT_FALSE(d.dialog.grpSpacing->isEnabled());
    EXPECT_FALSE(d.dialog.grpCount->isEnabled());
}

TEST(IndexPrintDialog, ListHoldsTheFoldersPicturesButNoAlbum) {
    const test::Sandbox box;
    // Written out of order, and with a9 and a10 to show that numbers sort by value: plain text
    // order would put a10 first.
    pictureIn(box, "b.bmp");
    pictureIn(box, "a10.bmp");
    pictureIn(box, "a9.bmp");
    const QString album = box.write("book.albm", "not read here");
    box.write("notes.txt", "text");
    Dialog d(box.path(""));
    EXPECT_EQ(d.names(), (QStringList{"a9.bmp", "a10.bmp", "b.bmp"}));
    QTreeWidgetItem *first = d.dialog.lstPictures->topLevelItem(0);
    EXPECT_EQ(first->checkState(0), Qt::Checked);
    // The folder is shown in the platform's notation and ends with a separator.
    EXPECT_EQ(first->text(1), QDir::toNativeSeparators(QDir(box.path("")).absolutePath()) + QDir::separator());
    EXPECT_EQ(first->text(2), FormatFileSize(QFileInfo(box.path("a9.bmp")).size()));

    // "リストへ追加" takes the album and passes over what is no picture.
    d.dialog.chooseFiles = [&](QWidget *) { return QStringList{album, box.path("notes.txt")}; };
    d.dialog.btnAdd->click();
    EXPECT_EQ(d.names(), (QStringList{"a9.bmp", "a10.bmp", "b.bmp", "book.albm"}));
    EXPECT_EQ(d.dialog.lstPictures->topLevelItem(3)->checkState(0), Qt::Checked);
}

TEST(IndexPrintDialog, RowsMoveWithTheirMarksAndGo) {
    const test::Sandbox box;
    for (const char *name : {"a.bmp", "b.bmp", "c.bmp"}) pictureIn(box, name);
    Dialog d(box.path(""));
    IndexPictureList *list = d.dialog.lstPictures;
    // The mark is taken off so that the moves below can show that it travels with its row.
    list->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    list->setCurrentItem(list->topLevelItem(0));
    d.dialog.btnDown->click();
    EXPECT_EQ(d.names(), (QStringList{"b.bmp", "a.bmp", "c.bmp"}));
    EXPECT_EQ(list->currentItem()->text(0), QStringLiteral("a.bmp"));
    EXPECT_EQ(list->currentItem()->checkState(0), Qt::Unchecked);
    d.dialog.btnUp->click();
    d.dialog.btnUp->click();  // already first: stays
    EXPECT_EQ(d.names(), (QStringList{"a.bmp", "b.bmp", "c.bmp"}));
    // checkedFiles() gives full paths in the order of the list and leaves out a.bmp, which is
    // still unmarked.
    EXPECT_EQ(list->checkedFiles(), (QStringList{box.path("b.bmp"), box.path("c.bmp")}));

    // Removing row 1 of a, b, c brings c to row 1. Removing that leaves no row 1, so the selection
    // falls back to a.
    list->setCurrentItem(list->topLevelItem(1));
    d.dialog.btnRemove->click();  // the row now at its place is selected
    EXPECT_EQ(d.names(), (QStringList{"a.bmp", "c.bmp"}));
    EXPECT_EQ(list->currentItem()->text(0), QStringLiteral("c.bmp"));
    d.dialog.btnRemove->click();  // the last row went: the new last row
    EXPECT_EQ(list->currentItem()->text(0), QStringLiteral("a.bmp"));
    d.dialog.btnRemove->click();
    d.dialog.btnRemove->click();  // nothing left: nothing happens
    EXPECT_EQ(list->topLevelItemCount(), 0);
}

TEST(IndexPrintDialog, DoubleClickOpensASecondViewer) {
    const test::Sandbox box;
    pictureIn(box, "a.bmp");
    Dialog d(box.path(""));
    // The signal is emitted directly, so no visible row or mouse position is needed; what is
    // tested is the way from the signal to openInViewer.
    emit d.dialog.lstPictures->itemDoubleClicked(d.dialog.lstPictures->topLevelItem(0), 0);
    EXPECT_EQ(d.opened, QStringList{box.path("a.bmp")});
}

TEST(IndexPrintDialog, SpacingLimits) {
    const test::Sandbox box;
    Dialog d(box.path(""));
    ASSERT_TRUE(d.dialog.OpenPrinters());
    test::ModalAnswers boxes;
    QLineEdit *edit = d.dialog.edtSpaceTop;
    edit->setFocus();
    edit->selectAll();
    // Keys arrive one at a time, so the field passes through "1" before it reads "15"; neither
    // step may bring up a message.
    QTest::keyClicks(edit, QStringLiteral("15"));
    EXPECT_EQ(edit->text(), QStringLiteral("15"));
    EXPECT_TRUE(boxes.texts.isEmpty());
    edit->selectAll();
    // The limit acts while typing, not on leaving the field: "1" is accepted, and the 6 brings the
    // message and sets the text to 15.
    QTest::keyClicks(edit, QStringLiteral("16"));
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("余白は１５以上に設定できません。")});
    EXPECT_EQ(edit->text(), QStringLiteral("15"));
    // Selecting everything first lets one Backspace empty the field in a single step.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);  // emptied: back to 5
    EXPECT_EQ(edit->text(), QStringLiteral("5"));
    EXPECT_EQ(boxes.texts.size(), 1);
}

TEST(IndexPrintDialog, CountLimits) {
    const test::Sandbox box;
    Dialog d(box.path(""));
    ASSERT_TRUE(d.dialog.OpenPrinters());
    test::ModalAnswers boxes;
    // Sets the whole text at once: 11 is cut to 10 with a message, while the zeros below become 1
    // without one, so the number of messages stays at one.
    d.dialog.cbxColumns->setEditText(QStringLiteral("11"));
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("横配置数は１０以下を設定してください。")});
    EXPECT_EQ(d.dialog.cbxColumns->currentText(), QStringLiteral("10"));
    d.dialog.cbxColumns->setEditText(QStringLiteral("0"));
    EXPECT_EQ(d.dialog.cbxColumns->currentText(), QStringLiteral("1"));
    d.dialog.cbxRows->setEditText(QStringLiteral("0"));
    EXPECT_EQ(d.dialog.cbxRows->currentText(), QStringLiteral("1"));
    EXPECT_EQ(boxes.texts.size(), 1);
    // The settings must hold the corrected number, not the 0 that was entered.
    EXPECT_EQ(d.dialog.settingsFromControls().columns, 1);
}

TEST(IndexPrintDialog, PreviewFollowsTheFields) {
    const test::Sandbox box;
    Dialog d(box.path(""));
    ASSERT_TRUE(d.dialog.OpenPrinters());
    const QImage four = d.dialog.previewImage();
    // The layout's corner (6, 1) and the spacing of 2 put the first cell at (8, 3), so the pixel
    // read below lies one step inside it.
    ASSERT_EQ(four.size(), QSize(193, 273));
    // 4 x 6: side 41 at (6, 1), a sample's grey at the first cell.
    EXPECT_NE(four.pixel(9, 4), qRgb(255, 255, 255));
    // One cell takes the full width less its spacing, 193 - 4 = 189 instead of 41, so the two
    // previews must differ.
    d.dialog.cbxColumns->setEditText(QStringLiteral("1"));
    d.dialog.cbxRows->setEditText(QStringLiteral("1"));
    const QImage one = d.dialog.previewImage();
    EXPECT_NE(one, four);
    d.dialog.grpPrinter->rdoLandscape->setChecked(true);
    EXPECT_NE(d.dialog.previewImage(), one);
    // The direction turns the cells, never the paper.
    EXPECT_FALSE(d.dialog.printers()->isLandscape());
    // Choosing a paper while landscape is on must not turn the printer's page either.
    d.dialog.grpPrinter->cbxPaper->setCurrentText(QStringLiteral("A5"));
    EXPECT_FALSE(d.dialog.printers()->isLandscape());
}

TEST(IndexPrintDialog, PrintsEachPageAsADocumentOfTheCheckedRows) {
    const test::Sandbox box;
    // One more than the 4 * 6 = 24 places of the default page, so a second document is needed. The
    // padded names p00 to p24 keep the order plain.
    for (int n = 0; n < 25; ++n) pictureIn(box, QStringLiteral("p%1.bmp").arg(n, 2, 10, QLatin1Char('0')));
    // The PDFs get a box of their own, so that listing its files shows the output alone.
    const test::Sandbox out;
    {
        // The inner block ends this dialog and its message catcher before the second run makes its
        // own.
        Dialog d(box.path(""), out.path("index.pdf"));
        ASSERT_TRUE(d.dialog.OpenPrinters());
        test::ModalAnswers boxes;
        // Printing is finished when click() returns, so the files can be checked straight away.
        d.dialog.btnPrint->click();
        EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("印刷を開始します")});
        EXPECT_EQ(d.dialog.result(), QDialog::Accepted);
    }
    EXPECT_EQ(QDir(out.path("")).entryList(QDir::Files), (QStringList{"index.pdf", "index_2.pdf"}));
    EXPECT_EQ(test::PdfInfo(out.path("index_2.pdf"), "Title"), QStringLiteral("Quillmere Viewer - インデックス印刷"));

    // One row unchecked: 24 pictures fill one document.
    const test::Sandbox again;
    Dialog d(box.path(""), again.path("index.pdf"));
    ASSERT_TRUE(d.dialog.OpenPrinters());
    // The unchecked row is left out before the pages are divided, so 24 pictures remain and no
    // index_2.pdf appears.
    d.dialog.lstPictures->topLevelItem(3)->setCheckState(0, Qt::Unchecked);
    test::ModalAnswers boxes;
    d.dialog.btnPrint->click();
    EXPECT_EQ(QDir(again.path("")).entryList(QDir::Files), QStringList{"index.pdf"});
}

TEST(IndexPrintDialog, UnreadablePictureEndsPrintingWithAnError) {
    const test::Sandbox box;
    pictureIn(box, "a.bmp");
    // The name puts the file in the list as a picture, but its content cannot be decoded.
    box.write("b.jpg", QByteArray("\xFF\xD8\xFF\xE0 broken", 12));
    const test::Sandbox out;
    Dialog d(box.path(""), out.path("index.pdf"));
    ASSERT_TRUE(d.dialog.OpenPrinters());
    // One place per page makes a.bmp a complete document before b.jpg is read.
    d.dialog.cbxColumns->setEditText(QStringLiteral("1"));
    d.dialog.cbxRows->setEditText(QStringLiteral("1"));
    test::ModalAnswers boxes;
    d.dialog.btnPrint->click();
    // The first text announces the start, the second reports the failure and has to name the
    // picture.
    ASSERT_EQ(boxes.texts.size(), 2);
    EXPECT_TRUE(boxes.texts[1].contains(QStringLiteral("b.jpg"))) << boxes.texts[1].toStdString();
    EXPECT_NE(d.dialog.result(), QDialog::Accepted);
    // The page of a.bmp was sent before.
    EXPECT_EQ(QDir(out.path("")).entryList(QDir::Files), QStringList{"index.pdf"});
    // A wait cursor set for printing has to be taken back on the error path too; null means that
    // no override is left.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace qm
