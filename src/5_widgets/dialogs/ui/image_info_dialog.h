#pragma once
// "Quillmere Viewer - 　イメージ情報": facts about a picture or an album.

#include "dialogs/image_facts.h"

#include <QDialog>
#include <QMap>

class QLineEdit;
class QCheckBox;

namespace qm::dialogs {

class TFrmImageInfo : public QDialog {
    Q_OBJECT
public:
    // `facts` describe the picture file as the image view loaded it; an album shows its own facts.
    TFrmImageInfo(const QString &file, const PictureFacts &facts, QWidget *parent = nullptr);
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
