#pragma once
// Widget tests: answering the modal box that the next call will open.

#include <QApplication>
#include <QLabel>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace qm::test {

// Answers the next modal box with its default button; keeps its text in `text` when given.
inline void acceptNextBox(QString *text = nullptr) {
    QTimer::singleShot(0, [text] {
        QWidget *box = QApplication::activeModalWidget();
        if (!box) return;
        if (text)
            if (auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) *text = label->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
}

// Answers the first modal box that shows up within `ms` milliseconds (for
// boxes that open later from the event loop); keeps its text in `text`.
inline void acceptBoxWhenShown(QString *text, int ms = 3000) {
    auto *poll = new QTimer;
    auto elapsed = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, text, elapsed, ms] {
        *elapsed += 10;
        if (QWidget *box = QApplication::activeModalWidget()) {
            if (auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label")); label && text)
                *text = label->text();
            QTest::keyClick(box, Qt::Key_Return);
        } else if (*elapsed < ms) {
            return;
        }
        poll->stop();
        poll->deleteLater();
    });
    poll->start(10);
}

}  // namespace qm::test
