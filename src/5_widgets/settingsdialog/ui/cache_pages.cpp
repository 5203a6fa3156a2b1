// The pages イメージキャッシュシステム and キャッシュ作成設定: the cache folder's
// files listed on a worker, optimised on another, deleted at once.

#include "settings/configuration.h"
#include "settingsdialog/cache_files.h"
#include "settingsdialog/list_rules.h"
#include "settingsdialog/removable_drives.h"
#include "settingsdialog/ui/setting_pages.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>

#include <memory>

namespace qm::settingsdialog {

namespace {

// The order must match the header labels and the texts given in relist(). The full path of a file
// is kept as Qt::UserRole data on FileName.
enum Column { Folder, FileName, Size };

// Shows the cache files and lets the user optimise or delete them. lister_ fills the tree whenever
// relist() is called; optimiser_ exists only during an optimising run and works on the rows taken
// when it began. While it runs, setBusy() leaves only the stop button enabled, so files are not
// deleted from here under the optimiser.
class CachePage : public SettingPage {
public:
    explicit CachePage(const PageContext &c) : SettingPage(QStringLiteral("イメージキャッシュシステム"), c) {
        use_ = check("cbxUseCacheSystem", QStringLiteral("イメージキャッシュシステムを使用する"));
        column().addWidget(use_);
        box_ = group(QStringLiteral("キャッシュ"));
        auto *layout = static_cast<QBoxLayout *>(box_->layout());
        layout->addWidget(new QLabel(QStringLiteral("キャッシュフォルダ"), box_));
        folder_ = pickerRow(*layout, "edtCacheFolder", QStringLiteral("開く"), "btnCacheFolder",
                            [this](const QString &current) { return context_.choose.folder(this, current); });
        list_ = new QTreeWidget(box_);
        list_->setObjectName(QStringLiteral("lstCacheFiles"));
        list_->setRootIsDecorated(false);
        list_->setHeaderLabels({QStringLiteral("フォルダ"), QStringLiteral("ファイル名"), QStringLiteral("サイズ")});
        layout->addWidget(list_);
        auto *buttons = new QHBoxLayout;
        // Positions matter: 0 optimises, 1 stops, 2 deletes the selected file, 3 deletes all. The
        // connections and setBusy() address the buttons by these indexes.
        const std::pair<const char *, QString> names[] = {
            {"btnCacheOptimise", QStringLiteral("キャッシュファイルを最適化")},
            {"btnCacheStop", QStringLiteral("中止")},
            {"btnCacheDelete", QStringLiteral("ファイルを削除")},
            {"btnCacheDeleteAll", QStringLiteral("全て削除")}};
        for (int i = 0; i < 4; ++i) {
            buttons_[i] = new QPushButton(names[i].second, box_);
            buttons_[i]->setObjectName(QLatin1String(names[i].first));
            buttons->addWidget(buttons_[i]);
        }
        // Nothing runs yet, so there is nothing to stop until setBusy(true).
        buttons_[1]->setEnabled(false);
        layout->addLayout(buttons);
        notHdd_ =
            check("cbxNotHddDelete", QStringLiteral("取り外し可能なドライブ(HDD以外)のキャッシュは削除しない"), box_);
        layout->addWidget(notHdd_);
        connect(use_, &QCheckBox::toggled, box_, &QWidget::setEnabled);
        connect(buttons_[0], &QPushButton::clicked, this, &CachePage::optimise);
        // The run is only asked to stop here; optimiser_ is released later, in the callback for
        // its end.
        connect(buttons_[1], &QPushButton::clicked, this, [this] {
            if (optimiser_) optimiser_->stop();
        });
        connect(buttons_[2], &QPushButton::clicked, this, &CachePage::deleteSelected);
        connect(buttons_[3], &QPushButton::clicked, this, &CachePage::deleteAll);
    }

