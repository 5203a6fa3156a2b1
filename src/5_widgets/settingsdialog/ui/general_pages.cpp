// The pages 基本設定, ファイルの関連付け and イメージの表示.

#include "settings/configuration.h"
#include "settings/theme_file.h"
#include "settingsdialog/list_rules.h"
#include "settingsdialog/ui/setting_pages.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>

namespace qm::settingsdialog {

namespace {

// The theme list is read once, when the page is built, and stays fixed for the life of the page.
// Clearing the history is the one action that does not wait for store().
class BasicPage : public SettingPage {
public:
    explicit BasicPage(const PageContext &c) : SettingPage(QStringLiteral("基本設定"), c) {
        QGroupBox *theme = group(QStringLiteral("テーマ"));
        for (const ThemeListEntry &entry :
             ListThemes(QDir(c.env.programFolder).filePath(QStringLiteral("data/resources")))) {
            // The two lists grow together, so a row in the combo box is also the index of its file
            // name. Sorting or filtering one of them alone would make store() write the wrong
            // theme.
            themeFiles_.append(entry.fileName);
            themeNames_.append(entry.themeName);
        }
        themes_ = combo("cmbTheme", themeNames_, theme);
        theme->layout()->addWidget(themes_);
        QGroupBox *start = group(QStringLiteral("起動時の設定"));
        mode_ = combo("cmbStartMode", Captions(kStartModes), start);
        start->layout()->addWidget(mode_);
        // pickerRow() adds the field and its button to the box itself, so nothing more has to be
        // placed here.
        folder_ = pickerRow(*static_cast<QBoxLayout *>(start->layout()), "edtStartFolder", QStringLiteral("参照"),
                            "btnStartFolder",
                            [this](const QString &current) { return context_.choose.folder(this, current); });
        auto *clear = new QPushButton(QStringLiteral("「最近開いたフォルダ」履歴を消去"), this);
        clear->setObjectName(QStringLiteral("btnClearHistory"));
        column().addWidget(clear, 0, Qt::AlignLeft);
        column().addStretch();
        connect(clear, &QPushButton::clicked, this, &BasicPage::clearHistory);
    }

    void load(const SettingValues &v) override {
        // Starts from the first theme, or from no selection when none was found. The next line
        // moves to the stored theme if it is listed. With files A and B, a stored B selects row 1,
        // while a stored C leaves row 0 selected and store() then writes A.
        themes_->setCurrentIndex(themeFiles_.isEmpty() ? -1 : 0);
        if (const qsizetype at = themeFiles_.indexOf(v.themeFile); at >= 0) themes_->setCurrentIndex(int(at));
        // Kept for store(), which falls back on it when the combo box has no selection.
        storedTheme_ = v.themeFile;
        SelectIndex(mode_, v.startMode);
        folder_->setText(v.startFolder);
    }
    void store(SettingValues &v) const override {
        // Without a readable theme the stored name stays: the window needs one.
        v.themeFile = themes_->currentIndex() >= 0 ? themeFiles_.value(themes_->currentIndex()) : storedTheme_;
        v.startMode = mode_->currentIndex();
        v.startFolder = folder_->text();
    }

private:
    // Acts at once, whatever button closes the dialog.
    void clearHistory() {
        // Cancelling the question leaves the history as it is.
        if (!Confirm(this, message::kClearHistory)) return;
        // A false result is reported as a failed save, with the reason that the configuration
        // gives in saveError().
        if (!context_.config.ClearOpenHistory())
            ShowRefusal(this, QStringLiteral("設定ファイルを保存できませんでした。\r\n") + context_.config.saveError());
    }

    QStringList themeFiles_, themeNames_;
    // The theme name as last loaded, whether or not it is among the listed themes.
    QString storedTheme_;
    QComboBox *themes_ = nullptr;
    QComboBox *mode_ = nullptr;
    QLineEdit *folder_ = nullptr;
};

// The text of a list row doubles as its stored value: load() and store() compare and write the
// names from kFileTypes as they are shown. Renaming a type there would therefore lose its tick in
// settings stored under the old name.
class FileTypePage : public SettingPage {
public:
    explicit FileTypePage(const PageContext &c) : SettingPage(QStringLiteral("ファイルの関連付け"), c) {
        QGroupBox *types = group(QStringLiteral("クイルミアビュアーで開くファイルの種類"));
        list_ = new QListWidget(types);
        list_->setObjectName(QStringLiteral("lstFileTypes"));
        for (const FileType &type : kFileTypes) {
            // Passing the list as parent appends the row and lets the list own it.
            auto *item = new QListWidgetItem(QString::fromUtf16(type.name), list_);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // A row shows a check box only once it has a check state, so one is set even though
            // load() will replace it.
            item->setCheckState(Qt::Unchecked);
        }
        types->layout()->addWidget(list_);
        auto *buttons = new QHBoxLayout;
        auto *all = new QPushButton(QStringLiteral("全て選択"), types);
        all->setObjectName(QStringLiteral("btnSelectAll"));
        auto *none = new QPushButton(QStringLiteral("全て解除"), types);
        none->setObjectName(QStringLiteral("btnSelectNone"));
        buttons->addWidget(all);
        buttons->addWidget(none);
        buttons->addStretch();
        static_cast<QBoxLayout *>(types->layout())->addLayout(buttons);
        // No parent is given, so check() makes the page the parent. The two boxes stand below the
        // group and are added to the page's column further down.
        sendTo_ = check("cbxSendTo", QStringLiteral("「送る」メニューにクイルミアビュアーを追加する"));
        reference_ = check("cbxReference",
                           QStringLiteral("フォルダのメニューに「Quillmere Viewer サムネイルモード」を追加する"));
        column().addWidget(sendTo_);
        column().addWidget(reference_);
        connect(all, &QPushButton::clicked, this, [this] { tickAll(Qt::Checked); });
        connect(none, &QPushButton::clicked, this, [this] { tickAll(Qt::Unchecked); });
    }

