// The contact sheet dialog's actions: choosing files, folders and the
// background's brightness, and making the sheets.

#include "contactsheet/sheet_maker.h"
#include "contactsheet/ui/brightness_dialog.h"
#include "contactsheet/ui/contact_sheet_dialog.h"
#include "contactsheet/ui/sheet_picture_list.h"
#include "contactsheet/ui/sheet_style_controls.h"
#include "imaging/picture_load.h"
#include "thumbs/ui/folder_dialogs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>

namespace qm {
using namespace contactsheet;

namespace {

// "JPEGイメージ (*.jpg,*.jpe,*.jpeg)|*.jpg;*.jpe;*.jpeg|すべてのファイル (*.*)|*.*" as Qt's name filters.
const QString kJpegFilters =
    QStringLiteral("JPEGイメージ (*.jpg,*.jpe,*.jpeg) (*.jpg *.jpe *.jpeg);;すべてのファイル (*.*) (*)");

// The wait cursor while sheets are made, restored however the making ends.
struct WaitCursor {
    // Qt keeps override cursors on a stack, so this push needs exactly one matching pop, which the
    // destructor supplies.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would pop the cursor stack a second time when it is destroyed, so copying is ruled
    // out.
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

}  // namespace

// Hands the size, margin, thumbnail and spacing entries over as raw text. Nothing is parsed here,
// so wrong input shows up when MakeSheets passes the result to ReadSheetNumbers.
SheetNumberTexts TFrmContactSheet::numberTexts() const {
    SheetNumberTexts t;
    t.width = edtWidth->text();
    t.height = edtHeight->text();
    t.marginLeft = edtMarginLeft->text();
    t.marginTop = edtMarginTop->text();
    t.marginRight = edtMarginRight->text();
    t.marginBottom = edtMarginBottom->text();
    t.thumbSize = cbxThumbSize->currentText();
    t.spacing = cbxSpacing->currentText();
    return t;
}

// Collects what needs no number parsing; the fields behind numberTexts() are not filled here.
// MakeSheets therefore gives ReadSheetNumbers both this result and the texts.
ContactSheetSettings TFrmContactSheet::settingsFromControls() const {
    ContactSheetSettings s;
    s.sheetColor = sheetColor->color();
    s.thumbColor = thumbColor->color();
    s.noThumbBackground = chkNoThumbBack->isChecked();
    s.backgroundOn = chkBackground->isChecked();
    s.backgroundFile = edtBackground->text();
    // One flag covers the pair of radio buttons: anything but rdoTile checked counts as not tiled.
    s.backgroundTiled = rdoTile->isChecked();
    s.backgroundFit = chkFit->isChecked();
    // Brightness comes from the member that chooseBrightness stores, as no control holds its
    // value.
    s.brightness = brightness;
    s.namesOn = chkNames->isChecked();
    // The button ids are the style codes themselves, so checkedId() needs no translation. With no
    // button checked Qt would return -1.
    s.names = {namesFont->font(), namesDecoration->checkedId(), namesDecorationColor->color()};
    s.textOn = chkText->isChecked();
    s.text = memText->toPlainText();
    // A corner text that CornerFromText does not recognise falls back to tcLeftTop.
    s.corner = CornerFromText(cbxCorner->currentText()).value_or(tcLeftTop);
    s.textStyle = {textFont->font(), textDecoration->checkedId(), textDecorationColor->color()};
    s.fileName = edtFileName->text();
    s.format = cbxFormat->currentText();
    s.outputFolder = edtFolder->text();
    return s;
}

// The box is modal, so the focus moves after the user has closed it. Without a field the focus is
// left alone.
void TFrmContactSheet::refuse(const QString &message, QWidget *field) {
    QMessageBox::critical(this, windowTitle(), message);
    if (!field) return;
    field->setFocus();
    if (auto *edit = qobject_cast<QLineEdit *>(field)) edit->selectAll();
    // A combo box has a line edit only when it is editable; for another one lineEdit() is null and
    // it just gets the focus. The same goes for a button such as btnFolder.
    if (auto *list = qobject_cast<QComboBox *>(field); list && list->lineEdit()) list->lineEdit()->selectAll();
}

// Runs in stages, each of which can end it: entries that must not be empty, the user's consent,
// the numbers, the file name, then the making itself. No sheet is made before all of them have
// passed, and each refusal that concerns a control leads the user back to it.
void TFrmContactSheet::MakeSheets() {
    if (lstPictures->topLevelItemCount() == 0)
        return refuse(QStringLiteral("作成対象のイメージファイルが設定されていません。"));
    if (edtFileName->text().isEmpty()) return refuse(QStringLiteral("ファイル名を必ず入力してください。"), edtFileName);
    if (edtFolder->text().isEmpty()) return refuse(QStringLiteral("保存先フォルダを指定してください。"), btnFolder);

    SheetRun run;
    run.settings = settingsFromControls();
    // The check for an existing file needs the name, format and folder, so the settings are
    // gathered before the question is put.
    const QString question = SheetFileExists(run.settings)
                                 ? QStringLiteral("同じ名前のファイルが存在します。上書きして作成しますか？")
                                 : QStringLiteral("コンタクトシートファイルを作成します。");
    if (QMessageBox::question(this, windowTitle(), question, QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    if (const std::optional<NumberError> error = ReadSheetNumbers(numberTexts(), run.settings)) {
        // The spacing box is the starting choice, which the three tests below replace when the
        // error names another field. A new NumberField value needs its own test here, or its error
        // puts the focus on the spacing box.
        QWidget *field = cbxSpacing;
        if (error->field == NumberField::Width) field = edtWidth;
        if (error->field == NumberField::Height) field = edtHeight;
        if (error->field == NumberField::ThumbSize) field = cbxThumbSize;
        return refuse(error->message, field);
    }
    if (!IsUsableSheetName(run.settings.fileName))
        return refuse(QStringLiteral("ファイル名 '%1' は使えません。").arg(run.settings.fileName), edtFileName);
    // The run must be complete before ProgressSteps(run) sizes the bar and MakeContactSheets
    // starts. It points to the extension list without copying it, so that list has to outlive the
    // run.
    run.files = lstPictures->files();
    run.pluginExts = &exts_;
    run.pluginDecode = decode_;

    // Declared outside the block below so that the outcome is still there once the wait cursor is
    // gone.
    SheetRunResult result;
    {
        // Lives to the end of this block, so the normal cursor is back before either message box
        // opens.
        const WaitCursor wait;
        statusBar->showMessage(QStringLiteral("コンタクトシートを作成しています..."));
        progressBar->setRange(0, ProgressSteps(run));
        progressBar->setValue(0);
        progressBar->show();
        // Only painting is served while sheets are made, so nothing in the dialog changes under the run.
        result = MakeContactSheets(run, [this](int rows) {
            // The callback's count is used directly as the bar's value, so it has to be in the
            // same unit as ProgressSteps.
            progressBar->setValue(rows);
            // Without this call the bar and the status text would not be repainted during the run,
            // as the making holds the UI thread. Excluded clicks and keys are not lost: Qt
            // delivers them once events are processed normally again.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
        if (result.ok()) statusBar->showMessage(QStringLiteral("コンタクトシート作成完了"));
    }
    // Both ways out hide the bar and clear the status text. A failure does so before its box
    // opens; a success does so after, so the full bar and the completion text stay visible behind
    // the box.
    if (!result.ok()) {
        progressBar->hide();
        statusBar->clearMessage();
        return refuse(result.error);
    }
    QMessageBox::information(this, windowTitle(), QStringLiteral("作成完了しました。"));
    progressBar->hide();
    statusBar->clearMessage();
    // An empty std::function throws when called, so the hook is tested along with the check box.
    if (chkOpenFolder->isChecked() && openWithDesktop) openWithDesktop(run.settings.outputFolder);
}

void TFrmContactSheet::chooseBackground() {
    // The picker opens in the present background's folder, for example C:/pics for C:/pics/a.jpg.
    // Cancelling returns an empty string, which leaves the box as it was.
    const QString file =
        QFileDialog::getOpenFileName(this, QString(), QFileInfo(edtBackground->text()).path(), kJpegFilters);
    if (!file.isEmpty()) edtBackground->setText(file);
}

void TFrmContactSheet::chooseBrightness() {
    // The preview is small, so the picture is read fitted to twice its size, not whole.
    const QSize box(2 * TFrmBrightness::kPreviewWidth, 2 * TFrmBrightness::kPreviewHeight);
    // The brightness dialog gets its picture through this function, so the plug-in formats are
    // decoded here with the same list and decoder as for the sheets.
    const auto load = [this, box](const QString &file) {
        return imaging::Load(file, {imaging::igtPreview, box, &exts_, decode_}).picture;
    };
    // An empty result leaves the brightness unchanged. A chosen value is kept in the member until
    // settingsFromControls reads it.
    if (const std::optional<double> chosen = TFrmBrightness::Ask(edtBackground->text(), brightness, load, this))
        brightness = *chosen;
}

void TFrmContactSheet::chooseFolder() {
    TFrmReferenceFolder dialog(this);
    dialog.FolderPath = edtFolder->text();
    if (dialog.exec() == QDialog::Accepted) edtFolder->setText(dialog.FolderPath);
}

// The filter also lets the user pick files of other kinds; addFiles sorts out those that are not
// pictures. Cancelling gives an empty list, which adds nothing.
void TFrmContactSheet::addPictures() {
    const QStringList files = QFileDialog::getOpenFileNames(this, QString(), edtFolder->text(), kJpegFilters);
    lstPictures->addFiles(files);
}

// Goes by the text alone: any path in the box enables the button, since chooseBrightness needs a
// file to preview.
void TFrmContactSheet::updateBrightnessButton() {
    btnBrightness->setEnabled(!edtBackground->text().isEmpty());
}

}  // namespace qm
