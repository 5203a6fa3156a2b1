#pragma once
// The text of a text-file page: at most `maxLines` lines of at most
// `maxChars` + 1 bytes each (a character cut by the limit is dropped
// whole), read in blocks up to a zero byte in each block; UTF-8 when the
// bytes are UTF-8, else Shift_JIS.

#include <QIODevice>
#include <QStringList>

namespace qm::imaging {

QStringList ReadTextPageLines(QIODevice &file, int maxLines, int maxChars);
QString DecodePageText(const QByteArray &bytes);

}  // namespace qm::imaging
