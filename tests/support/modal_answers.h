#pragma once
// Answers the message boxes that open while it lives, in turn: OK (Return)
// or Cancel (Escape) as listed, OK once the list is used up; keeps each
// box's text. For widget tests on the offscreen platform.

#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <deque>

namespace qm::test {

class ModalAnswers {
public:
    explicit ModalAnswers(std::deque<bool> answers = {}) : answers_(std::move(answers)) {
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // A box closed and the next opened may share an address, so each is marked when answered.
            if (!box || box->property("answered").toBool()) return;
            box->setProperty("answered", true);
            texts.append(box->text());
            const bool ok = answers_.empty() || answers_.front();
            if (!answers_.empty()) answers_.pop_front();
            QTest::keyClick(box, ok ? Qt::Key_Return : Qt::Key_Escape);
        });
        poll_.start(5);
    }
    QStringList texts;

private:
    std::deque<bool> answers_;
    QTimer poll_;
};

}  // namespace qm::test
