#include "app/ui/window_key_filter.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace qm::app {

WindowKeyFilter::WindowKeyFilter(QWidget *window, std::function<bool(QKeyEvent *)> handle)
    : QObject(window), window_(window), handle_(std::move(handle)) {
    QCoreApplication::instance()->installEventFilter(this);
}

WindowKeyFilter::~WindowKeyFilter() {
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

bool WindowKeyFilter::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    const auto *widget = static_cast<QWidget *>(watched);
    // Only keys of the window's own controls; a key that travels up to a parent was refused there already.
    if (widget->window() != window_) return false;
    // An open menu, and the menu bar walked with the keys after Esc closed its menu (a title still
    // marked), keep their keys: the Esc that leaves a menu is not the window's. A key the menu bar
    // refuses (F1) reaches the window through its parent.
    if (QApplication::activePopupWidget()) return false;
    if (const auto *bar = qobject_cast<const QMenuBar *>(widget); bar && bar->activeAction()) return false;
    return handle_(static_cast<QKeyEvent *>(event));
}

bool IsTextInput(const QWidget *widget) {
    if (!widget) return false;
    if (qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QTextEdit *>(widget) ||
        qobject_cast<const QPlainTextEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget))
        return true;
    const auto *combo = qobject_cast<const QComboBox *>(widget);
    return combo && combo->isEditable();
}

}  // namespace qm::app
