#include "imaging/text_page.h"

#include "base/cp932.h"

namespace qm::imaging {
namespace {

bool isShiftJisLead(uchar c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Well-formed UTF-8: lead bytes followed by the right number of
// continuation bytes, nothing cut at the end.
bool isValidUtf8(const QByteArray &bytes) {
    for (qsizetype i = 0; i < bytes.size();) {
        const auto lead = static_cast<uchar>(bytes[i]);
        const int follow = lead < 0x80             ? 0
                           : (lead & 0xE0) == 0xC0 ? 1
                           : (lead & 0xF0) == 0xE0 ? 2
                           : (lead & 0xF8) == 0xF0 ? 3
                                                   : -1;
        if (follow < 0 || (follow == 1 && lead < 0xC2) || i + follow >= bytes.size()) return false;
        for (int k = 1; k <= follow; ++k)
            if ((static_cast<uchar>(bytes[i + k]) & 0xC0) != 0x80) return false;
        i += 1 + follow;
    }
    return true;
}

// The bytes of a text page decoded as UTF-8 when they are valid UTF-8, else as Shift_JIS.
QString decodeText(const QByteArray &bytes) {
    return isValidUtf8(bytes) ? QString::fromUtf8(bytes) : cp932::decode(bytes);
}

// Drops a character that the column limit cut in two at the end of a line.
void dropCutCharacter(QByteArray &line) {
    if (isValidUtf8(line)) return;
    qsizetype cut = line.size();
    while (cut > 0 && (static_cast<uchar>(line[cut - 1]) & 0xC0) == 0x80) --cut;
    if (cut > 0 && static_cast<uchar>(line[cut - 1]) >= 0xC0 && isValidUtf8(line.left(cut - 1))) {
        line.truncate(cut - 1);
        return;
    }
    qsizetype i = 0, last = 0;  // Shift_JIS: a lead byte whose trail byte fell beyond the limit
    while (i < line.size()) {
        last = i;
        i += isShiftJisLead(static_cast<uchar>(line[i])) ? 2 : 1;
    }
    if (i > line.size()) line.truncate(last);
}

}  // namespace

QString DecodePageText(const QByteArray &bytes) {
    return decodeText(bytes);
}

QStringList ReadTextPageLines(QIODevice &file, int maxLines, int maxChars) {
    // Only as many lines and columns as the page can show are read.
    QList<QByteArray> lines{QByteArray()};
    int column = 0;
    bool cut = false;
    bool done = false;
    while (!done) {
        const QByteArray block = file.read(1024);
        if (block.isEmpty()) break;
        const qsizetype end = block.indexOf('\0');
        for (qsizetype i = 0; i < (end < 0 ? block.size() : end); ++i) {
            const char c = block[i];
            if (c == '\n') {
                if (cut) dropCutCharacter(lines.back());
                if (lines.size() >= maxLines) {
                    done = true;
                    break;
                }
                lines.append(QByteArray());
                column = 0;
                cut = false;
            } else if (c != '\r') {
                if (column <= maxChars)
                    lines.back().append(c);
                else
                    cut = true;
                ++column;
            }
        }
    }
    if (cut) dropCutCharacter(lines.back());
    QStringList text;
    for (const QByteArray &line : lines) text.append(decodeText(line));
    return text;
}

}  // namespace qm::imaging
