// The settings dialog's list edits as rules without widgets: what each button
// may do to its list, and the message that refuses it.
#pragma once

#include "settingsdialog/setting_values.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qm::settingsdialog {

// The dialog's messages, exactly as the user sees them.
namespace message {
inline const QString kClearHistory = QStringLiteral("履歴をクリアします");
inline const QString kNoProgramName = QStringLiteral("ソフトウェア名称を必ず入力してください。");
inline const QString kNoProgram = QStringLiteral("プログラムが設定されていません。");
inline const QString kTooManyPrograms = QStringLiteral("６個以上は登録できません。");
inline const QString kNoProgramToChange = QStringLiteral("修正するソフトウェアが選択されていません。");
inline const QString kDeleteProgram = QStringLiteral("このソフトウェアの登録を削除します");
inline const QString kNoFileSelected = QStringLiteral("ファイルが選択されていません。");
inline const QString kDeleteAllCacheFiles = QStringLiteral("すべてのキャッシュファイルを削除します。");
inline const QString kOptimiseCache =
    QStringLiteral("キャッシュファイルを更新します。\r\nこの処理には数分かかる場合があります。");
inline const QString kCacheOptimised = QStringLiteral("キャッシュファイルの更新が完了しました。");
inline const QString kFolderListed = QStringLiteral("既に同じフォルダが登録されています。");
inline const QString kNoFolderSelected = QStringLiteral("フォルダが選択されていません。");
QString unreadableMusic(const QString &fileName);
}  // namespace message

// Which field a refusal sends the focus to.
enum class ProgramField { None, Name, Program };

struct Refusal {
    QString message;  // empty: allowed
    ProgramField focus = ProgramField::None;
    explicit operator bool() const { return !message.isEmpty(); }
};

// "追加": a name and a program are needed, and six entries are the most.
Refusal CheckAddProgram(const QList<ProgramEntry> &list, const ProgramEntry &entry);
// "修正": the program box must hold a program.
Refusal CheckChangeProgram(const ProgramEntry &entry);

// "リストへ追加": a folder is listed once.
Refusal CheckAddNoCacheFolder(const QStringList &folders, const QString &folder);

// "上に移動" (-1) and "下に移動" (+1): the entry's new row, or `row` when it cannot move.
int MovedRow(int row, int count, int step);

}  // namespace qm::settingsdialog
