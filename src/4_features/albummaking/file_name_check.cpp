/*
 * Refuses a typed file name: a leading period is reported alone, otherwise each forbidden
 * character found is quoted once, however often it occurs. An empty name passes.
 */
#include "albummaking/file_name_check.h"

namespace qm {

FileNameCheck CheckFileName(const QString &name) {
    if (name.startsWith(QLatin1Char('.')))
        return {false, QStringLiteral("ファイル名の先頭にピリオドは入力できません。")};
    static const char forbidden[] = "/\\:*?\"<>|#{}%&~";
    QString found;
    for (const char *c = forbidden; *c; ++c)
        if (name.contains(QLatin1Char(*c))) found += QStringLiteral("「") + QLatin1Char(*c) + QStringLiteral("」");
    if (found.isEmpty()) return {};
    return {false, QStringLiteral("ファイル名に使用できない文字") + found + QStringLiteral("が含まれています。")};
}

}  // namespace qm
