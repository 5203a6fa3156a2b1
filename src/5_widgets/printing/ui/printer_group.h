#pragma once
// The group "印刷プリンタの設定" both print dialogs share: the printer and
// paper lists, "縦" and "横", and "プリンタの設定". The print dialog turns
// the paper with "横"; the index dialog keeps the paper upright and takes
// "横" as the direction of its cells.

#include <QGroupBox>

#include <functional>
#include <initializer_list>
#include <memory>

class QComboBox;
class QPushButton;
class QRadioButton;

namespace qm {

class PrinterUtility;

// "利用可能なプリンターがありません。"
QString NoPrinterMessage();

// The printers of a print dialog from `make`; when none can be made the
// `controls` are disabled, "利用可能なプリンターがありません。" is said over
// `dialog`, and the answer is null.
std::unique_ptr<PrinterUtility> OpenDialogPrinters(QWidget *dialog,
                                                   const std::function<std::unique_ptr<PrinterUtility>()> &make,
                                                   std::initializer_list<QWidget *> controls);

class PrinterGroup : public QGroupBox {
    Q_OBJECT
public:
    // `directionLabel`: a caption before the two buttons ("印刷方向"), or none.
    PrinterGroup(bool turnsPaper, const QString &directionLabel, QWidget *parent = nullptr);

    // Fills the lists from `printers` (not owned), selecting the first printer and paper.
    void attach(PrinterUtility *printers);
    bool landscape() const;

    QComboBox *cbxPrinter = nullptr;
    QComboBox *cbxPaper = nullptr;
    QRadioButton *rdoPortrait = nullptr;
    QRadioButton *rdoLandscape = nullptr;
    QPushButton *btnSetup = nullptr;

signals:
    // The printer, paper or direction changed: the preview is redrawn.
    void changed();

private:
    void printerChosen(int index);
    void paperChosen(int index);
    void directionChosen();
    void setup();
    void fillPapers();
    void showFromPrinter();

    const bool turnsPaper_;
    PrinterUtility *printers_ = nullptr;
    bool filling_ = false;
};

}  // namespace qm
