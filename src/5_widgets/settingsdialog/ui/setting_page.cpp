/*
 * Builds the controls the setting pages share and supplies the default pickers, message boxes and
 * file drops behind them. A page gets titled boxes from group(), which stack up in its column;
 * radios() and pickerRow() also place what they make, while check() and combo() leave that to the
 * page. Pickers are plain functions that report a cancelled dialog as an empty string, an empty
 * list or no value, and the controls then keep what they had. Colours travel as TColor integers
 * and become QColor only for display and for Qt's colour dialog.
 */
#include "settingsdialog/ui/setting_page.h"

#include "imaging/pixels/bitmap.h"
#include "settingsdialog/list_rules.h"
#include "thumbs/ui/folder_dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDropEvent>
#include <QFileDialog>
#include <QFontDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qm::settingsdialog {

namespace {
const QString kCaption = QStringLiteral("Quillmere Viewer");

// TColor keeps red in the low byte.
int toTColor(const QColor &c) {
    // Red 255, green 128 and blue 0 give 255 + 128 * 256 = 33023. Alpha is not carried over.
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

// Returns an empty string when the dialog is cancelled. With a programName the name filter lets
// only files of that name through; without one the execute bit decides.
QString chooseProgram(QWidget *parent, const QString &initial, const QString &programName) {
    QFileDialog dialog(parent, QStringLiteral("参照"), QFileInfo(initial).path());
    dialog.setOption(QFileDialog::DontUseNativeDialog);  // the filter below needs Qt's own dialog
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (programName.isEmpty()) {
        // Programs are files with the execute bit, whatever their name.
        dialog.setNameFilter(QStringLiteral("実行ファイル (*)"));
        // AllDirs keeps directories visible whatever the name filter says, so the user can still
        // walk to the program.
        dialog.setFilter(QDir::AllDirs | QDir::Files | QDir::Executable | QDir::NoDotAndDotDot);
    } else {
        dialog.setNameFilter(QStringLiteral("Quillmere Album 実行ファイル (%1)").arg(programName));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

// Turns drag and drop events of a widget into one call with the dropped local paths. The target is
// its parent, so the filter lives exactly as long as the widget it watches.
class DropFilter : public QObject {
public:
    DropFilter(QWidget *target, std::function<void(const QStringList &)> onFiles)
        : QObject(target), onFiles_(std::move(onFiles)) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        // Moves are accepted as well as the entry, or a widget that refuses them itself could turn
        // the drop away. Both event classes derive from QDropEvent, which makes the cast valid.
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto *drag = static_cast<QDropEvent *>(event);
            // Drags without URLs go on to the widget's own handling.
            if (!drag->mimeData()->hasUrls()) return false;
            drag->acceptProposedAction();
            return true;
        }
        if (event->type() != QEvent::Drop) return false;
        auto *drop = static_cast<QDropEvent *>(event);
        QStringList files;
        // URLs that are not local files are left out, so the callback can receive an empty list.
        for (const QUrl &url : drop->mimeData()->urls())
            if (url.isLocalFile()) files.append(url.toLocalFile());
        drop->acceptProposedAction();
        onFiles_(files);
        // Returning true keeps the event from the target, whose own drop handling would otherwise
        // run too.
        return true;
    }

private:
    std::function<void(const QStringList &)> onFiles_;
};
}  // namespace

// Each picker can be replaced in the returned struct, which lets a caller run the pages without
// these dialogs.
SettingChoosers DefaultChoosers() {
    SettingChoosers c;
    c.folder = [](QWidget *parent, const QString &initial) {
        TFrmReferenceFolder dialog(parent);
        // FolderPath works both ways: it sets the starting folder and holds the choice once the
        // dialog is accepted.
        dialog.FolderPath = initial;
        return dialog.exec() == QDialog::Accepted ? dialog.FolderPath : QString();
    };
    c.program = chooseProgram;
    c.picture = [](QWidget *parent, const QString &initial) {
        return QFileDialog::getOpenFileName(parent, QStringLiteral("参照"), initial);
    };
    c.musicFiles = [](QWidget *parent, const QStringList &filters) {
        return QFileDialog::getOpenFileNames(parent, QStringLiteral("追加"), QString(),
                                             filters.join(QStringLiteral(";;")));
    };
    c.colour = [](QWidget *parent, int colour) -> std::optional<int> {
        // A cancelled dialog gives an invalid colour. It is returned as no value because every
        // integer from 0, which is black, stands for a real colour.
        const QColor chosen = QColorDialog::getColor(imaging::colorFromTColor(colour), parent);
        if (!chosen.isValid()) return std::nullopt;
        return toTColor(chosen);
    };
    c.font = [](QWidget *parent, const QFont &font) -> std::optional<QFont> {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, font, parent);
        // The flag has to be tested, since QFontDialog returns a font even when cancelled.
        if (!ok) return std::nullopt;
        return chosen;
    };
    return c;
}