    void load(const SettingValues &v) override {
        use_->setChecked(v.useCacheSystem);
        // setChecked() emits toggled only on a change. Loading false into a box that is already
        // unchecked would emit nothing and leave the group enabled, so it is set directly as well.
        box_->setEnabled(v.useCacheSystem);
        folder_->setText(v.cacheFolder);
        notHdd_->setChecked(v.notHddDelete);
        relist();
    }
    void store(SettingValues &v) const override {
        v.useCacheSystem = use_->isChecked();
        v.cacheFolder = folder_->text();
        v.notHddDelete = notHdd_->isChecked();
    }

private:
    void relist() {
        lister_.reset();  // a listing still running ends first
        // Cleared only after the old lister is gone, so none of its rows can land among the new
        // ones.
        list_->clear();
        // The listing uses the folder of the context and not the text in folder_, so editing that
        // field does not change which files are shown. Rows are added one at a time as they are
        // reported, and the end of the listing needs no action.
        lister_ = std::make_unique<CacheListWorker>(
            context_.env.cacheFolder, this,
            [this](const CacheFileRow &row) {
                auto *item = new QTreeWidgetItem(list_, {row.folder, row.fileName, row.sizeText});
                item->setData(FileName, Qt::UserRole, row.path);
            },
            [] {});
        lister_->start();
    }
    // Rebuilds the rows from the tree, with the path from the item's data because no column shows
    // it. The values are given by position, so they must follow the field order of CacheFileRow.
    QList<CacheFileRow> rows() const {
        QList<CacheFileRow> out;
        for (int i = 0; i < list_->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = list_->topLevelItem(i);
            out.append({item->text(Folder), item->text(FileName), item->text(Size),
                        item->data(FileName, Qt::UserRole).toString()});
        }
        return out;
    }
    void optimise() {
        // A set optimiser_ means a run is in progress, and a second one is not started. That test
        // comes first, so the question is asked only when the answer can matter.
        if (optimiser_ || !Confirm(this, message::kOptimiseCache)) return;
        OptimiseOptions options;
        // Read from the configuration at the moment of the click, not when the page was made.
        options.thumbWidth = context_.config.readThumbnail().size;
        options.susieExts = context_.env.susieExts;
        options.susieDecode = context_.env.susieDecode;
        // Taken from the check box as it is on screen, so it counts for this run even before the
        // settings are stored.
        options.keepRemovable = notHdd_->isChecked();
        options.isRemovable = [](const QString &folder) { return IsOnRemovableOrNetworkDrive(folder); };
        setBusy(true);
        optimiser_ = std::make_unique<CacheOptimiser>(
            rows(), options, this,
            [this](const OptimiseProgress &p) {
                // For picture 3 of 12 in "/c/a.db" the status reads "a.db(3/12)"; with a picture
                // count of 0 it is just "a.db".
                QString text = QFileInfo(p.cacheFile).fileName();
                if (p.pictures > 0) text += QStringLiteral("(%1/%2)").arg(p.picture).arg(p.pictures);
                emit status(text);
                emit progress(p.row, p.rows);
            },
            [this](bool stopped) {
                // release() empties optimiser_, so the next click can start a run. Deletion is put
                // off because this callback belongs to the very object that is calling it.
                optimiser_.release()->deleteLater();  // its thread has ended: this call is its last
                setBusy(false);
                emit progress(0, 0);
                emit status(QString());
                // The run may have changed or removed files, so the list is read again, after a
                // stopped run too.
                relist();
                // Shown last, when the buttons, the progress and the list are already back to
                // normal. A run the user stopped ends without a message.
                if (!stopped) Inform(this, message::kCacheOptimised);
            });
        // Started only once optimiser_ holds the object, because the callback for the end releases
        // it from there.
        optimiser_->start();
    }
    void setBusy(bool busy) {
        buttons_[0]->setEnabled(!busy);
        buttons_[1]->setEnabled(busy);
        buttons_[2]->setEnabled(!busy);
        buttons_[3]->setEnabled(!busy);
    }
    // The row goes when the file was removed or had already vanished. If removal fails and the
    // file still exists, the row stays, so the list keeps showing what is on disk.
    void deleteSelected() {
        QTreeWidgetItem *item = list_->currentItem();
        if (!item) return ShowRefusal(this, message::kNoFileSelected);
        if (QFile::remove(item->data(FileName, Qt::UserRole).toString()) ||
            !QFileInfo::exists(item->data(FileName, Qt::UserRole).toString()))
            delete item;
    }
    void deleteAll() {
        if (!Confirm(this, message::kDeleteAllCacheFiles)) return;
        DeleteAllCacheFiles(context_.env.cacheFolder);
        // The folder is listed again instead of just clearing the tree, so files that could not be
        // deleted remain visible.
        relist();
    }

