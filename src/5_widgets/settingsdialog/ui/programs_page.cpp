// The page 起動ソフトウェア登録: up to six programs for the programs menu.

#include "platform/program_icons.h"
#include "settingsdialog/list_rules.h"
#include "settingsdialog/ui/setting_pages.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPixmap>
#include <QTreeWidget>

namespace qm::settingsdialog {

namespace {

// The flag for short file names has no column of its own; it is kept under Qt::UserRole in Name.
enum Column { Name, Place };

// The rows of list_ are the data, and the fields below are only an editor for them. Selecting a
// row copies it into the fields; only add() and change() copy the fields back, after a check that
// may refuse them.
class ProgramsPage : public SettingPage {
public:
    explicit ProgramsPage(const PageContext &c) : SettingPage(QStringLiteral("起動ソフトウェア登録"), c) {
        list_ = new QTreeWidget(this);
        list_->setObjectName(QStringLiteral("lstPrograms"));
        list_->setRootIsDecorated(false);
        list_->setHeaderLabels({QStringLiteral("ソフトウェア名"), QStringLiteral("場所")});
        column().addWidget(list_);
        QGroupBox *edit = group(QStringLiteral("ソフトウェアの設定"));
        auto *form = new QFormLayout;
        name_ = new QLineEdit(edit);
        name_->setObjectName(QStringLiteral("edtSoftName"));
        form->addRow(QStringLiteral("ソフトウェア名"), name_);
        static_cast<QBoxLayout *>(edit->layout())->addLayout(form);
        // The empty program name asks the chooser for any program; the default chooser then
        // filters by the execute bit.
        path_ =
            pickerRow(*static_cast<QBoxLayout *>(edit->layout()), "edtSoftPath", QStringLiteral("参照"), "btnSoftPath",
                      [this](const QString &current) { return context_.choose.program(this, current, QString()); });
        pick_ = findChild<QPushButton *>(QStringLiteral("btnSoftPath"));
        short_ = check("cbxShortFile", QStringLiteral("ファイル名を短い形式で渡す"), edit);
        edit->layout()->addWidget(short_);
        auto *buttons = new QHBoxLayout;
        const std::pair<const char *, QString> names[] = {{"btnSoftAdd", QStringLiteral("追加")},
                                                          {"btnSoftChange", QStringLiteral("修正")},
                                                          {"btnSoftDelete", QStringLiteral("削除")},
                                                          {"btnSoftUp", QStringLiteral("上に移動")},
                                                          {"btnSoftDown", QStringLiteral("下に移動")}};
        // Filled in the order of names, and the connections below go by index: 0 adds, 1 changes,
        // 2 deletes, 3 moves up and 4 moves down. Reordering the names means reordering the
        // connections.
        QPushButton *made[5] = {};
        for (int i = 0; i < 5; ++i) {
            made[i] = new QPushButton(names[i].second, edit);
            made[i]->setObjectName(QLatin1String(names[i].first));
            buttons->addWidget(made[i]);
        }
        static_cast<QBoxLayout *>(edit->layout())->addLayout(buttons);
        connect(made[0], &QPushButton::clicked, this, &ProgramsPage::add);
        connect(made[1], &QPushButton::clicked, this, &ProgramsPage::change);
        connect(made[2], &QPushButton::clicked, this, &ProgramsPage::remove);
        connect(made[3], &QPushButton::clicked, this, [this] { move(-1); });
        connect(made[4], &QPushButton::clicked, this, [this] { move(+1); });
        // Takes only the new current row of the signal's two arguments. It is null when no row is
        // current, and the fields then keep their text.
        connect(list_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
            if (!item) return;
            name_->setText(item->text(Name));
            path_->setText(item->text(Place));
            short_->setChecked(item->data(Name, Qt::UserRole).toBool());
        });
        // Drops on the rows arrive at the viewport, not at the tree itself, so the filter goes
        // there.
        AcceptFileDrops(list_->viewport(), [this](const QStringList &files) {
            for (const QString &file : files) {
                // Directories can carry the execute bit as well, so they are ruled out separately.
                if (!QFileInfo(file).isExecutable() || QFileInfo(file).isDir()) continue;
                // A dropped file goes through the fields and add(), so it meets the same checks as
                // a typed entry. The name loses only its last suffix: "tool.v2.sh" becomes
                // "tool.v2".
                name_->setText(QFileInfo(file).completeBaseName());
                path_->setText(file);
                // Stops at the first refusal, so the remaining files don't each bring up a
                // message. The refused entry stays in the fields.
                if (!add()) break;
            }
        });
    }

