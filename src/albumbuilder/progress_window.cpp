/*
 * Runs one album build on a worker thread while a dialog on the GUI thread shows its progress, its
 * log and a single button. start() creates the worker, whose progress and result come back as
 * calls queued to the dialog's thread, so the widgets and done_ are not touched from the worker.
 * Cancelling goes the other way, through the atomic cancelled_. finish() ends every run, including
 * one with no pictures, and either closes the dialog or leaves it open to be read.
 */
#include "progress_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include <cstdio>

namespace qm {

AlbumProgressWindow::AlbumProgressWindow(BuildRequest request, QStringList pictures, QStringList log,
                                         std::function<void(const QString &album)> whenMade, QWidget *parent)
    : QDialog(parent),
      request_(std::move(request)),
      pictures_(std::move(pictures)),
      whenMade_(std::move(whenMade)),
      status_(new QLabel(this)),
      bar_(new QProgressBar(this)),
      log_(new QPlainTextEdit(this)),
      button_(new QPushButton(QStringLiteral("キャンセル"), this)) {
    setWindowTitle(QStringLiteral("Quillmere Album"));
    log_->setReadOnly(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(button_);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(status_);
    layout->addWidget(bar_);
    layout->addWidget(log_);
    layout->addLayout(buttons);
    resize(460, 240);
    // Lines handed in by the caller count as something to tell: they make the log non-empty, so
    // finish() won't close the dialog by itself after a build.
    for (const QString &line : log) note(line);
    connect(button_, &QPushButton::clicked, this, &AlbumProgressWindow::onButton);
    showProgress(0, static_cast<int>(pictures_.size()));
}

// The worker uses this object's members, so it must have ended before they are destroyed. Setting
// the flag first makes its next progress callback return false, which shortens the wait.
AlbumProgressWindow::~AlbumProgressWindow() {
    cancelled_ = true;
    if (worker_) worker_->wait();
}

void AlbumProgressWindow::start() {
    // No thread is created here: finish() runs directly inside start() with worker_ still null.
    if (pictures_.isEmpty()) {
        AlbumBuildResult none;
        none.error = QStringLiteral("アルバム作成対象のイメージファイルがありません。");
        finish(none);
        return;
    }
    worker_ = QThread::create([this] {
        const AlbumBuildResult result =
            MakeAlbum(pictures_, request_.options, request_.albumPath, [this](int done, int total) {
                // This lambda runs on the worker, so the widget update is posted to the dialog's
                // thread rather than done here.
                QMetaObject::invokeMethod(this, [this, done, total] { showProgress(done, total); });
                return !cancelled_.load();
            });
        // The result is captured by value because the worker's local may be gone when the queued
        // call runs.
        QMetaObject::invokeMethod(this, [this, result] { finish(result); });
    });
    worker_->start();
}

void AlbumProgressWindow::showProgress(int done, int total) {
    // Keeps a late progress call from overwriting the final status.
    if (done_) return;
    status_->setText(QStringLiteral("アルバムを作成しています... (%1/%2)").arg(done).arg(total));
    // A range of 0 to 0 would turn the bar into a busy indicator, so a total of 0 gives the range
    // 0 to 1.
    bar_->setRange(0, std::max(total, 1));
    bar_->setValue(done);
}

void AlbumProgressWindow::finish(const AlbumBuildResult &result) {
    // Posting this call is the worker's last step, so the wait is short.
    if (worker_) worker_->wait();
    done_ = true;
    if (result.cancelled) {
        status_->setText(QStringLiteral("キャンセルしました。"));
        emit finished(false);
        reject();
        return;
    }
    status_->setText(result.ok ? QStringLiteral("アルバムを作成しました。")
                               : QStringLiteral("アルバムを作成できませんでした。"));
    if (!result.ok) note(result.error);
    for (const QString &line : result.warnings) note(line);
    if (!result.leftOut.isEmpty()) {
        note(QStringLiteral("%1 枚のイメージを除外しました。").arg(result.leftOut.size()));
        for (const QString &line : result.leftOut) note(line);
    }
    if (result.ok && whenMade_) whenMade_(request_.albumPath);
    emit finished(result.ok);
    // An empty log means no early lines, error, warnings or left-out pictures, so the dialog
    // closes at once.
    if (log_->toPlainText().isEmpty()) {
        accept();
        return;
    }
    button_->setText(QStringLiteral("閉じる"));
}

// Every line also goes to standard error, for whoever started the builder.
void AlbumProgressWindow::note(const QString &line) {
    log_->appendPlainText(line);
    std::fprintf(stderr, "%s\n", qPrintable(line));
}

void AlbumProgressWindow::onButton() {
    if (done_) {
        accept();
        return;
    }
    // Only asks for the stop; the dialog stays open until the worker's result reaches finish().
    cancelled_ = true;
    button_->setEnabled(false);
}

QString AlbumProgressWindow::statusText() const {
    return status_->text();
}
QString AlbumProgressWindow::logText() const {
    return log_->toPlainText();
}

}  // namespace qm