// The title serves as the bold heading and is kept in title_. The heading is the first entry of
// the column, so whatever a page adds follows below it.
SettingPage::SettingPage(const QString &title, const PageContext &context, QWidget *parent)
    : QWidget(parent), context_(context), title_(title) {
    column_ = new QVBoxLayout(this);
    auto *caption = new QLabel(title, this);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    column_->addWidget(caption);
}

QCheckBox *SettingPage::check(const char *name, const QString &text, QWidget *parent) {
    // Without a parent the page owns the box. It is in no layout yet; the caller adds it.
    auto *box = new QCheckBox(text, parent ? parent : this);
    box->setObjectName(QLatin1String(name));
    return box;
}

QGroupBox *SettingPage::group(const QString &title) {
    auto *box = new QGroupBox(title, this);
    // Giving the box as parent installs the layout on it. Pages cast box->layout() to QBoxLayout,
    // so this must stay a box layout.
    new QVBoxLayout(box);
    column_->addWidget(box);
    return box;
}

// The id of each button is its position in texts, and the object name ends in it: the prefix
// "rdoImagePosition" gives "rdoImagePosition0" and "rdoImagePosition1".
QButtonGroup *SettingPage::radios(QGroupBox *box, const QStringList &texts, const char *namePrefix) {
    auto *buttons = new QButtonGroup(box);
    for (int i = 0; i < texts.size(); ++i) {
        auto *radio = new QRadioButton(texts[i], box);
        radio->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(namePrefix)).arg(i));
        buttons->addButton(radio, i);
        box->layout()->addWidget(radio);
    }
    // Needs at least one text, since button(0) is null for an empty group.
    buttons->button(0)->setChecked(true);
    return buttons;
}

QComboBox *SettingPage::combo(const char *name, const QStringList &entries, QWidget *parent) {
    auto *list = new QComboBox(parent ? parent : this);
    list->setObjectName(QLatin1String(name));
    list->addItems(entries);
    return list;
}

// The row is added to the given layout, and only the field is returned. A page that needs the
// button finds it by buttonName.
QLineEdit *SettingPage::pickerRow(QBoxLayout &into, const char *name, const QString &button, const char *buttonName,
                                  std::function<QString(const QString &)> choose, bool readOnly) {
    auto *row = new QHBoxLayout;
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(readOnly);
    auto *pick = new QPushButton(button, this);
    pick->setObjectName(QLatin1String(buttonName));
    row->addWidget(edit, 1);
    row->addWidget(pick);
    into.addLayout(row);
    connect(pick, &QPushButton::clicked, this, [edit, choose = std::move(choose)] {
        const QString chosen = choose(edit->text());
        // An empty result means the picker was cancelled, so the field keeps its text.
        if (!chosen.isEmpty()) edit->setText(chosen);
    });
    return edit;
}

// The pattern also accepts an empty field, so callers have to expect one. Three digits allow
// anything from empty to "999", including leading zeros.
void SettingPage::digitsOnly(QLineEdit *edit, int digits) {
    edit->setMaxLength(digits);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
}

// The object names join the prefix and a fixed ending, so "cbxExp" gives "cbxExpMenuBar". Only the
// text of the third box differs between pages.
BarBoxes::BarBoxes(const QString &prefix, const QString &titleAreaText, QWidget *parent) : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const QString texts[4] = {QStringLiteral("メニューバーを表示する"),
                              QStringLiteral("メニューボタンエリアを表示する"), titleAreaText,
                              QStringLiteral("ステータスバーを表示する")};
    const char *names[4] = {"MenuBar", "MenuArea", "TitleArea", "StatusBar"};
    for (int i = 0; i < 4; ++i) {
        boxes_[i] = new QCheckBox(texts[i], this);
        boxes_[i]->setObjectName(prefix + QLatin1String(names[i]));
        layout->addWidget(boxes_[i]);
    }
}

