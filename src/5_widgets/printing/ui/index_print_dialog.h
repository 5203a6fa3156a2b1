#pragma once
// "インデックス印刷設定": index pages of a folder's pictures, NX × NY square
// cells a page with the file names, each page its own document; a
// schematic preview; the list of pictures with check marks.

#include "base/file_kinds.h"
#include "imaging/zek_img_load.h"
#include "printing/index_layout.h"
#include "printing/ui/print_dialog.h"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace qm {

class IndexPictureList;
class PrinterGroup;
class PrinterUtility;

class TFrmIndexPrint : public QDialog {
    Q_OBJECT
public:
    // `folder`'s pictures fill the list; plug-in formats (not owned) count
    // as pictures and are decoded through `decode`.
    TFrmIndexPrint(const QString &folder, const SusieExtList &exts, imaging::SusieDecode decode,
                   QWidget *parent = nullptr);
    ~TFrmIndexPrint() override;

    bool OpenPrinters();
    int exec() override;
    // "印刷": asks, then prints every page as its own document.
    void Print();

    printing::IndexSettings settingsFromControls() const;
    const QImage &previewImage() const { return preview_; }
    PrinterUtility *printers() { return printers_.get(); }

    std::function<std::unique_ptr<PrinterUtility>()> makePrinters;
    PdfFileAsker askPdfFile;
    // "リストへ追加"'s file dialog; tests hand in files.
    std::function<QStringList(QWidget *parent)> chooseFiles;
    // A double click: the picture in a second viewer.
    std::function<void(const QString &path)> openInViewer;
    QStringList addFilters;  // the file dialog's name filters

    QTabWidget *tabs = nullptr;
    PrinterGroup *grpPrinter = nullptr;
    QGroupBox *grpPlace = nullptr, *grpPageMargins = nullptr, *grpSpacing = nullptr, *grpCount = nullptr;
    QCheckBox *chkCenter = nullptr;
    QLineEdit *edtPageTop = nullptr, *edtPageLeft = nullptr;
    QLineEdit *edtSpaceTop = nullptr, *edtSpaceLeft = nullptr;
    QComboBox *cbxColumns = nullptr, *cbxRows = nullptr;
    QLabel *imgPreview = nullptr;
    IndexPictureList *lstPictures = nullptr;
    QPushButton *btnAdd = nullptr, *btnRemove = nullptr, *btnUp = nullptr, *btnDown = nullptr;
    QPushButton *btnPrint = nullptr;

private:
    QWidget *makeBasicPage();
    QWidget *makePicturePage(const QString &folder);
    void centreChanged();
    void spacingEdited(QLineEdit *edit);
    void countEdited(QComboBox *list, printing::FieldCheck (*check)(const QString &));
    void redrawPreview();

    const SusieExtList &exts_;
    imaging::SusieDecode decode_;
    QImage preview_;
    std::unique_ptr<PrinterUtility> printers_;
};

}  // namespace qm