    QCheckBox *use_ = nullptr;
    QGroupBox *box_ = nullptr;
    QLineEdit *folder_ = nullptr;
    QTreeWidget *list_ = nullptr;
    QPushButton *buttons_[4] = {};
    QCheckBox *notHdd_ = nullptr;
    // Destroyed before the child widgets, which go with the base class, so list_ still exists
    // while a listing is being ended.
    std::unique_ptr<CacheListWorker> lister_;
    std::unique_ptr<CacheOptimiser> optimiser_;
};

// Sets the free space below which no cache is made, and the folders left out of caching. folder_
// is only the input for the add button and is never stored: a path typed there counts once it is
// in the list.
class CacheMakePage : public SettingPage {
public:
    explicit CacheMakePage(const PageContext &c) : SettingPage(QStringLiteral("キャッシュ作成設定"), c) {
        auto *space = new QHBoxLayout;
        minSpace_ = new QLineEdit(this);
        minSpace_->setObjectName(QStringLiteral("edtMinDriveSpace"));
        digitsOnly(minSpace_, 4);
        space->addWidget(new QLabel(QStringLiteral("ドライブの空き容量が"), this));
        space->addWidget(minSpace_);
        space->addWidget(new QLabel(QStringLiteral("MB以下の場合はキャッシュを作成しない"), this));
        space->addStretch();
        column().addLayout(space);
        QGroupBox *box = group(QStringLiteral("キャッシュを作成しないフォルダ"));
        auto *layout = static_cast<QBoxLayout *>(box->layout());
        folder_ = pickerRow(
            *layout, "edtNoCacheFolder", QStringLiteral("開く"), "btnNoCacheFolder",
            [this](const QString &current) { return context_.choose.folder(this, current); }, false);
        auto *buttons = new QHBoxLayout;
        auto *add = new QPushButton(QStringLiteral("リストへ追加"), box);
        add->setObjectName(QStringLiteral("btnNoCacheAdd"));
        auto *remove = new QPushButton(QStringLiteral("リストから削除"), box);
        remove->setObjectName(QStringLiteral("btnNoCacheDelete"));
        buttons->addWidget(add);
        buttons->addWidget(remove);
        buttons->addStretch();
        layout->addLayout(buttons);
        list_ = new QListWidget(box);
        list_->setObjectName(QStringLiteral("lstNoCache"));
        layout->addWidget(list_);
        // Surrounding blanks are cut off and an empty field is ignored without a message.
        // CheckAddNoCacheFolder() sees the list as it is on screen, including folders added since
        // the last load, and may refuse the new one with its reason.
        connect(add, &QPushButton::clicked, this, [this] {
            const QString folder = folder_->text().trimmed();
            if (folder.isEmpty()) return;
            if (const Refusal refusal = CheckAddNoCacheFolder(folders(), folder))
                return ShowRefusal(this, refusal.message);
            list_->addItem(folder);
        });
        connect(remove, &QPushButton::clicked, this, [this] {
            // Deleting a QListWidgetItem also removes it from its list. With no current row the
            // user is told to select one.
            if (QListWidgetItem *item = list_->currentItem())
                delete item;
            else
                ShowRefusal(this, message::kNoFolderSelected);
        });
    }
    void load(const SettingValues &v) override {
        minSpace_->setText(v.minDriveSpace);
        // addItems() appends, so without clearing first a second load would show every folder
        // twice.
        list_->clear();
        list_->addItems(v.noCacheFolders);
    }
    void store(SettingValues &v) const override {
        v.minDriveSpace = minSpace_->text();
        v.noCacheFolders = folders();
    }

private:
    // Reads the folders in display order from the widget, which is their only copy; both the check
    // before adding and store() use it.
    QStringList folders() const {
        QStringList out;
        for (int i = 0; i < list_->count(); ++i) out.append(list_->item(i)->text());
        return out;
    }

    QLineEdit *minSpace_ = nullptr;
    QLineEdit *folder_ = nullptr;
    QListWidget *list_ = nullptr;
};

}  // namespace

// Both page classes are local to this file; callers get them as SettingPage only.
SettingPage *MakeCachePage(const PageContext &context) {
    return new CachePage(context);
}
SettingPage *MakeCacheMakePage(const PageContext &context) {
    return new CacheMakePage(context);
}

}  // namespace qm::settingsdialog
