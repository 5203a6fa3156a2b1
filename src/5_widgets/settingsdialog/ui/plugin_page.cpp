// The page Susieプラグイン: the plug-ins the window loaded with their choice
// "優先", "使用" or "不使用", and where plug-ins are looked for.

#include "settingsdialog/ui/setting_pages.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qm::settingsdialog {

namespace {

// The order has to match the header labels and the strings given to each row. FileName also
// carries the check box and, under Qt::UserRole, the full path.
enum Column { FileName, Types, Name, Use };

// The text in the Use column is the one place where a plug-in's choice is kept; the row's tick and
// priority_ are views of it. Changes to a choice go through setChoice(), which brings both back in
// line.
class PluginPage : public SettingPage {
public:
    explicit PluginPage(const PageContext &c) : SettingPage(QStringLiteral("Susieプラグイン"), c) {
        QGroupBox *loaded = group(QStringLiteral("読み込まれているプラグイン"));
        list_ = new QTreeWidget(loaded);
        list_->setObjectName(QStringLiteral("lstPlugins"));
        list_->setRootIsDecorated(false);
        list_->setHeaderLabels(
            {QStringLiteral("ファイル名"), QStringLiteral("対応形式"), QStringLiteral("名前"), QStringLiteral("使用")});
        // Rows come from the plug-ins in the context, not from the settings, and get their choice
        // in load(). No signal is connected yet, so filling the list triggers no handler.
        for (const imaging::PluginDescription &plugin : c.env.plugins) {
            QString types;
            // Only the first file type is shown. A description of "Bitmap" with the pattern
            // "*.bmp" becomes "Bitmap (*.bmp)"; a plug-in without types leaves the column empty.
            if (!plugin.fileTypes.isEmpty())
                types = plugin.fileTypes.first().description + QStringLiteral(" (") + plugin.fileTypes.first().pattern +
                        QLatin1Char(')');
            auto *item = new QTreeWidgetItem(list_, {plugin.fileName, types, plugin.name, QString()});
            item->setData(FileName, Qt::UserRole, plugin.path);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        }
        loaded->layout()->addWidget(list_);
        path_ = new QLabel(loaded);
        path_->setObjectName(QStringLiteral("lblPluginPath"));
        loaded->layout()->addWidget(path_);
        priority_ = check("cbxPriorityPlugin", QStringLiteral("選択したプラグインを標準のデコーダより優先して使用する"),
                          loaded);
        priority_->setEnabled(false);
        loaded->layout()->addWidget(priority_);

        QGroupBox *search = group(QStringLiteral("プラグインの検索"));
        searchSv_ = check("cbxSearchSv", QStringLiteral("プログラムフォルダの「plugin」フォルダを検索する"), search);
        searchDirect_ = check("cbxSearchDirect", QStringLiteral("次のフォルダを検索する"), search);
        search->layout()->addWidget(searchSv_);
        search->layout()->addWidget(searchDirect_);
        folder_ = pickerRow(*static_cast<QBoxLayout *>(search->layout()), "edtSearchDirect", QStringLiteral("参照"),
                            "btnSearchDirect",
                            [this](const QString &current) { return context_.choose.folder(this, current); });
        // pickerRow() returns only the field, so the button is looked up by the object name given
        // above. The two names must stay equal, or the pointer is null when it is used below.
        folderButton_ = findChild<QPushButton *>(QStringLiteral("btnSearchDirect"));

        connect(list_, &QTreeWidget::currentItemChanged, this, [this] { showSelected(); });
        connect(list_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
            if (column != FileName || updating_) return;
            const bool used = item->checkState(FileName) == Qt::Checked;
            // Acts only if the tick disagrees with the choice, so a ticked row marked "優先" is not
            // lowered to "使用" by some other change in that column. Unticking it gives "不使用", and
            // ticking it again gives "使用", not "優先".
            if (used != (choiceOf(item) != QStringLiteral("不使用")))
                setChoice(item, used ? QStringLiteral("使用") : QStringLiteral("不使用"));
        });
        // clicked comes from the user only, unlike toggled, so the setChecked() in showSelected()
        // does not come back here. Ticking the box on a row marked "不使用" makes it "優先" and ticks
        // the row too.
        connect(priority_, &QCheckBox::clicked, this, [this](bool on) {
            if (QTreeWidgetItem *item = list_->currentItem())
                setChoice(item, on ? QStringLiteral("優先") : QStringLiteral("使用"));
        });
        connect(searchDirect_, &QCheckBox::toggled, this, [this](bool on) {
            // Switching the search off drops the folder, and switching it on again does not bring
            // it back.
            if (!on) folder_->clear();
            folderButton_->setEnabled(on);
        });
    }

    void load(const SettingValues &v) override {
        for (int i = 0; i < list_->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = list_->topLevelItem(i);
            // Choices are looked up by file name, not by path, and store() writes them under the
            // same name.
            setChoice(item, PluginChoiceOf(v.plugins, item->text(FileName)));
        }
        if (list_->topLevelItemCount() > 0) list_->setCurrentItem(list_->topLevelItem(0));
        showSelected();  // the first row may have been current already
        searchSv_->setChecked(v.searchSv);
        searchDirect_->setChecked(v.searchDirectOn);
        // Set directly because toggled is not sent when the box already had this state.
        folderButton_->setEnabled(v.searchDirectOn);
        folder_->setText(v.searchDirectOn ? v.searchDirect : QString());
    }
    void store(SettingValues &v) const override {
        // Rebuilt from the rows, so the settings end up with one entry for each listed plug-in,
        // including those marked "不使用".
        v.plugins.clear();
        for (int i = 0; i < list_->topLevelItemCount(); ++i)
            v.plugins.append({list_->topLevelItem(i)->text(FileName), choiceOf(list_->topLevelItem(i))});
        v.searchSv = searchSv_->isChecked();
        v.searchDirectOn = searchDirect_->isChecked();
        v.searchDirect = folder_->text();
    }

private:
    static QString choiceOf(const QTreeWidgetItem *item) { return item->text(Use); }
    void setChoice(QTreeWidgetItem *item, const QString &choice) {
        // setCheckState() below makes the list send itemChanged for FileName; the flag tells the
        // handler that this change is not the user's.
        updating_ = true;
        item->setText(Use, choice);
        item->setCheckState(FileName, choice == QStringLiteral("不使用") ? Qt::Unchecked : Qt::Checked);
        updating_ = false;
        if (item == list_->currentItem()) showSelected();
    }
    // Without a current row the path is blank and the box is unticked and disabled. setChoice()
    // calls this for the current row so that the box follows a changed choice at once.
    void showSelected() {
        QTreeWidgetItem *item = list_->currentItem();
        path_->setText(item ? item->data(FileName, Qt::UserRole).toString() : QString());
        priority_->setEnabled(item != nullptr);
        priority_->setChecked(item && choiceOf(item) == QStringLiteral("優先"));
    }

    QTreeWidget *list_ = nullptr;
    QLabel *path_ = nullptr;
    QCheckBox *priority_ = nullptr;
    QCheckBox *searchSv_ = nullptr;
    QCheckBox *searchDirect_ = nullptr;
    QLineEdit *folder_ = nullptr;
    QPushButton *folderButton_ = nullptr;
    bool updating_ = false;
};

}  // namespace

SettingPage *MakePluginPage(const PageContext &context) {
    return new PluginPage(context);
}

}  // namespace qm::settingsdialog
