#pragma once
// The explorer's six program buttons ("exec_soft_1" … "exec_soft_6"): what
// each shows and how its program starts with the selected files.

#include "settings/config_groups.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qm::explorer {

inline constexpr char kUnregisteredCaption[] = "未登録";

struct ProgramButton {
    QString caption;  // the name, or "未登録"
    QString program;  // empty when the slot has no path
    bool enabled = false;
};

ProgramButton ProgramButtonFor(const ExecSoftSettings &slot);

// The arguments: each selected entry's full path (current folder + "/" +
// name) as one argument, in the list's order. The "short" setting is kept in
// the settings but has no meaning on Linux.
QStringList ProgramArguments(const QString &currentFolder, const QStringList &selectedNames);

}  // namespace qm::explorer
