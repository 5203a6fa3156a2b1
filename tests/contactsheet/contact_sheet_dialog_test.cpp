// The contact sheet dialog offscreen: initial values, the picture list, every
// message of the making, and the brightness dialog.

#include "contactsheet/ui/contact_sheet_dialog.h"
#include "contactsheet/ui/brightness_dialog.h"
#include "contactsheet/ui/sheet_picture_list.h"
#include "contactsheet/ui/sheet_style_controls.h"
#include "support/modal_answers.h"
#include "support/test_support.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <ostream>

#include <deque>
#include <memory>

namespace qm {
namespace {

using Boxes = test::ModalAnswers;

// Drives the contact sheet and brightness dialogs as a user would, by setting controls and
// clicking, and reads back the widgets, the message boxes and the files written. Message boxes are
// answered by a Boxes object that must exist before the action that opens them, and it also
// records their texts. Opening a path on the desktop is replaced by a list in Dialog. The table of
// MessageCase entries runs through one test body, while the brightness tests use a loader that
// makes its picture in memory.
QString pictureIn(const test::Sandbox &box, const QString &name, QRgb rgb = qRgb(0, 0, 255)) {
    QImage image(16, 12, QImage::Format_RGB32);
    image.fill(rgb);
    return box.write(name, test::encodedAs(image, "BMP"));
}

// Holds a contact sheet dialog together with what it needs. The extension list is declared before
// the dialog because members are built in that order and the dialog's constructor receives it.
struct Dialog {
    explicit Dialog(const QString &folder) : dialog(folder, exts, {}) {
        // Paths are only recorded here, so no test starts a desktop program. The lambda keeps this
        // object's address, so the hook belongs to this one instance.
        dialog.openWithDesktop = [this](const QString &path) { opened.append(path); };
    }
    SusieExtList exts;
    TFrmContactSheet dialog;
    QStringList opened;
};

TEST(ContactSheetDialog, InitialValues) {
    test::Sandbox box;
    // b10 is created before b9, and it would also come first in a plain character comparison. The
    // list checked below must still begin with b9.
    pictureIn(box, QStringLiteral("b10.bmp"));
    pictureIn(box, QStringLiteral("b9.bmp"));
    box.write(QStringLiteral("notes.txt"), "not a picture");
    Dialog d(box.path(QString()));
    TFrmContactSheet &f = d.dialog;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Quillmere Viewer - コンタクトシートの作成"));
    EXPECT_EQ(f.edtWidth->text(), QStringLiteral("1024"));
    EXPECT_EQ(f.edtHeight->text(), QStringLiteral("768"));
    for (QLineEdit *margin : {f.edtMarginLeft, f.edtMarginTop, f.edtMarginRight, f.edtMarginBottom})
        EXPECT_EQ(margin->text(), QStringLiteral("20"));
    EXPECT_EQ(f.sheetColor->color(), 0x808080);
    EXPECT_EQ(f.cbxThumbSize->currentText(), QStringLiteral("80 x 80"));
    EXPECT_EQ(f.cbxThumbSize->count(), 11);
    EXPECT_EQ(f.cbxThumbSize->itemText(10), QStringLiteral("210 x 210"));
    EXPECT_EQ(f.cbxSpacing->currentText(), QStringLiteral("3 x 3"));
    EXPECT_EQ(f.cbxSpacing->count(), 8);
    EXPECT_EQ(f.thumbColor->color(), 0xFFFFFF);
    EXPECT_FALSE(f.chkNoThumbBack->isChecked());
    EXPECT_FALSE(f.chkBackground->isChecked());
    EXPECT_FALSE(f.grpBackground->isEnabled());
    EXPECT_TRUE(f.rdoCenter->isChecked());
    EXPECT_TRUE(f.chkFit->isChecked());
    EXPECT_FALSE(f.btnBrightness->isEnabled());
    EXPECT_FALSE(f.chkNames->isChecked());
    EXPECT_FALSE(f.grpNames->isEnabled());
    EXPECT_EQ(f.namesFont->fontText(), QString::fromUtf16(u"ＭＳ Ｐゴシック  Size: 9pt"));
    EXPECT_EQ(f.namesDecoration->checkedId(), imaging::dtsPlain);
    EXPECT_EQ(f.namesDecorationColor->color(), 0xFFFFFF);
    EXPECT_FALSE(f.chkText->isChecked());
    EXPECT_TRUE(f.memText->toPlainText().isEmpty());
    EXPECT_EQ(f.cbxCorner->currentText(), QString::fromUtf16(u"左上"));
    EXPECT_EQ(f.textDecoration->checkedId(), imaging::dtsOutlined);
    EXPECT_EQ(f.edtFileName->text(), QStringLiteral("ContactSheet"));
    EXPECT_EQ(f.cbxFormat->currentText(), QStringLiteral("JPG"));
    EXPECT_TRUE(f.cbxFormat->isEditable());
    EXPECT_EQ(f.edtFolder->text(), box.path(QString()));
    EXPECT_TRUE(f.edtFolder->isReadOnly());
    EXPECT_TRUE(f.chkOpenFolder->isChecked());
    // The folder's pictures in name order (digit runs by value).
    EXPECT_EQ(f.lstPictures->files(),
              (QStringList{box.path(QStringLiteral("b9.bmp")), box.path(QStringLiteral("b10.bmp"))}));
    EXPECT_EQ(f.lstPictures->topLevelItem(0)->text(1), box.path(QString()));
    EXPECT_FALSE(f.lstPictures->topLevelItem(0)->icon(0).isNull());
    EXPECT_FALSE(f.progressBar->isVisible());

    // Ticking the box enables the group, and the brightness button becomes usable once a
    // background path is entered as well.
    f.chkBackground->setChecked(true);
    EXPECT_TRUE(f.grpBackground->isEnabled());
    f.edtBackground->setText(box.path(QStringLiteral("b9.bmp")));
    EXPECT_TRUE(f.btnBrightness->isEnabled());
}

TEST(ContactSheetDialog, PictureListAddRemoveMoveDropAndOpen) {
    test::Sandbox box;
    const QString a = pictureIn(box, QStringLiteral("a.bmp"));
    const QString b = pictureIn(box, QStringLiteral("b.bmp"));
    const QString c = pictureIn(box, QStringLiteral("c.bmp"));
    Dialog d(box.path(QString()));
    SheetPictureList &list = *d.dialog.lstPictures;

    // From a, b, c the first item moves down, giving b, a, c. The selection has to travel with it
    // to index 1, or the following clicks on Up would move the wrong picture.
    list.setCurrentItem(list.topLevelItem(0));
    d.dialog.btnDown->click();
    EXPECT_EQ(list.files(), (QStringList{b, a, c}));
    EXPECT_EQ(list.indexOfTopLevelItem(list.currentItem()), 1);
    d.dialog.btnUp->click();
    d.dialog.btnUp->click();  // already first: stays
    EXPECT_EQ(list.files(), (QStringList{a, b, c}));
    EXPECT_EQ(list.indexOfTopLevelItem(list.currentItem()), 0);
    list.setCurrentItem(list.topLevelItem(1));
    d.dialog.btnRemove->click();
    EXPECT_EQ(list.files(), (QStringList{a, c}));

    const QString other = pictureIn(box, QStringLiteral("other/d.bmp"));
    const QString text = box.write(QStringLiteral("other/e.txt"), "text");
    QMimeData mime;
    // A mixed drop is accepted as a whole, but only the picture is added, at the end of the list.
    // The text file is skipped without making the drop fail.
    mime.setUrls({QUrl::fromLocalFile(other), QUrl::fromLocalFile(text)});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // Item views receive drag and drop through their viewport, so the events go there and not to
    // the list itself. sendEvent delivers at once, and the result can be checked on the next line.
    QCoreApplication::sendEvent(list.viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list.viewport(), &drop);
    ASSERT_EQ(list.files(), (QStringList{a, c, other}));
    EXPECT_EQ(list.topLevelItem(2)->text(1), box.path(QStringLiteral("other")));

    // The signal is emitted directly, with no mouse involved. After the removal of b, index 1
    // holds c, which is the path expected in the record.
    emit list.itemDoubleClicked(list.topLevelItem(1), 0);
    EXPECT_EQ(d.opened, QStringList{c});
}

// One row of the message table: how to upset or set up the dialog, how to answer, and what must be
// seen afterwards.
struct MessageCase {
    // Becomes part of the test's name, for which GoogleTest accepts only letters, digits and
    // underscores, and it must be unique in the table.
    const char *name;
    // A plain function pointer takes only lambdas without captures, which is why the sandbox is
    // passed in as an argument.
    void (*prepare)(TFrmContactSheet &, const test::Sandbox &);
    // Used up in the order the boxes appear. There may be fewer answers than texts, as in
    // unreadable_width, where one answer stands beside two boxes.
    std::deque<bool> answers;
    QStringList texts;  // every box, in order (a text ending in "*" is a prefix)
    const char *focus;  // the control that has the focus afterwards, or ""
    // Names found in the pics folder that begin with ContactSheet, including one that the
    // preparation put there.
    QStringList written;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MessageCase. Failures then show the case's name instead of raw bytes.
void PrintTo(const MessageCase &c, std::ostream *os) {
    *os << c.name;
}

// Maps the name in a table row to the control. An empty or unlisted name gives nullptr, for which
// the focus check is skipped, so a row that uses another control needs a line here.
QWidget *named(TFrmContactSheet &f, const char *name) {
    const QString n = QString::fromLatin1(name);
    if (n == QLatin1String("edtFileName")) return f.edtFileName;
    if (n == QLatin1String("btnFolder")) return f.btnFolder;
    if (n == QLatin1String("edtWidth")) return f.edtWidth;
    if (n == QLatin1String("cbxThumbSize")) return f.cbxThumbSize;
    if (n == QLatin1String("cbxSpacing")) return f.cbxSpacing;
    return nullptr;
}

class Messages : public ::testing::TestWithParam<MessageCase> {};

// Runs one table row: prepare the controls, click Make, then compare boxes, focus, files and the
// state left behind. The dialog is really shown, because focus and visibility depend on that.
TEST_P(Messages, Shown) {
    const MessageCase &c = GetParam();
    test::Sandbox box;
    pictureIn(box, QStringLiteral("pics/a.bmp"));
    pictureIn(box, QStringLiteral("pics/b.bmp"));
    Dialog d(box.path(QStringLiteral("pics")));
    TFrmContactSheet &f = d.dialog;
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    c.prepare(f, box);
    // Must be in place before the click, since the click returns only after the modal boxes have
    // been closed.
    Boxes boxes(c.answers);
    f.btnMake->click();
    // Stops the test on a different count, because the loop below uses the same index for both
    // lists.
    ASSERT_EQ(boxes.texts.size(), c.texts.size()) << boxes.texts.join(QStringLiteral(" | ")).toStdString();
    for (qsizetype i = 0; i < c.texts.size(); ++i) {
        // The star is cut off and the rest must be the beginning of the text. A lone "*" leaves an
        // empty prefix, which accepts any message, as needed for an error text that is not fixed.
        if (c.texts[i].endsWith(QLatin1Char('*')))
            EXPECT_TRUE(boxes.texts[i].startsWith(c.texts[i].chopped(1))) << boxes.texts[i].toStdString();
        else
            EXPECT_EQ(boxes.texts[i], c.texts[i]);
    }
    if (QWidget *focus = named(f, c.focus)) {
        QWidget *now = f.focusWidget();
        // In an editable combo box the inner line edit may hold the focus, so a descendant of the
        // expected control counts too.
        EXPECT_TRUE(now == focus || focus->isAncestorOf(now));
        // A wrong entry should be selected so that typing replaces it, as with "../sheet". An
        // empty field has nothing to select, and for buttons and combo boxes the cast gives
        // nullptr.
        if (auto *edit = qobject_cast<QLineEdit *>(focus); edit && !edit->text().isEmpty()) {
            EXPECT_EQ(edit->selectedText(), edit->text());
        }
    }
    QStringList written;
    for (const QFileInfo &info : QDir(box.path(QStringLiteral("pics"))).entryInfoList({"ContactSheet*"}, QDir::Files))
        written.append(info.fileName());
    EXPECT_EQ(written, c.written);
    // These last checks hold for every row, so success, cancelling and failure must all put the
    // progress bar, status text and cursor back. The override cursor belongs to the whole
    // application and would carry over into later tests.
    EXPECT_FALSE(f.progressBar->isVisible());
    EXPECT_TRUE(f.statusBar->currentMessage().isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Asked before the making starts. An empty list, file name or folder is reported without this
// question, while unreadable numbers and a bad file name come to light only after it is confirmed.
const QString kAsk = QStringLiteral("コンタクトシートファイルを作成します。");
// Shown only after a sheet has been made, so the rows that fail or are cancelled do not list it.
const QString kDone = QStringLiteral("作成完了しました。");

INSTANTIATE_TEST_SUITE_P(
    ContactSheetDialog, Messages,
    ::testing::Values(
        MessageCase{"empty_list",
                    [](TFrmContactSheet &f, const test::Sandbox &) { f.lstPictures->clear(); },
                    {},
                    {QStringLiteral("作成対象のイメージファイルが設定されていません。")},
                    "",
                    {}},
        MessageCase{"empty_file_name",
                    [](TFrmContactSheet &f, const test::Sandbox &) { f.edtFileName->clear(); },
                    {},
                    {QStringLiteral("ファイル名を必ず入力してください。")},
                    "edtFileName",
                    {}},
        MessageCase{"empty_folder",
                    [](TFrmContactSheet &f, const test::Sandbox &) { f.edtFolder->clear(); },
                    {},
                    {QStringLiteral("保存先フォルダを指定してください。")},
                    "btnFolder",
                    {}},
        MessageCase{"cancel_writes_nothing", [](TFrmContactSheet &, const test::Sandbox &) {}, {false}, {kAsk}, "", {}},
        MessageCase{"made",
                    [](TFrmContactSheet &, const test::Sandbox &) {},
                    {true, true},
                    {kAsk, kDone},
                    "",
                    {"ContactSheet.jpg"}},
        MessageCase{"existing_sheet_is_asked_about",
                    [](TFrmContactSheet &f, const test::Sandbox &box) {
                        // The existing file must match the name that will be written, and the
                        // format BMP gives the extension in lower case. The question about
                        // overwriting then takes the place of kAsk, so there are still two boxes.
                        box.write(QStringLiteral("pics/ContactSheet.bmp"), "old");
                        f.cbxFormat->setCurrentText(QStringLiteral("BMP"));
                    },
                    {true, true},
                    {QStringLiteral("同じ名前のファイルが存在します。上書きして作成しますか？"), kDone},
                    "",
                    {"ContactSheet.bmp"}},
        MessageCase{"unreadable_width",
                    [](TFrmContactSheet &f, const test::Sandbox &) { f.edtWidth->setText(QString()); },
                    {true},
                    {kAsk, QStringLiteral("'' は有効な整数値ではありません。")},
                    "edtWidth",
                    {}},
        MessageCase{"unreadable_size",
                    [](TFrmContactSheet &f, const test::Sandbox &) { f.cbxThumbSize->setCurrentText("x 80"); },
                    {true},
                    {kAsk, QStringLiteral("'x 80' は有効な整数値ではありません。")},
                    "cbxThumbSize",
                    {}},
        MessageCase{"unreadable_spacing",
                    [](TFrmContactSheet &f, const test::Sandbox &) { f.cbxSpacing->setCurrentText("wide"); },
                    {true},
                    {kAsk, QStringLiteral("'wide' は有効な整数値ではありません。")},
                    "cbxSpacing",
                    {}},
        MessageCase{"file_name_leaving_the_folder",
                    [](TFrmContactSheet &f, const test::Sandbox &) { f.edtFileName->setText("../sheet"); },
                    {true},
                    {kAsk, QStringLiteral("ファイル名 '../sheet' は使えません。")},
                    "edtFileName",
                    {}},
        MessageCase{"unwritable_folder",
                    [](TFrmContactSheet &f,
                       const test::Sandbox &box) { f.edtFolder->setText(box.path(QStringLiteral("missing"))); },
                    {true},
                    {kAsk, QStringLiteral("*")},
                    "",
                    {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ContactSheetDialog, MadeSheetOpensTheFolderWhenAsked) {
    test::Sandbox box;
    pictureIn(box, QStringLiteral("a.bmp"));
    Dialog d(box.path(QString()));
    {
        // The inner scope removes this set of answers before the second run installs its own.
        Boxes boxes({true, true});
        d.dialog.MakeSheets();
    }
    EXPECT_EQ(d.opened, QStringList{box.path(QString())});
    d.dialog.chkOpenFolder->setChecked(false);
    {
        // ContactSheet.jpg exists by now, so the first box asks about overwriting. The folder is
        // not opened this time, and the record stays at one entry.
        Boxes boxes({true, true});
        d.dialog.MakeSheets();
        EXPECT_EQ(boxes.texts.size(), 2);
    }
    EXPECT_EQ(d.opened.size(), 1);
}

// Most controls are moved away from their initial values first, so a setting that ignored its
// control would show up in the structure read back.
TEST(ContactSheetDialog, SettingsFollowTheControls) {
    test::Sandbox box;
    Dialog d(box.path(QString()));
    TFrmContactSheet &f = d.dialog;
    f.chkNoThumbBack->setChecked(true);
    f.chkBackground->setChecked(true);
    f.edtBackground->setText(QStringLiteral("/pics/wall.jpg"));
    f.rdoTile->setChecked(true);
    f.chkFit->setChecked(false);
    f.chkNames->setChecked(true);
    f.namesDecoration->button(imaging::dtsShadow)->setChecked(true);
    f.chkText->setChecked(true);
    // The blank line in the middle has to survive, as does the lower-case format typed into the
    // combo box below.
    f.memText->setPlainText(QStringLiteral("a\n\nb"));
    f.cbxCorner->setCurrentIndex(3);
    f.cbxFormat->setCurrentText(QStringLiteral("bmp"));
    const contactsheet::ContactSheetSettings s = f.settingsFromControls();
    EXPECT_TRUE(s.noThumbBackground);
    EXPECT_TRUE(s.backgroundOn);
    EXPECT_EQ(s.backgroundFile, QStringLiteral("/pics/wall.jpg"));
    EXPECT_TRUE(s.backgroundTiled);
    EXPECT_FALSE(s.backgroundFit);
    EXPECT_TRUE(s.namesOn);
    EXPECT_EQ(s.names.decoration, imaging::dtsShadow);
    EXPECT_TRUE(s.textOn);
    EXPECT_EQ(s.text, QStringLiteral("a\n\nb"));
    EXPECT_EQ(s.corner, contactsheet::tcRightBottom);
    EXPECT_EQ(s.format, QStringLiteral("bmp"));
}

// Gives a loader that ignores the path and returns a picture in one colour, so the file names
// passed to the dialog need not exist. The colour is captured by value because the lambda outlives
// this call.
imaging::ZekImageComposer::PictureLoader solidLoader(QRgb rgb) {
    return [rgb](const QString &) {
        QImage image(30, 20, QImage::Format_RGB32);
        image.fill(rgb);
        return image;
    };
}

TEST(BrightnessDialog, SliderSetsThePreviewsBrightness) {
    TFrmBrightness dialog(QStringLiteral("wall.bmp"), 1.3, solidLoader(qRgb(100, 60, 20)));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("明るさの設定"));
    EXPECT_EQ(dialog.slider()->minimum(), 0);
    EXPECT_EQ(dialog.slider()->maximum(), 40);
    // Each slider step stands for 0.05, so 1.3 is step 26, step 40 is 2.0 and step 10 is 0.5.
    EXPECT_EQ(dialog.slider()->value(), 26);
    EXPECT_DOUBLE_EQ(dialog.Brightness(), 1.3);
    const QPoint centre(TFrmBrightness::kPreviewWidth / 2, TFrmBrightness::kPreviewHeight / 2);
    // Every channel is multiplied by the brightness: 100, 60 and 20 times 1.3 give 130, 78 and 26.
    // The centre is the point sampled, for each slider position.
    EXPECT_EQ(dialog.previewPicture().pixel(centre), qRgb(130, 78, 26));
    dialog.slider()->setValue(40);
    EXPECT_DOUBLE_EQ(dialog.Brightness(), 2.0);
    EXPECT_EQ(dialog.previewPicture().pixel(centre), qRgb(200, 120, 40));
    dialog.slider()->setValue(0);
    EXPECT_EQ(dialog.previewPicture().pixel(centre), qRgb(0, 0, 0));
    dialog.slider()->setValue(10);
    EXPECT_DOUBLE_EQ(dialog.Brightness(), 0.5);
    for (const QString &caption : {QStringLiteral("暗く"), QStringLiteral("明るく"), QStringLiteral("|")}) {
        bool found = false;
        for (const QLabel *label : dialog.findChildren<QLabel *>()) found = found || label->text() == caption;
        EXPECT_TRUE(found) << caption.toStdString();
    }
}

TEST(BrightnessDialog, OkTakesTheValueCancelAndEscGiveNothing) {
    // Ask returns only when its dialog closes, so the timer is set first and fires inside the
    // dialog's own event loop, where the dialog is the active modal widget.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<TFrmBrightness *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->slider()->setValue(30);
        QTest::keyClick(dialog, Qt::Key_Return);  // moves the focus on, does not close
        ASSERT_TRUE(dialog->isVisible());
        dialog->accept();
    });
    // The slider was moved to 30, and 30 * 0.05 is 1.5, so the result comes from the slider and
    // not from the 1.0 passed in.
    EXPECT_EQ(TFrmBrightness::Ask(QStringLiteral("w.bmp"), 1.0, solidLoader(qRgb(1, 2, 3)), nullptr), 1.5);
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<TFrmBrightness *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->slider()->setValue(30);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    // The slider stood at 30 here too, but Escape discards it. An empty optional keeps cancelling
    // apart from every real brightness, 0 included.
    EXPECT_EQ(TFrmBrightness::Ask(QStringLiteral("w.bmp"), 1.0, solidLoader(qRgb(1, 2, 3)), nullptr), std::nullopt);
}

}  // namespace
}  // namespace qm
