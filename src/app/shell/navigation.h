#pragma once
// Paging through a folder's pictures, the recent-folder list and the menu
// captions of the navigation commands.

#include "base/file_kinds.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace qm::shell {

enum class PageMove { First, Previous, Next, Last };

// The picture index after a page move in the image modes: after the last
// comes the first and before the first the last. `count` must be at least 1.
int MovePageIndex(PageMove move, int index, int count);

// The folder's pictures in the order the file system lists them (folders
// whose names end in a picture extension included).
QStringList FolderPictures(const QString &folder, const SusieExtList &susieExts);
// The first of them, if any.
std::optional<QString> FindFirstPicture(const QString &folder, const SusieExtList &susieExts);

// The recent folders with `path` added: a file's folder, or the folder
// itself; a folder already there (letter case ignored) changes nothing;
// at most ten, most recent first.
QStringList AddRecentFolder(const QStringList &recent, const QString &path);
inline constexpr int kRecentFolders = 10;

// "/pictures/ (&1)": the folder with a closing "/", then the accelerator.
QString RecentFolderCaption(const QString &folder, int position);
// "3：name(&3)".
QString ExecSoftCaption(int slot, const QString &name);

inline constexpr const char16_t kLaunchFailedMessage[] = u"ｱﾌﾟﾘｹｰｼｮﾝの起動に失敗しました。";

}  // namespace qm::shell
