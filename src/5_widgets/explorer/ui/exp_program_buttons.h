#pragma once
// The explorer's tab "ソフトウェアの起動": six buttons, each starting the
// program of its slot with the selected entries' paths, one argument each.

#include <QIcon>
#include <QWidget>

#include <array>
#include <functional>

class QToolButton;

namespace qm::explorer_ui {

struct ProgramSlot {
    QString name;
    QString path;  // empty: "未登録", disabled
    QIcon icon;
};

class ExpProgramButtons : public QWidget {
    Q_OBJECT
public:
    explicit ExpProgramButtons(QWidget *parent = nullptr);

    void LoadPrograms(const std::array<ProgramSlot, 6> &programSlots);
    QToolButton *button(int slot) const { return buttons_[size_t(slot - 1)]; }  // slot 1 … 6
    // The selected entries, and how a program is started; false when it could not be.
    std::function<QStringList()> selectedPaths;
    std::function<bool(const QString &program, const QStringList &arguments)> startProgram;
    std::function<void(const QString &)> showError;

private:
    void ExecSoftBtnClick(int slot);

    std::array<QToolButton *, 6> buttons_{};
    std::array<QString, 6> paths_;
};

}  // namespace qm::explorer_ui
