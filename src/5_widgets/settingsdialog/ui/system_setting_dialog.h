#pragma once
// "クイルミアビュアーの設定": the settings dialog. It reads every value from
// the settings when it opens and writes them back, saving the file, only on
// OK; a few buttons act at once (history clearing, cache file operations).

#include "settingsdialog/ui/setting_page.h"

#include <QDialog>
#include <QList>

class QLabel;
class QProgressBar;
class QStackedWidget;
class QTreeWidget;

namespace qm {
class TQuillmereViewerConfigration;
}

namespace qm::settingsdialog {

class TFrmSystemSetting : public QDialog {
    Q_OBJECT
public:
    // The page tree's node that the album-making page has.
    static constexpr int kMakeAlbumPage = 9;

    TFrmSystemSetting(TQuillmereViewerConfigration &config, SettingEnvironment env,
                      SettingChoosers choosers = DefaultChoosers(), int startPage = 0, QWidget *parent = nullptr);
    ~TFrmSystemSetting() override;

    QTreeWidget *pageTree() const { return tree_; }
    SettingPage *page(int node) const { return pages_.value(node); }
    int currentPage() const;
    void showPage(int node);
    QString statusText(int panel) const;

    // "OK": every key written and the file saved; the dialog stays open (nothing
    // lost) when the file cannot be written. Then the file types and entries go to
    // the desktop; a file there that cannot be written is named.
    void btnOkClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildTree();
    void load();
    void linkSizeLists();

    TQuillmereViewerConfigration &config_;
    SettingEnvironment env_;
    SettingChoosers choosers_;
    PageContext context_;
    QTreeWidget *tree_ = nullptr;
    QStackedWidget *stack_ = nullptr;
    QList<SettingPage *> pages_;
    QLabel *status_[2] = {};
    QProgressBar *progress_ = nullptr;
};

}  // namespace qm::settingsdialog
