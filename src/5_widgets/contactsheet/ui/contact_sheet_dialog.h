#pragma once
// "Quillmere Viewer - コンタクトシートの作成": the contact sheet's settings,
// the list of pictures and the making of the sheets (the core's
// MakeContactSheets) with a progress bar in the dialog's status bar.

#include "base/file_kinds.h"
#include "contactsheet/sheet_settings.h"
#include "imaging/zek_img_load.h"

#include <QDialog>

#include <functional>

class QBoxLayout;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStatusBar;

namespace qm {

class ColorChooser;
class FontChooser;
class SheetPictureList;

class TFrmContactSheet : public QDialog {
    Q_OBJECT
public:
    // `folder` is the current folder: its pictures fill the list and the
    // sheets go there unless another folder is chosen. The plug-in formats
    // (not owned) count as pictures and are decoded through `decode`.
    TFrmContactSheet(const QString &folder, const SusieExtList &exts, imaging::SusieDecode decode,
                     QWidget *parent = nullptr);

    // "作成": checks, asks, makes the sheets and tells how it went.
    void MakeSheets();
    // The settings as the controls stand, numbers as typed.
    contactsheet::ContactSheetSettings settingsFromControls() const;
    contactsheet::SheetNumberTexts numberTexts() const;

    // Opens a file or folder with the desktop's default program; tests put their own here.
    std::function<void(const QString &path)> openWithDesktop;

    // "シートの設定"
    QLineEdit *edtWidth = nullptr, *edtHeight = nullptr;
    QLineEdit *edtMarginLeft = nullptr, *edtMarginTop = nullptr, *edtMarginRight = nullptr, *edtMarginBottom = nullptr;
    ColorChooser *sheetColor = nullptr;
    // "サムネイルのサイズ"
    QComboBox *cbxThumbSize = nullptr, *cbxSpacing = nullptr;
    ColorChooser *thumbColor = nullptr;
    QCheckBox *chkNoThumbBack = nullptr;
    // "壁紙を設定する"
    QCheckBox *chkBackground = nullptr;
    QGroupBox *grpBackground = nullptr;
    QLineEdit *edtBackground = nullptr;
    QPushButton *btnBackground = nullptr;
    QRadioButton *rdoCenter = nullptr, *rdoTile = nullptr;
    QCheckBox *chkFit = nullptr;
    QPushButton *btnBrightness = nullptr;
    double brightness = 1.0;
    // "ファイル名を出力する"
    QCheckBox *chkNames = nullptr;
    QGroupBox *grpNames = nullptr;
    FontChooser *namesFont = nullptr;
    QButtonGroup *namesDecoration = nullptr;  // ids: the style codes 1, 2, 0
    ColorChooser *namesDecorationColor = nullptr;
    // "テキストを出力する"
    QCheckBox *chkText = nullptr;
    QGroupBox *grpText = nullptr;
    QPlainTextEdit *memText = nullptr;
    QComboBox *cbxCorner = nullptr;
    FontChooser *textFont = nullptr;
    QButtonGroup *textDecoration = nullptr;
    ColorChooser *textDecorationColor = nullptr;
    // "コンタクトシートの作成"
    QLineEdit *edtFileName = nullptr;
    QComboBox *cbxFormat = nullptr;
    QLineEdit *edtFolder = nullptr;
    QPushButton *btnFolder = nullptr;
    QCheckBox *chkOpenFolder = nullptr;
    // "作成対象イメージファイル"
    SheetPictureList *lstPictures = nullptr;
    QPushButton *btnAdd = nullptr, *btnRemove = nullptr, *btnUp = nullptr, *btnDown = nullptr;
    QPushButton *btnMake = nullptr;
    QStatusBar *statusBar = nullptr;
    QProgressBar *progressBar = nullptr;

private:
    QWidget *makeSheetGroup();
    QWidget *makeThumbnailGroup();
    QWidget *makeBackgroundGroup();
    QWidget *makeNamesGroup();
    QWidget *makeTextGroup();
    QWidget *makeOutputGroup(const QString &folder);
    QWidget *makePictureList(const QString &folder);
    QButtonGroup *makeDecorationButtons(QWidget *parent, int initial, QBoxLayout *into);

    void chooseBackground();
    void chooseBrightness();
    void chooseFolder();
    void addPictures();
    void updateBrightnessButton();
    // An error box; the focus then goes to `field` with its text selected.
    void refuse(const QString &message, QWidget *field = nullptr);

    const SusieExtList &exts_;
    imaging::SusieDecode decode_;
};

}  // namespace qm
