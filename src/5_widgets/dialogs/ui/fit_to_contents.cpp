#include "dialogs/ui/fit_to_contents.h"

#include <QApplication>
#include <QGridLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QSpacerItem>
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

int TitleBarWidth(const QString &title) {
    // The application's bold font stands in for the title bar's; its buttons take about five character heights.
    QFont font = QApplication::font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(title) + 5 * metrics.height() + 24;
}

void LeaveRoomForTitle(QWidget *dialog) {
    dialog->setMinimumWidth(
        std::min(std::max(dialog->minimumWidth(), TitleBarWidth(dialog->windowTitle())), mostWidth(dialog)));
}

void LeaveRoomForTitle(QMessageBox *box) {
    auto *grid = qobject_cast<QGridLayout *>(box->layout());
    if (!grid) return;
    const int wanted = std::min(TitleBarWidth(box->windowTitle()), mostWidth(box));
    grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

}  // namespace qm::dialogs
