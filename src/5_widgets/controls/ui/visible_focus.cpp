/*
 * Wraps the application's style in a proxy that adds a highlight frame to focused controls in
 * dialogs. Each drawing override hands its element to the underlying style and then paints the
 * frame on top, except for the focus rectangle, which is replaced outright. Windows that are not a
 * QDialog keep the plain look.
 */
#include "controls/ui/visible_focus.h"

#include <QApplication>
#include <QDialog>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>

namespace qm::controls {
namespace {

constexpr int kFrameWidth = 2;

class VisibleFocusStyle : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override {
        // The label's focus rectangle of check boxes and radio buttons, and a focused item's.
        if (element == PE_FrameFocusRect && inDialog(widget)) {
            frame(option->rect, option->palette, painter);
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        // The frame follows the base drawing, which would otherwise paint over it.
        if (element == PE_FrameLineEdit && focused(option, widget)) frame(option->rect, option->palette, painter);
    }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override {
        QProxyStyle::drawControl(element, option, painter, widget);
        // A default button looks the same focused or not: the frame tells them apart.
        if (element == CE_PushButton && focused(option, widget))
            frame(option->rect.adjusted(1, 1, -1, -1), option->palette, painter);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        // Other complex controls, such as scroll bars, also pass through here and get no frame.
        if ((control == CC_ComboBox || control == CC_SpinBox || control == CC_Slider) && focused(option, widget))
            frame(option->rect, option->palette, painter);
    }

private:
    // Looks at the top-level window, so controls nested in group boxes count too. Styles may be
    // called without a widget, which counts as outside a dialog.
    static bool inDialog(const QWidget *widget) { return widget && qobject_cast<const QDialog *>(widget->window()); }
    static bool focused(const QStyleOption *option, const QWidget *widget) {
        return (option->state & State_HasFocus) && inDialog(widget);
    }
    // Saves and restores the painter, as the calling style goes on using it with its own pen and
    // brush.
    static void frame(const QRect &rect, const QPalette &palette, QPainter *painter) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        // The Active colour group keeps the frame in the same colour when the window is inactive.
        painter->setPen(QPen(palette.color(QPalette::Active, QPalette::Highlight), kFrameWidth, Qt::SolidLine,
                             Qt::SquareCap, Qt::MiterJoin));
        painter->setBrush(Qt::NoBrush);
        // A pen is centred on its line, so the rectangle shrinks by half the pen width to keep the
        // frame inside. With width 2, a 100 by 20 area gives a line from (1,1) to (99,19), whose
        // outer edge meets the area's border.
        painter->drawRect(
            QRectF(rect).adjusted(kFrameWidth / 2.0, kFrameWidth / 2.0, -kFrameWidth / 2.0, -kFrameWidth / 2.0));
        painter->restore();
    }
};

}  // namespace

void MarkFocusInDialogs() {
    QApplication::setStyle(new VisibleFocusStyle);  // over the style the application has; it owns it
}

}  // namespace qm::controls
