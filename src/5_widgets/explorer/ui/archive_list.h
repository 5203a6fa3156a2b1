#pragma once
// The explorer's list of an archive's contents: name, size, packed size,
// date, ratio, method and path in seven columns of 100 pixels. Shift+Up asks
// to leave it; an activated row asks to be extracted and opened.

#include "explorer/ui/explorer_services.h"

#include <QTreeWidget>

namespace qm::explorer_ui {

class ArchiveListView : public QTreeWidget {
    Q_OBJECT
public:
    explicit ArchiveListView(QWidget *parent = nullptr);

    void ShowListing(const QString &archive, const ArchiveListing &listing);
    const QString &archive() const { return archive_; }

signals:
    void goUpRequested();
    void entryActivated(int row);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString archive_;
};

}  // namespace qm::explorer_ui
