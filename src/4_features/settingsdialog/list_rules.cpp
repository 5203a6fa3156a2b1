/*
 * Decides whether an edit to one of the dialog's lists is allowed, without changing the list. The
 * checks return the first refusal that applies, with the field to focus, or an empty Refusal.
 */
#include "settingsdialog/list_rules.h"

namespace qm::settingsdialog {

QString message::unreadableMusic(const QString &fileName) {
    return QStringLiteral("このファイルは正しく読み込みできません。\r\n「") + fileName + QStringLiteral("」");
}

Refusal CheckAddProgram(const QList<ProgramEntry> &list, const ProgramEntry &entry) {
    if (entry.name.trimmed().isEmpty()) return {message::kNoProgramName, ProgramField::Name};
    if (entry.path.trimmed().isEmpty()) return {message::kNoProgram, ProgramField::Program};
    // Tested last, so an incomplete entry is refused for its missing field even when the list is
    // full.
    if (list.size() >= kMaxPrograms) return {message::kTooManyPrograms, ProgramField::None};
    return {};
}

Refusal CheckChangeProgram(const ProgramEntry &entry) {
    if (entry.path.trimmed().isEmpty()) return {message::kNoProgramToChange, ProgramField::Program};
    return {};
}

Refusal CheckAddNoCacheFolder(const QStringList &folders, const QString &folder) {
    if (folders.contains(folder)) return {message::kFolderListed, ProgramField::None};
    return {};
}

int MovedRow(int row, int count, int step) {
    const int to = row + step;
    // With 5 rows, row 2 moves down to 3, row 4 stays at 4, and -1 stays -1.
    return row >= 0 && row < count && to >= 0 && to < count ? to : row;
}

}  // namespace qm::settingsdialog
