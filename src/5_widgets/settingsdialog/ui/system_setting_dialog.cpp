/*
 * Builds the settings dialog around a table of page makers and moves the values between the
 * settings store and the pages. A page's position in that table is also its tree node number, its
 * index in the page list and its index in the stack, so selecting a tree item is enough to switch
 * pages. Opening reads one set of values and hands it to every page; OK collects the values from
 * the pages, writes and saves them, and only then touches the desktop. If saving fails, the store
 * is put back and the dialog stays open.
 */
#include "settingsdialog/ui/system_setting_dialog.h"

#include "imaging/picture_load.h"
#include "settings/configuration.h"
#include "settingsdialog/desktop_choices.h"
#include "settingsdialog/ui/setting_pages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qm::settingsdialog {

namespace {

// The page tree: each node's parent node (-1 at the top), in page order.
constexpr int kParents[] = {-1, 0, 0, 0, 0, 4, 0, 6, 6, 0, 0, -1, 11, -1, 13, -1, 15};

using PageMaker = SettingPage *(*)(const PageContext &);
// The order has to agree with kParents and with node numbers used elsewhere: kMakeAlbumPage is 9,
// and entry 9 here is MakeMakeAlbumPage.
constexpr PageMaker kPageMakers[] = {
    MakeBasicPage,     MakeFileTypePage,     MakeImageShowPage, MakePluginPage,    MakeAlbumShowPage, MakeCommentPage,
    MakeSlideShowPage, MakeSlideSettingPage, MakeBgmPage,       MakeMakeAlbumPage, MakeProgramsPage,  MakeThumbModePage,
    MakeWallpaperPage, MakeExplorerPage,     MakeArchivePage,   MakeCachePage,     MakeCacheMakePage,
};
// Catches a page added to one table only. It cannot notice two entries in the wrong order.
static_assert(std::size(kParents) == std::size(kPageMakers));

// The wallpaper's own size, for "壁紙のサイズに合わせる".
QSize pictureSizeOf(const SettingEnvironment &env, const QString &path) {
    imaging::LoadRequest request;
    // A small preview is enough, since only the reported original size is used and the decoded
    // picture is dropped. A failed load gives an invalid QSize.
    request.getType = imaging::igtPreview;
    request.box = QSize(64, 64);
    request.pluginExts = &env.susieExts;
    request.pluginDecode = env.susieDecode;
    const imaging::LoadResult loaded = imaging::Load(path, request);
    return loaded.code == 0 ? loaded.original : QSize();
}

// Controls where Up moves within the control, not to the one before.
bool keepsUpKey(const QWidget *widget) {
    // inherits() also accepts subclasses, so the page tree counts as an item view. Without a
    // focused widget the answer is false.
    return widget && (widget->inherits("QAbstractItemView") || widget->inherits("QComboBox") ||
                      widget->inherits("QAbstractSlider") || widget->inherits("QPlainTextEdit") ||
                      widget->inherits("QAbstractSpinBox"));
}

}  // namespace

// context_ refers to the members env_ and choosers_, not to the arguments, so the pages can use it
// as long as the dialog lives. The order in the body matters: pages are made first, because the
// tree needs their titles and the size lists are found among their controls; then come the
// signals, the values and the start page.
TFrmSystemSetting::TFrmSystemSetting(TQuillmereViewerConfigration &config, SettingEnvironment env,
                                     SettingChoosers choosers, int startPage, QWidget *parent)
    : QDialog(parent),
      config_(config),
      env_(std::move(env)),
      choosers_(std::move(choosers)),
      context_{config_, env_, choosers_} {
    setObjectName(QStringLiteral("FrmSystemSetting"));
    setWindowTitle(QStringLiteral("クイルミアビュアーの設定"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *body = new QHBoxLayout;
    body->setContentsMargins(8, 8, 8, 0);
    tree_ = new QTreeWidget(this);
    tree_->setObjectName(QStringLiteral("MenuTreeView"));
    tree_->setHeaderHidden(true);
    tree_->setFixedWidth(190);
    stack_ = new QStackedWidget(this);
    body->addWidget(tree_);
    body->addWidget(stack_, 1);
    layout->addLayout(body, 1);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 0, 8, 0);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btnOk"));
    auto *cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    auto *bar = new QStatusBar(this);
    status_[0] = new QLabel(bar);
    status_[0]->setFixedWidth(190);
    status_[1] = new QLabel(bar);
    status_[1]->setMinimumWidth(50);
    progress_ = new QProgressBar(bar);
    progress_->setVisible(false);
    bar->addWidget(status_[0]);
    bar->addWidget(status_[1], 1);
    bar->addPermanentWidget(progress_);
    bar->setSizeGripEnabled(false);
    layout->addWidget(bar);

    for (const PageMaker make : kPageMakers) {
        SettingPage *page = make(context_);
        pages_.append(page);
        stack_->addWidget(page);
        connect(page, &SettingPage::status, status_[1], &QLabel::setText);
        connect(page, &SettingPage::progress, this, [this](int value, int maximum) {
            progress_->setVisible(maximum > 0);
            // A range of 0 to 0 would make Qt show a busy animation, so the upper end is kept at 1
            // or more even when the bar is hidden.
            progress_->setRange(0, std::max(1, maximum));
            progress_->setValue(value);
        });
    }
    buildTree();
    linkSizeLists();
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item) stack_->setCurrentIndex(item->data(0, Qt::UserRole).toInt());
    });
    connect(ok, &QPushButton::clicked, this, &TFrmSystemSetting::btnOkClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    load();
    // Has to follow the tree's connection above, because selecting the item is what switches the
    // stack. A number without a node leaves the first page showing.
    showPage(startPage);
    setFixedSize(771, 475);
}

