// The page BGMの設定: the slide show's music list, its tags read on a worker
// so that the dialog opens at once however long the list.

#include "base/file_kinds.h"
#include "base/regular_file.h"
#include "music/mp3_id3.h"
#include "settingsdialog/list_rules.h"
#include "settingsdialog/ui/setting_pages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QPointer>
#include <QThread>
#include <QTreeWidget>

#include <atomic>
#include <memory>

namespace qm::settingsdialog {

namespace {

// The order must match the header labels and the texts given in addRow(). The full path has no
// column; it is kept as Qt::UserRole data on FileName.
enum Column { FileName, Tag, Folder };

// The result is never empty, which lets showTag() take an empty cell as "not read yet". A title "
// Song " without an artist gives "Song／[ アーティスト情報なし ]".
QString tagText(const MP3_ID3 &tag) {
    const QString title = tag.Title.trimmed().isEmpty() ? QStringLiteral("[ 曲名情報なし ]") : tag.Title.trimmed();
    const QString artist =
        tag.Artist.trimmed().isEmpty() ? QStringLiteral("[ アーティスト情報なし ]") : tag.Artist.trimmed();
    return title + QStringLiteral("／") + artist;
}

// The tree is the only copy of the music list: its row order is the playing list that store()
// writes. load() fills the rows at once with empty tags, and a worker thread then sends the tags
// one by one to showTag() on the page's own thread.
class BgmPage : public SettingPage {
public:
    explicit BgmPage(const PageContext &c) : SettingPage(QStringLiteral("BGMの設定"), c) {
        QGroupBox *music = group(QStringLiteral("BGMリスト"));
        list_ = new QTreeWidget(music);
        list_->setObjectName(QStringLiteral("lstMusic"));
        list_->setRootIsDecorated(false);
        list_->setHeaderLabels(
            {QStringLiteral("ファイル名"), QStringLiteral("曲名／アーティスト名"), QStringLiteral("場所")});
        music->layout()->addWidget(list_);
        auto *buttons = new QHBoxLayout;
        const std::pair<const char *, QString> names[] = {{"btnMusicAdd", QStringLiteral("追加")},
                                                          {"btnMusicDelete", QStringLiteral("削除")},
                                                          {"btnMusicUp", QStringLiteral("上に移動")},
                                                          {"btnMusicDown", QStringLiteral("下に移動")}};
        // Positions follow `names`: 0 adds, 1 deletes, 2 moves up, 3 moves down. The connections
        // below rely on it.
        QPushButton *made[4] = {};
        for (int i = 0; i < 4; ++i) {
            made[i] = new QPushButton(names[i].second, music);
            made[i]->setObjectName(QLatin1String(names[i].first));
            buttons->addWidget(made[i]);
        }
        static_cast<QBoxLayout *>(music->layout())->addLayout(buttons);
        feedIn_ = check("cbxBgmFeedIn", QStringLiteral("曲をフェードインする"));
        column().addWidget(feedIn_);
        order_ = radios(group(QStringLiteral("再生順")),
                        {QStringLiteral("最後に再生した曲番号から開始する"), QStringLiteral("ランダムに再生する")},
                        "rdoBgmOrder");
        connect(made[0], &QPushButton::clicked, this, [this] {
            if (context_.choose.musicFiles) addFiles(context_.choose.musicFiles(this, context_.env.musicNameFilters));
        });
        connect(made[1], &QPushButton::clicked, this, [this] {
            // Deleting a QTreeWidgetItem also takes it out of its tree.
            if (QTreeWidgetItem *item = list_->currentItem())
                delete item;
            else
                ShowRefusal(this, message::kNoFileSelected);
        });
        connect(made[2], &QPushButton::clicked, this, [this] { move(-1); });
        connect(made[3], &QPushButton::clicked, this, [this] { move(+1); });
        AcceptFileDrops(list_->viewport(), [this](const QStringList &files) { addFiles(files); });
    }
    // Destroying a running QThread ends the program, so the worker is told to stop and waited for.
    // It notices the flag between files, so the wait lasts at most as long as the file being read.
    // Calls still queued for the page are dropped with it.
    ~BgmPage() override {
        if (tags_) {
            *stop_ = true;
            tags_->wait();
        }
    }

