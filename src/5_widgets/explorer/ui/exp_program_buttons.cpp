/*
 * Builds six buttons in two rows of three and starts the program belonging to the one clicked.
 * LoadPrograms sets captions, icons and paths; a click then fetches the arguments from
 * selectedPaths and hands them with the path to startProgram. The owner has to set these two
 * hooks, while showError begins as a message box and can be replaced.
 */
#include "explorer/ui/exp_program_buttons.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QIcon>
#include <QMessageBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm::explorer_ui {

ExpProgramButtons::ExpProgramButtons(QWidget *parent) : QWidget(parent) {
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    auto *group = new QGroupBox(QStringLiteral("起動するソフトウェァの選択"), this);
    outer->addWidget(group);
    auto *grid = new QGridLayout(group);
    const QString digits = QStringLiteral("１２３４５６");
    for (int slot = 1; slot <= 6; ++slot) {
        auto *button = new QToolButton(group);
        button->setObjectName(QStringLiteral("btnSoft%1").arg(slot));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setText(digits.mid(slot - 1, 1));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        button->setIconSize({16, 16});
        connect(button, &QToolButton::clicked, this, [this, slot] { ExecSoftBtnClick(slot); });
        // Slots count from 1 but cells and array places from 0: slot 5 goes to row 1, column 1 and
        // to buttons_[4].
        grid->addWidget(button, (slot - 1) / 3, (slot - 1) % 3);
        buttons_[size_t(slot - 1)] = button;
    }
    showError = [this](const QString &text) {
        QMessageBox::critical(window(), QStringLiteral("Quillmere Viewer"), text);
    };
}

void ExpProgramButtons::LoadPrograms(const std::array<ProgramSlot, 6> &programSlots) {
    for (size_t i = 0; i < programSlots.size(); ++i) {
        QToolButton *button = buttons_[i];
        const bool set = !programSlots[i].path.isEmpty();
        paths_[i] = programSlots[i].path;
        button->setText(set ? programSlots[i].name : QStringLiteral("未登録"));
        button->setIcon(set ? programSlots[i].icon : QIcon());
        button->setEnabled(set);
    }
}

// The paths go as separate arguments: blanks in them need no quoting, and no short form is made.
void ExpProgramButtons::ExecSoftBtnClick(int slot) {
    const QString &program = paths_[size_t(slot - 1)];
    // An empty slot or an unset startProgram makes the click do nothing.
    if (program.isEmpty() || !startProgram) return;
    const QStringList arguments = selectedPaths ? selectedPaths() : QStringList();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool started = startProgram(program, arguments);
    // The cursor is restored before the error is shown, so the message box does not appear under a
    // wait cursor.
    QApplication::restoreOverrideCursor();
    if (!started) showError(QStringLiteral("ｱﾌﾟﾘｹｰｼｮﾝの起動に失敗しました。"));
}

}  // namespace qm::explorer_ui
