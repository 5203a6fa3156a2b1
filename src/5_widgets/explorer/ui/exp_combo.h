#pragma once
// The address box TZekExpCombo: the shown folder's path, editable, with the
// file system's folders as completions. Enter goes to the typed folder; a
// path that does not exist is said so and the box shows the folder again.

#include <QComboBox>

#include <functional>

namespace qm::explorer_ui {

class TZekExpCombo : public QComboBox {
    Q_OBJECT
public:
    explicit TZekExpCombo(QWidget *parent = nullptr);

    void setPath(const QString &folder);
    const QString &path() const { return path_; }
    // How a missing path is said (tests answer it).
    std::function<void(const QString &message)> showMissing;

    static QString MissingPathMessage(const QString &path);

signals:
    void pathEntered(const QString &folder);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void go();

    QString path_;
};

}  // namespace qm::explorer_ui
