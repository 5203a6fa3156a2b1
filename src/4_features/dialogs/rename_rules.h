#pragma once
// Renaming or copying the current file under a new name: the path the
// name and extension make, and the file operation itself.

#include <QString>

namespace qm::dialogs {

// The name edit's text and the extension edit's text for a source path.
QString NameForEdit(const QString &source);
QString ExtensionForEdit(const QString &source);

// A name holding a folder makes the whole path; otherwise the name goes
// into the source's folder. The extension follows after a period.
QString NewPathFor(const QString &source, const QString &name, const QString &extension);

// Copies (keeping the source) when `keepSource` or when the target exists
// (it is replaced), else renames. A replaced target is only given up once
// the copy is complete beside it. False with the reason on failure.
bool MoveOrCopy(const QString &source, const QString &target, bool keepSource, QString *error = nullptr);

inline constexpr const char16_t kExistsQuestion[] = u"既に同じ名前のファイルが存在します。\r\n上書きしますか？";
inline constexpr const char16_t kOverwriteFailed[] = u"ファイルの上書きに失敗しました。";
inline constexpr const char16_t kRenameFailed[] = u"指定したファイル名には変更できません。";

}  // namespace qm::dialogs