    void load(const SettingValues &v) override {
        list_->clear();
        for (const QString &path : v.musicFiles) addRow(path);
        readTags(v.musicFiles);
        feedIn_->setChecked(v.bgmFeedIn);
        // The ids follow the captions: 0 continues from the last song, 1 is random. store() reads
        // them back the same way.
        order_->button(v.bgmRandom ? 1 : 0)->setChecked(true);
    }
    // Paths come from the rows as they stand now, so moves, deletions and added files are all
    // included.
    void store(SettingValues &v) const override {
        v.musicFiles.clear();
        for (int i = 0; i < list_->topLevelItemCount(); ++i)
            v.musicFiles.append(list_->topLevelItem(i)->data(FileName, Qt::UserRole).toString());
        v.bgmFeedIn = feedIn_->isChecked();
        v.bgmRandom = order_->checkedId() == 1;
    }

private:
    // The tag cell stays empty, which marks the row as waiting for its tag.
    QTreeWidgetItem *addRow(const QString &path) {
        const QFileInfo info(path);
        auto *item = new QTreeWidgetItem(list_, {info.fileName(), QString(), info.path()});
        item->setData(FileName, Qt::UserRole, path);
        item->setIcon(FileName, QIcon::fromTheme(QStringLiteral("audio-x-generic")));
        return item;
    }
    // The files the user chose or dropped: MP3 files only, each readable.
    void addFiles(const QStringList &files) {
        // Files that are not music are skipped silently, unreadable ones are reported one by one,
        // and the rest are still added. The tag is read right here, so a row added this way is
        // never waiting and showTag() passes over it. A path already in the list is added again.
        for (const QString &file : files) {
            if (!IsMusicFile(file)) continue;
            if (!OpenRegularFile(file)) {
                ShowRefusal(this, message::unreadableMusic(QFileInfo(file).fileName()));
                continue;
            }
            addRow(file)->setText(Tag, tagText(ReadMp3Id3(file)));
        }
    }
    void readTags(const QStringList &files) {
        if (tags_) {  // a load before: its worker ends first
            *stop_ = true;
            tags_->wait();
            // The old flag stays true once set, so the next worker needs a new one or it would
            // stop before its first file.
            stop_ = std::make_shared<std::atomic<bool>>(false);
        }
        if (files.isEmpty()) return;
        QPointer<BgmPage> page(this);
        // The worker captures its own list and a share of the stop flag, so it does not read the
        // page's members while they change. The destructor waits for this thread, so the page
        // exists as long as the loop runs.
        tags_.reset(QThread::create([files, page, stop = stop_] {
            for (int i = 0; i < files.size() && !*stop; ++i) {
                const QString text = tagText(ReadMp3Id3(files[i]));
                // Widgets may only be touched on the GUI thread, so the result is queued to the
                // page instead of being set here.
                if (BgmPage *to = page.data())
                    QMetaObject::invokeMethod(
                        to, [to, i, path = files[i], text] { to->showTag(i, path, text); }, Qt::QueuedConnection);
            }
        }));
        tags_->start();
    }
    void showTag(int row, const QString &path, const QString &text) {
        // The row may have moved or gone meanwhile: found by its path near where it was.
        for (int i = 0; i < list_->topLevelItemCount(); ++i) {
            // The search starts at the old row and wraps round: row 3 of 5 tries 3, 4, 0, 1, 2. An
            // empty list never reaches the modulo.
            QTreeWidgetItem *item = list_->topLevelItem((row + i) % list_->topLevelItemCount());
            // Skipping filled cells lets a path listed twice get both its tags, one row for each
            // result. A result whose row was deleted finds no match and is dropped.
            if (item->data(FileName, Qt::UserRole).toString() == path && item->text(Tag).isEmpty()) {
                item->setText(Tag, text);
                return;
            }
        }
    }
    void move(int step) { MoveCurrentRow(list_, step); }

    QTreeWidget *list_ = nullptr;
    QCheckBox *feedIn_ = nullptr;
    QButtonGroup *order_ = nullptr;
    std::unique_ptr<QThread> tags_;
    std::shared_ptr<std::atomic<bool>> stop_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace

SettingPage *MakeBgmPage(const PageContext &context) {
    return new BgmPage(context);
}

}  // namespace qm::settingsdialog