    void load(const SettingValues &v) override {
        for (int i = 0; i < list_->count(); ++i)
            list_->item(i)->setCheckState(v.fileTypes.contains(list_->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
        sendTo_->setChecked(v.sendTo);
        reference_->setChecked(v.reference);
    }
    void store(SettingValues &v) const override {
        // Cleared first because the rows are appended; without it each call would add the ticked
        // names again. Names that match no row are not carried over.
        v.fileTypes.clear();
        for (int i = 0; i < list_->count(); ++i)
            if (list_->item(i)->checkState() == Qt::Checked) v.fileTypes.append(list_->item(i)->text());
        v.sendTo = sendTo_->isChecked();
        v.reference = reference_->isChecked();
    }

private:
    // Changes the ticks only. The settings follow when store() is called.
    void tickAll(Qt::CheckState state) {
        for (int i = 0; i < list_->count(); ++i) list_->item(i)->setCheckState(state);
    }
    QListWidget *list_ = nullptr;
    QCheckBox *sendTo_ = nullptr;
    QCheckBox *reference_ = nullptr;
};

// The controls built by check() and ColourButton have to be placed by hand, while radios() and
// group() place what they make.
class ImageShowPage : public SettingPage {
public:
    explicit ImageShowPage(const PageContext &c) : SettingPage(QStringLiteral("イメージの表示"), c) {
        QGroupBox *show = group(QStringLiteral("表示"));
        fit_ = check("cbxFitWindow", QStringLiteral("ウインドウサイズに合わせて表示する"), show);
        center_ = check("cbxImageDrawCenter", QStringLiteral("イメージを中央に表示する"), show);
        // The button keeps a reference to the context for its click handler, so the context passed
        // to this page must outlive it.
        back_ = new ColourButton("btnImageBackColor", QStringLiteral("背景色"), c, show);
        show->layout()->addWidget(fit_);
        show->layout()->addWidget(center_);
        show->layout()->addWidget(back_);
        // Id 0 keeps the top left corner fixed and id 1 centres on the desktop; load() and store()
        // map desktopCenter to these ids.
        place_ =
            radios(group(QStringLiteral("ウインドウの位置")),
                   {QStringLiteral("表示位置の左上を常に固定する"), QStringLiteral("デスクトップの中央に表示する")},
                   "rdoImagePosition");
        QGroupBox *barsBox = group(QStringLiteral("バーの表示"));
        bars_ = new BarBoxes(QStringLiteral("cbxImage"), QStringLiteral("タイトルエリアを表示する"), barsBox);
        // The box is shown but can't be changed by the user. It still takes part in load() and
        // value(), so the loaded titleArea goes back into the settings unchanged.
        bars_->titleArea()->setEnabled(false);
        barsBox->layout()->addWidget(bars_);
        column().addStretch();
    }

    void load(const SettingValues &v) override {
        fit_->setChecked(v.fitWindow);
        center_->setChecked(v.imageDrawCenter);
        back_->setColour(v.imageBackColor);
        place_->button(v.desktopCenter ? 1 : 0)->setChecked(true);
        bars_->load(v.imageBars);
    }
    void store(SettingValues &v) const override {
        v.fitWindow = fit_->isChecked();
        v.imageDrawCenter = center_->isChecked();
        v.imageBackColor = back_->colour();
        // radios() ticks the first button at the start, so one id is always checked and anything
        // but 1 means the fixed corner.
        v.desktopCenter = place_->checkedId() == 1;
        v.imageBars = bars_->value();
    }

private:
    QCheckBox *fit_ = nullptr;
    QCheckBox *center_ = nullptr;
    ColourButton *back_ = nullptr;
    QButtonGroup *place_ = nullptr;
    BarBoxes *bars_ = nullptr;
};

}  // namespace

// As with the other factories, the class stays private to this source file and callers see only
// SettingPage.
SettingPage *MakeBasicPage(const PageContext &context) {
    return new BasicPage(context);
}
SettingPage *MakeFileTypePage(const PageContext &context) {
    return new FileTypePage(context);
}
SettingPage *MakeImageShowPage(const PageContext &context) {
    return new ImageShowPage(context);
}

}  // namespace qm::settingsdialog