// The indices follow the order of texts and names in the constructor: menu bar, menu area, title
// area, status bar. value() relies on the same order.
void BarBoxes::load(const Bars &bars) {
    boxes_[0]->setChecked(bars.menuBar);
    boxes_[1]->setChecked(bars.menuArea);
    boxes_[2]->setChecked(bars.titleArea);
    boxes_[3]->setChecked(bars.statusBar);
}

Bars BarBoxes::value() const {
    // The values are passed by position, so the members of Bars must keep the order used in
    // load().
    return {boxes_[0]->isChecked(), boxes_[1]->isChecked(), boxes_[2]->isChecked(), boxes_[3]->isChecked()};
}

ColourButton::ColourButton(const char *name, const QString &text, const PageContext &context, QWidget *parent)
    : QPushButton(text, parent) {
    setObjectName(QLatin1String(name));
    // The context is captured by reference and read at each click, so it must outlive the button.
    // An unset colour chooser makes the click do nothing.
    connect(this, &QPushButton::clicked, this, [this, &context] {
        if (!context.choose.colour) return;
        if (const auto chosen = context.choose.colour(this, colour_)) setColour(*chosen);
    });
}

// Updates the number and the swatch together, so the icon shows the value that colour_ holds.
void ColourButton::setColour(int colour) {
    colour_ = colour;
    QPixmap swatch(16, 16);
    swatch.fill(imaging::colorFromTColor(colour));
    setIcon(QIcon(swatch));
}

FontButton::FontButton(const char *name, QString format, const PageContext &context, QWidget *parent)
    : QPushButton(parent), format_(std::move(format)) {
    setObjectName(QLatin1String(name));
    connect(this, &QPushButton::clicked, this, [this, &context] {
        if (!context.choose.font) return;
        QFont current(name_);
        // QFont needs a point size above 0, so a size of 0 is raised to 1 for the dialog only;
        // size_ is left alone.
        current.setPointSize(std::max(1, size_));
        if (const auto chosen = context.choose.font(this, current))
            setFont(chosen->family(), chosen->pointSize() > 0 ? chosen->pointSize() : chosen->pixelSize());
    });
}

// Changes the stored choice and the label, not the font the button is drawn with. The format needs
// %1 for the name and %2 for the size: "%1, %2" with Arial and 12 gives "Arial, 12".
void FontButton::setFont(const QString &name, int size) {
    name_ = name;
    size_ = size;
    setText(format_.arg(name).arg(size));
}

void ShowRefusal(QWidget *parent, const QString &text) {
    QMessageBox::critical(parent, kCaption, text, QMessageBox::Ok);
}

// Only OK returns true; closing the box counts as Cancel. OK is the default button, so Enter
// confirms.
bool Confirm(QWidget *parent, const QString &text) {
    return QMessageBox::question(parent, kCaption, text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok) ==
           QMessageBox::Ok;
}

void Inform(QWidget *parent, const QString &text) {
    QMessageBox::information(parent, kCaption, text, QMessageBox::Ok);
}

void AcceptFileDrops(QWidget *target, std::function<void(const QStringList &)> onFiles) {
    target->setAcceptDrops(true);
    // The target owns the filter, so nothing has to be released by the caller. Filters installed
    // last run first, which puts this one ahead of those the widget already has.
    target->installEventFilter(new DropFilter(target, std::move(onFiles)));
}

void SelectIndex(QComboBox *combo, int index) {
    // An index outside the list leaves the selection unchanged, so a bad stored number can't blank
    // the box. With 4 entries, 3 is applied and 4 is ignored.
    if (index >= kNoSelection && index < combo->count()) combo->setCurrentIndex(index);
}

void MoveCurrentRow(QTreeWidget *list, int step) {
    const int row = list->indexOfTopLevelItem(list->currentItem());
    const int to = MovedRow(row, list->topLevelItemCount(), step);
    // MovedRow() returns the same row when there is nothing to move, and the list is left
    // untouched.
    if (to == row) return;
    // Taking the item detaches it without deleting it, so its data, icon and tick move with it.
    QTreeWidgetItem *item = list->takeTopLevelItem(row);
    list->insertTopLevelItem(to, item);
    // Taking the item out lets another row become current, so it is selected again and repeated
    // clicks keep moving the same one.
    list->setCurrentItem(item);
}

}  // namespace qm::settingsdialog