    void load(const SettingValues &v) override {
        list_->clear();
        for (const ProgramEntry &entry : v.programs) addRow(entry);
        // Making the first row current also fills the fields through currentItemChanged.
        if (list_->topLevelItemCount() > 0) list_->setCurrentItem(list_->topLevelItem(0));
    }
    void store(SettingValues &v) const override {
        v.programs.clear();
        // Reads the rows, not the fields: text typed without "追加" or "修正" is not stored.
        for (int i = 0; i < list_->topLevelItemCount(); ++i) v.programs.append(entryOf(list_->topLevelItem(i)));
    }

private:
    static ProgramEntry entryOf(const QTreeWidgetItem *item) {
        return {item->text(Name), item->text(Place), item->data(Name, Qt::UserRole).toBool()};
    }
    ProgramEntry edited() const { return {name_->text(), path_->text(), short_->isChecked()}; }
    // Writes the three values that entryOf() reads back; a new member of ProgramEntry has to be
    // handled in both. The name hides QWidget::show() within this class.
    void show(QTreeWidgetItem *item, const ProgramEntry &entry) {
        item->setText(Name, entry.name);
        item->setText(Place, entry.path);
        item->setData(Name, Qt::UserRole, entry.shortName);
        const QList<QImage> icons = platform::ProgramIcons({entry.path});
        if (!icons.isEmpty()) item->setIcon(Name, QIcon(QPixmap::fromImage(icons.first())));
    }
    QTreeWidgetItem *addRow(const ProgramEntry &entry) {
        auto *item = new QTreeWidgetItem(list_);
        show(item, entry);
        return item;
    }
    void refuse(const Refusal &refusal) {
        // The message comes first because it is modal; the focus is set after it closes and so
        // stays where the user has to correct something.
        ShowRefusal(this, refusal.message);
        if (refusal.focus == ProgramField::Name) {
            name_->setFocus();
            name_->selectAll();
        } else if (refusal.focus == ProgramField::Program) {
            pick_->setFocus();
        }
    }
    // The result matters to the drop handler only; the button ignores it.
    bool add() {
        const QList<ProgramEntry> listed = [this] {
            QList<ProgramEntry> out;
            for (int i = 0; i < list_->topLevelItemCount(); ++i) out.append(entryOf(list_->topLevelItem(i)));
            return out;
        }();
        // The check gets the rows already listed as well as the new entry, so it can judge the
        // list as a whole. Nothing is added before it passes.
        if (const Refusal refusal = CheckAddProgram(listed, edited())) {
            refuse(refusal);
            return false;
        }
        list_->setCurrentItem(addRow(edited()));
        return true;
    }
    void change() {
        QTreeWidgetItem *item = list_->currentItem();
        // Without a current row the refusal is made here, so the code after the return can rely on
        // item being set.
        const Refusal refusal = item ? CheckChangeProgram(edited()) : Refusal{message::kNoProgramToChange};
        if (refusal) return refuse(refusal);
        show(item, edited());
    }
    void remove() {
        QTreeWidgetItem *item = list_->currentItem();
        if (!item || !Confirm(this, message::kDeleteProgram)) return;
        // Deleting a tree item also takes it out of its tree.
        delete item;
    }
    // Hides QWidget::move() within this class; the step is a number of rows, negative for up.
    void move(int step) { MoveCurrentRow(list_, step); }

    QTreeWidget *list_ = nullptr;
    QLineEdit *name_ = nullptr;
    QLineEdit *path_ = nullptr;
    QPushButton *pick_ = nullptr;
    QCheckBox *short_ = nullptr;
};

}  // namespace

SettingPage *MakeProgramsPage(const PageContext &context) {
    return new ProgramsPage(context);
}

}  // namespace qm::settingsdialog
