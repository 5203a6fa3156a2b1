#pragma once
// The album builder's progress window: makes the album on a worker thread,
// shows "(n/m)", cancels on "キャンセル", and at the end lists the
// parameters not taken and the pictures left out. It closes by itself when
// there is nothing to tell.

#include "build_request.h"

#include <QDialog>

#include <atomic>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QThread;

namespace qm {

class AlbumProgressWindow : public QDialog {
    Q_OBJECT
public:
    // `whenMade` runs once the album is written (opening it, its folder).
    AlbumProgressWindow(BuildRequest request, QStringList pictures, QStringList log,
                        std::function<void(const QString &album)> whenMade, QWidget *parent = nullptr);
    ~AlbumProgressWindow() override;

    void start();
    QString statusText() const;
    QString logText() const;
    QPushButton *button() const { return button_; }

signals:
    void finished(bool made);

private:
    void showProgress(int done, int total);
    void finish(const AlbumBuildResult &result);
    void onButton();
    void note(const QString &line);

    BuildRequest request_;
    QStringList pictures_;
    std::function<void(const QString &)> whenMade_;
    std::atomic<bool> cancelled_{false};
    bool done_ = false;
    QThread *worker_ = nullptr;
    QLabel *status_;
    QProgressBar *bar_;
    QPlainTextEdit *log_;
    QPushButton *button_;
};

}  // namespace qm
