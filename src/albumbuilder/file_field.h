#pragma once
// A file chosen for the album (cover, background, music): its path in an
// edit, "参照..." to choose it and "クリア" to leave it out.

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace qm {

class FileField : public QWidget {
    Q_OBJECT
public:
    FileField(QString chooserTitle, QString filter, QWidget *parent = nullptr);

    QString path() const;
    void setPath(const QString &path);
    QLineEdit *edit() const { return edit_; }

signals:
    void pathChanged(const QString &path);

private:
    void choose();

    QString title_;
    QString filter_;
    QLineEdit *edit_;
    QPushButton *chooseButton_;
    QPushButton *clearButton_;
};

}  // namespace qm
