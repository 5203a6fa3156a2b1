#pragma once
// The explorer's three pages of facts about the selected entry: the file
// page ("ファイル情報"), the picture page ("イメージ情報") and the Exif page
// ("Exif情報"). Only shows what it is handed; the frame fills it.

#include "explorer/ui/explorer_services.h"

#include <QObject>

class QCheckBox;
class QLabel;
class QTabWidget;
class QWidget;

namespace qm::explorer_ui {

class ExpInfoPages : public QObject {
    Q_OBJECT
public:
    // The three pages are added to `tabs`, in order.
    explicit ExpInfoPages(QTabWidget &tabs);

    // Every text empty, the Exif description saying there is none, the icons cleared.
    void Clear();
    void ShowFacts(const EntryFacts &facts);
    void ShowFileSize(const QString &text);
    void ShowExif(const ExifTexts &exif);
    void ShowPicture(const PictureTexts &texts);

    // The page's labels by their names (lblFileName …), for the window's tests.
    QLabel *label(const char *name) const;

private:
    QWidget *filePage();
    QWidget *picturePage();
    QWidget *exifPage();
    QLabel *addLabel(QWidget *page, const char *name);

    QTabWidget &tabs_;
    QLabel *icon_ = nullptr, *execIcon_ = nullptr, *imgFileIcon_ = nullptr;
    QCheckBox *readOnly_ = nullptr, *hidden_ = nullptr, *archive_ = nullptr;
};

}  // namespace qm::explorer_ui
