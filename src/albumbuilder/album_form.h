#pragma once
// The window "Quillmere Album - アルバムの作成" (mode=formopen): everything
// the command line gave, to check and change before "作成" makes the album
// with the progress window. The window stays open when the album was not
// made, so nothing typed is lost.

#include "build_request.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QSpinBox;

namespace qm {

class AlbumProgressWindow;
class FileField;
class PictureList;

class AlbumForm : public QDialog {
    Q_OBJECT
public:
    // `whenMade` runs once the album is written (opening it, its folder).
    AlbumForm(const BuilderParameters &parameters, std::function<void(const QString &album)> whenMade,
              QWidget *parent = nullptr);

    // What "作成" would make now.
    BuildRequest request() const;
    QStringList pictures() const;

    PictureList *pictureList() const { return pictures_; }
    QPushButton *createButton() const { return create_; }
    AlbumProgressWindow *progressWindow() const { return progress_; }

    // The form's controls, by their captions' meaning, for tests.
    QLineEdit *albumFileEdit() const { return albumFile_; }
    QLineEdit *nameEdit() const { return name_; }
    QLineEdit *authorEdit() const { return author_; }
    QComboBox *layoutBox() const { return layout_; }
    QSpinBox *perPageBox() const { return perPage_; }
    QComboBox *effectBox() const { return effect_; }
    QCheckBox *sourceSizeBox() const { return sourceSize_; }
    FileField *coverField() const { return cover_; }
    QLineEdit *coverTextEdit() const { return coverText_; }
    FileField *backgroundField() const { return background_; }
    QComboBox *backgroundModeBox() const { return backgroundMode_; }
    FileField *musicField() const { return music_; }
    QLineEdit *musicTitleEdit() const { return musicTitle_; }
    QSlider *volumeSlider() const { return volume_; }
    QPlainTextEdit *textsEdit() const { return texts_; }
    QPlainTextEdit *descriptionEdit() const { return description_; }

signals:
    // The progress window closed; `made` tells whether the album was written.
    void attempted(bool made);

private:
    QWidget *makeAlbumGroup();
    QWidget *makePageGroup();
    QWidget *makeCoverGroup();
    QWidget *makeBackgroundGroup();
    QWidget *makeMusicGroup();
    void fillFrom(const BuilderParameters &parameters);
    void chooseAlbumFile();
    void create();
    void warn(const QString &text);

    BuilderParameters parameters_;
    std::function<void(const QString &)> whenMade_;
    QLineEdit *albumFile_;
    QLineEdit *name_;
    QPlainTextEdit *description_;
    QLineEdit *author_;
    QComboBox *layout_;
    QSpinBox *perPage_;
    QComboBox *effect_;
    QCheckBox *sourceSize_;
    FileField *cover_;
    QLineEdit *coverText_;
    FileField *background_;
    QComboBox *backgroundMode_;
    FileField *music_;
    QLineEdit *musicTitle_;
    QSlider *volume_;
    PictureList *pictures_;
    QPlainTextEdit *texts_;
    QPushButton *create_;
    QPushButton *cancel_;
    AlbumProgressWindow *progress_ = nullptr;
    bool made_ = false;
};

}  // namespace qm
