#pragma once
// Which display mode a target opens in, and the mode-change cycle.

#include "base/file_kinds.h"

#include <QString>

namespace qm::shell {

enum TDisplayMode { dmNone, dmImage, dmThumbnail, dmExplorer, dmAlbum, dmAlbumPage };

struct ModeDecision {
    TDisplayMode mode = dmNone;
    bool unsupported = false;  // show "このファイルはサポートされていません。"
};

ModeDecision DecideMode(const QString &target, int albumItem, TDisplayMode current, const SusieExtList &susieExts);

// image → thumbnail → explorer → image; album and album page → thumbnail.
TDisplayMode NextMode(TDisplayMode mode);

inline constexpr const char16_t kUnsupportedFileMessage[] = u"このファイルはサポートされていません。";
inline constexpr const char16_t kMissingFileMessage[] = u"指定されたファイルは存在しません。";

}  // namespace qm::shell
