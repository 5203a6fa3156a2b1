#include "dialogs/ui/fit_to_contents.h"

#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace qm::dialogs {
namespace {

int mostWidth(const QWidget *widget) {
    const QScreen *screen = widget->screen();
    return screen ? screen->availableGeometry().width() * 2 / 3 : 1200;
}

}  // namespace

void WidenFieldsToTheirText(QWidget *root) {
    for (QLineEdit *edit : root->findChildren<QLineEdit *>()) {
        // The frame and margins the style puts around the text, as QLineEdit's own size hint counts them.
        QStyleOptionFrame option;
        option.initFrom(edit);
        const QMargins margins = edit->textMargins();
        const int text = edit->fontMetrics().horizontalAdvance(edit->text()) + margins.left() + margins.right() + 8;
        const int wanted =
            edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(text, edit->height()), edit).width();
        edit->setMinimumWidth(std::min(std::max(wanted, edit->minimumSizeHint().width()), mostWidth(edit)));
    }
}

void LeaveRoomForTitle(QWidget *dialog) {
    // The title bar's font is the window manager's; the application's bold font is a close stand-in,
    // and the title bar's buttons take about five character heights.
    QFont font = QApplication::font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int wanted = metrics.horizontalAdvance(dialog->windowTitle()) + 5 * metrics.height() + 24;
    dialog->setMinimumWidth(std::min(std::max(dialog->minimumWidth(), wanted), mostWidth(dialog)));
}

}  // namespace qm::dialogs