// The pages refer to env_ and choosers_ through the context, while QWidget would delete its
// children only after those members are gone. A page deleted here leaves its parent's child list,
// so it is not deleted twice.
TFrmSystemSetting::~TFrmSystemSetting() {
    qDeleteAll(pages_);  // their workers end before the dialog's members go
    pages_.clear();
}

void TFrmSystemSetting::buildTree() {
    QList<QTreeWidgetItem *> nodes;
    for (int i = 0; i < pages_.size(); ++i) {
        // The parent's item must already be in nodes, so a parent has to come before its children
        // in the table. Page 5 has parent 4 and hangs below the album page; page 11 has -1 and
        // stands at the top.
        auto *item = kParents[i] < 0 ? new QTreeWidgetItem(tree_) : new QTreeWidgetItem(nodes[kParents[i]]);
        item->setText(0, pages_[i]->title());
        item->setData(0, Qt::UserRole, i);
        nodes.append(item);
    }
    tree_->expandAll();
}

// The thumbnail sizes and the explorer's icon sizes choose together: the cache keeps one size for both.
void TFrmSystemSetting::linkSizeLists() {
    // Both lists are found by object name, so the pages must exist already and the names must not
    // change. Indexes are copied as they are, so both lists need the same sizes in the same order.
    // activated comes only from the user's choice, not from setCurrentIndex, so the two
    // connections do not call each other endlessly.
    auto *thumb = findChild<QComboBox *>(QStringLiteral("cmbThumbSize"));
    auto *icon = findChild<QComboBox *>(QStringLiteral("cmbIconSize"));
    connect(thumb, &QComboBox::activated, icon, &QComboBox::setCurrentIndex);
    connect(icon, &QComboBox::activated, thumb, &QComboBox::setCurrentIndex);
}

void TFrmSystemSetting::load() {
    QStringList damaged;
    SettingValues values = ReadSettingValues(config_.store(), &damaged);
    if (env_.desktop) values.fileTypes = TickedFileTypes(*env_.desktop);  // what the desktop does, not what was stored
    for (SettingPage *page : pages_) page->load(values);
    // Comes after the pages have loaded, because their status notes go to the same second label
    // and could replace this message.
    if (!damaged.isEmpty()) {
        status_[0]->setText(QStringLiteral("正しくない設定値を初期値で表示しています"));
        status_[0]->setToolTip(damaged.join(QLatin1Char('\n')));
        status_[1]->setText(damaged.join(QStringLiteral(", ")));
    }
}

int TFrmSystemSetting::currentPage() const {
    return stack_->currentIndex();
}

void TFrmSystemSetting::showPage(int node) {
    const QList<QTreeWidgetItem *> items =
        tree_->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive);
    // The tree is searched by the number stored in each item, not by title. Setting the current
    // item also switches the stack, through the connection made in the constructor.
    for (QTreeWidgetItem *item : items)
        if (item->data(0, Qt::UserRole).toInt() == node) tree_->setCurrentItem(item);
}

QString TFrmSystemSetting::statusText(int panel) const {
    return panel >= 0 && panel < 2 ? status_[panel]->text() : QString();
}

void TFrmSystemSetting::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    tree_->expandAll();
    tree_->setFocus();
}

void TFrmSystemSetting::btnOkClick() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The store is read afresh instead of reusing the values from opening, so whatever no page
    // overwrites keeps its present value.
    SettingValues values = ReadSettingValues(config_.store());
    for (const SettingPage *page : pages_) page->store(values);
    // What was there before: a file that cannot be written leaves the settings in memory as they were too.
    const QByteArray before = config_.store().SaveToText();
    WriteSettingValues(config_.store(), values, [this](const QString &path) { return pictureSizeOf(env_, path); });
    const bool saved = config_.Save();
    if (!saved) config_.store().LoadFromText(before);
    // The settings are kept by now: a desktop file that cannot be written is told, and the dialog closes.
    const platform::DesktopResult desktop =
        saved && env_.desktop ? env_.desktop->apply(DesktopChoicesOf(values)) : platform::DesktopResult{};
    // Every exit below comes after this line, so the wait cursor is removed on each path and does
    // not cover the message boxes.
    QApplication::restoreOverrideCursor();
    if (!saved) {
        ShowRefusal(this, QStringLiteral("設定ファイルを保存できませんでした。設定は変更されていません。\r\n") +
                              config_.saveError());
        // Returning without accept() keeps the dialog open with the user's entries still in the
        // controls. The desktop has not been touched, since apply() runs only after a successful
        // save.
        return;
    }
    if (!desktop.ok)
        ShowRefusal(this, QStringLiteral("ファイルの関連付けを登録できませんでした。\r\n") + desktop.failedFile +
                              QStringLiteral("\r\n") + desktop.error);
    accept();
}

// Enter moves to the next control (a button presses), Esc closes as Cancel,
// Up moves to the control before except where it moves within the control.
void TFrmSystemSetting::keyPressEvent(QKeyEvent *event) {
    QWidget *focus = focusWidget();
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // A check box is a button too, but Enter passes over it without changing the tick; a
            // radio button is clicked.
            if (auto *button = qobject_cast<QAbstractButton *>(focus); button && !qobject_cast<QCheckBox *>(focus))
                button->click();
            else if (!qobject_cast<const QPlainTextEdit *>(focus))
                focusNextChild();
            // QDialog must not see Enter, since it would press the default button and could close
            // the dialog in the middle of an entry.
            return;
        case Qt::Key_Up:
            if (focus != tree_ && !keepsUpKey(focus)) {
                focusPreviousChild();
                return;
            }
            break;
        default:
            break;
    }
    // Remaining keys, Esc among them, get QDialog's usual treatment; for Esc that is reject().
    QDialog::keyPressEvent(event);
}

}  // namespace qm::settingsdialog
