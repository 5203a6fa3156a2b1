#pragma once
// The main window sees keys before the focused control: an application-level
// filter hands every key pressed in one of the window's own controls to the
// window first. Keys pressed in dialogs (other windows), in open menus and
// in the menu bar are left alone.

#include <QObject>

#include <functional>

class QKeyEvent;
class QWidget;

namespace qm::app {

class WindowKeyFilter final : public QObject {
public:
    // `handle` answers true when the window took the key.
    WindowKeyFilter(QWidget *window, std::function<bool(QKeyEvent *)> handle);
    ~WindowKeyFilter() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *window_;
    std::function<bool(QKeyEvent *)> handle_;
};

// Whether `widget` takes typed text (an edit box), which keeps its own keys.
bool IsTextInput(const QWidget *widget);

}  // namespace qm::app
