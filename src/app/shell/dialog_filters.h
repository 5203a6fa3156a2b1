#pragma once
// The stored file-dialog filter texts ("description |patterns;|…") as the
// name filters of Qt's file dialogs.

#include <QStringList>

namespace qm::shell {

// Each (description, patterns) pair as "description (*.a *.b)"; empty pieces dropped.
QStringList NameFilters(const QString &filterText);

}  // namespace qm::shell
