// The pages エクスプローラモード and 圧縮・解凍.

#include "settingsdialog/ui/setting_pages.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QUrl>

namespace qm::settingsdialog {

namespace {

// load() and store() mirror each other field by field, so a new setting needs a line in both. The
// three lists are stored as row numbers, which ties the stored values to the entry order of
// kWindowSizes, kThumbSizes and kIconMargins.
class ExplorerPage : public SettingPage {
public:
    explicit ExplorerPage(const PageContext &c) : SettingPage(QStringLiteral("エクスプローラモード"), c) {
        QGroupBox *size = group(QStringLiteral("ウインドウサイズ"));
        // The button ids are the positions in this list: 0 for a size chosen by the user, 1 for
        // the size remembered on exit. The idToggled handler, load() and store() all rely on that
        // order.
        mode_ = radios(size, {QStringLiteral("画面サイズを指定する"), QStringLiteral("終了時にサイズを記憶する")},
                       "rdoExpSizeMode");
        windowSize_ = combo("cmbExpWindowSize", Captions(kWindowSizes), size);
        // radios() has already put its two buttons at positions 0 and 1, so inserting at 1 places
        // the size list between them, right below the button it belongs to. combo() only creates
        // the list and leaves the placing to its caller.
        static_cast<QBoxLayout *>(size->layout())->insertWidget(1, windowSize_);
        fixed_ = check("cbxExpFixationSize", QStringLiteral("ウインドウサイズを固定する"), size);
        size->layout()->addWidget(fixed_);
        QGroupBox *barsBox = group(QStringLiteral("バーの表示"));
        bars_ = new BarBoxes(QStringLiteral("cbxExp"), QStringLiteral("アドレスバーを表示する"), barsBox);
        barsBox->layout()->addWidget(bars_);
        QGroupBox *icons = group(QStringLiteral("サムネイル"));
        auto *form = new QFormLayout;
        iconSize_ = combo("cmbIconSize", Captions(kThumbSizes), icons);
        iconMargin_ = combo("cmbIconMargin", Captions(kIconMargins), icons);
        form->addRow(QStringLiteral("サイズ"), iconSize_);
        form->addRow(QStringLiteral("間隔"), iconMargin_);
        // The cast holds because group() gives every box a QVBoxLayout; addLayout() is not
        // available through the plain QLayout pointer.
        auto *iconsLayout = static_cast<QBoxLayout *>(icons->layout());
        iconsLayout->addLayout(form);
        frame_ = check("cbxExpIconFrame", QStringLiteral("サムネイルに枠を付ける"), icons);
        showIcon_ = check("cbxShowExpIcon", QStringLiteral("エクスプローラのアイコンを表示する"), icons);
        scroll_ = check("cbxThumbLoadScroll", QStringLiteral("スクロール位置からサムネイルを読み込む"), icons);
        for (QCheckBox *box : {frame_, showIcon_, scroll_}) iconsLayout->addWidget(box);
        column().addStretch();
        // Switching modes toggles both buttons, one off and one on. Following button 0 alone is
        // enough: its new state is exactly whether the size list may be used.
        connect(mode_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
            if (id == 0) windowSize_->setEnabled(on);
        });
    }
    void load(const SettingValues &v) override {
        mode_->button(v.expSaveSize ? 1 : 0)->setChecked(true);
        // Set here as well, because idToggled stays silent when the button ticked above was
        // already ticked.
        windowSize_->setEnabled(!v.expSaveSize);
        SelectIndex(windowSize_, v.expWindowSize);
        fixed_->setChecked(v.expFixationSize);
        bars_->load(v.expBars);
        SelectIndex(iconSize_, v.iconSize);
        SelectIndex(iconMargin_, v.iconMargin);
        frame_->setChecked(v.expIconFrame);
        showIcon_->setChecked(v.showExpIcon);
        scroll_->setChecked(v.thumbLoadScroll);
    }
    void store(SettingValues &v) const override {
        v.expSaveSize = mode_->checkedId() == 1;
        // The row is stored in either mode, so the chosen size survives while the size is being
        // remembered on exit and the list is disabled.
        v.expWindowSize = windowSize_->currentIndex();
        v.expFixationSize = fixed_->isChecked();
        v.expBars = bars_->value();
        v.iconSize = iconSize_->currentIndex();
        v.iconMargin = iconMargin_->currentIndex();
        v.expIconFrame = frame_->isChecked();
        v.showExpIcon = showIcon_->isChecked();
        v.thumbLoadScroll = scroll_->isChecked();
    }

private:
    QButtonGroup *mode_ = nullptr;
    QComboBox *windowSize_ = nullptr;
    QCheckBox *fixed_ = nullptr;
    BarBoxes *bars_ = nullptr;
    QComboBox *iconSize_ = nullptr;
    QComboBox *iconMargin_ = nullptr;
    QCheckBox *frame_ = nullptr;
    QCheckBox *showIcon_ = nullptr;
    QCheckBox *scroll_ = nullptr;
};

// The ticked formats are stored as a list of keys from kArchiveKinds, not as separate flags. The
// captions are for display only and can change without touching stored settings; the keys can't.
class ArchivePage : public SettingPage {
public:
    explicit ArchivePage(const PageContext &c) : SettingPage(QStringLiteral("圧縮・解凍"), c) {
        QGroupBox *kinds = group(QStringLiteral("ファイル一覧を表示する圧縮形式"));
        // Runs parallel to kArchiveKinds: name i belongs to kind i. A new kind needs a name here
        // and a larger kinds_ array, since the loop below is bounded by kArchiveKinds alone.
        static const char *const kNames[] = {"cbxArchiveZip", "cbxArchiveLzh", "cbxArchiveCab", "cbxArchiveRar"};
        for (std::size_t i = 0; i < kArchiveKinds.size(); ++i) {
            kinds_[i] = check(kNames[i], QString::fromUtf16(kArchiveKinds[i].caption), kinds);
            kinds->layout()->addWidget(kinds_[i]);
        }
        QGroupBox *folder = group(QStringLiteral("解凍先フォルダ"));
        auto *layout = static_cast<QBoxLayout *>(folder->layout());
        // The picker starts from the text now in the field, and pickerRow() writes the choice back
        // unless it is empty.
        folder_ = pickerRow(*layout, "edtArchiveFolder", QStringLiteral("参照"), "btnArchiveFolder",
                            [this](const QString &current) { return context_.choose.folder(this, current); });
        auto *open = new QPushButton(QStringLiteral("このフォルダを開く"), folder);
        open->setObjectName(QStringLiteral("btnOpenArchiveFolder"));
        layout->addWidget(open, 0, Qt::AlignLeft);
        column().addStretch();
        connect(open, &QPushButton::clicked, this, [this] {
            // Uses the text in the field at the time of the click, so a folder can be opened
            // before the settings are stored. An empty field does nothing.
            if (!folder_->text().isEmpty()) QDesktopServices::openUrl(QUrl::fromLocalFile(folder_->text()));
        });
    }
    void load(const SettingValues &v) override {
        for (std::size_t i = 0; i < kArchiveKinds.size(); ++i)
            kinds_[i]->setChecked(v.archiveKinds.contains(QString::fromUtf16(kArchiveKinds[i].key)));
        folder_->setText(v.archiveFolder);
    }
    void store(SettingValues &v) const override {
        // The list is rebuilt from the boxes, so it ends up in the order of kArchiveKinds whatever
        // order was loaded. With only the first and third boxes ticked it holds the keys of
        // entries 0 and 2.
        v.archiveKinds.clear();
        for (std::size_t i = 0; i < kArchiveKinds.size(); ++i)
            if (kinds_[i]->isChecked()) v.archiveKinds.append(QString::fromUtf16(kArchiveKinds[i].key));
        v.archiveFolder = folder_->text();
    }

private:
    QCheckBox *kinds_[4] = {};
    QLineEdit *folder_ = nullptr;
};

}  // namespace

// The page is allocated here and given no parent by this function, so the caller has to take it
// over.
SettingPage *MakeExplorerPage(const PageContext &context) {
    return new ExplorerPage(context);
}
SettingPage *MakeArchivePage(const PageContext &context) {
    return new ArchivePage(context);
}

}  // namespace qm::settingsdialog
