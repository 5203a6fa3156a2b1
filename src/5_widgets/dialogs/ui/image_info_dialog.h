#pragma once
// "Quillmere Viewer - 　イメージ情報": facts about a picture or an album.

#include "base/file_kinds.h"

#include <QDialog>
#include <QMap>

class QLineEdit;
class QCheckBox;

namespace qm::dialogs {

class TFrmImageInfo : public QDialog {
    Q_OBJECT
public:
    TFrmImageInfo(const QString &file, const SusieExtList &susieExts, QWidget *parent = nullptr);
    // For tests: a field's text by its label; whether the album page is shown.
    QString field(const QString &label) const;
    bool showsAlbum() const { return album_; }
    bool bgmStored() const;

private:
    QWidget *page(const QString &group, const QStringList &labels);

    QMap<QString, QLineEdit *> fields_;
    QCheckBox *bgm_ = nullptr;
    bool album_ = false;
};

}  // namespace qm::dialogs
