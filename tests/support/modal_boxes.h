#pragma once
// Widget tests: answering the modal box that the next call will open.

#include <QApplication>
#include <QLabel>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWidget>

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

}  // namespace qm::test
