/*
 * Turns the text template into the lines shown over a picture and works out the label's corner.
 * Field values are prepared first, then put in while the template is scanned once, and blank lines
 * are dropped last, so a line whose fields all came out empty vanishes too.
 */
#include "slideshow/slide_text.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <utility>

namespace qm::slideshow {

namespace {

// The later of the two kinds counts, so a name mixing them splits at its last separator; −1 when
// it has neither.
qsizetype lastSeparator(const QString &name) {
    return std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
}

QString musicTitle(const SlideTextFields &f) {
    const QString note = QStringLiteral("♪");
    if (f.albumMusic) return note + f.albumBgmTitle;
    return note + f.trackTitle + QStringLiteral("／") + f.trackArtist;
}

bool blank(const QString &line) {
    for (const QChar c : line)
        if (!c.isSpace()) return false;
    return true;
}

}  // namespace

QString FolderOfName(const QString &name) {
    const qsizetype at = lastSeparator(name);
    return at < 0 ? QString() : name.left(at + 1);
}

QString FileOfName(const QString &name) {
    // Without a separator this is mid(0), the whole name.
    return name.mid(lastSeparator(name) + 1);
}

QString SlideText(const QString &textTemplate, const SlideTextFields &f) {
    // With no picture shown, "[$P]" gives 0 and the folder and file are empty.
    const bool shown = f.index >= 0;
    const std::array<std::pair<QString, QString>, 8> fields{{
        {QStringLiteral("[$P]"), QString::number(shown ? f.index + 1 : 0)},
        {QStringLiteral("[$M]"), QString::number(f.count)},
        {QStringLiteral("[$D]"), shown ? FolderOfName(f.fileName) : QString()},
        {QStringLiteral("[$F]"), shown ? FileOfName(f.fileName) : QString()},
        {QStringLiteral("[$A]"), f.album ? f.albumName : QString()},
        {QStringLiteral("[$AA]"), f.album ? f.albumDescription : QString()},
        {QStringLiteral("[$BF]"), !f.music       ? QString()
                                  : f.albumMusic ? f.albumBgmFileName
                                                 : f.playFileName},
        {QStringLiteral("[$BT]"), f.music ? musicTitle(f) : QString()},
    }};
    QString text;
    for (qsizetype at = 0; at < textTemplate.size();) {
        bool replaced = false;
        // "[$A]" cannot take the start of "[$AA]", because the closing bracket is part of the
        // compared name.
        for (const auto &[name, value] : fields) {
            if (!QStringView(textTemplate).mid(at).startsWith(name)) continue;
            text += value;
            at += name.size();
            replaced = true;
            break;
        }
        if (!replaced) text += textTemplate[at++];
    }
    QString out;
    for (QString line : text.split(QLatin1Char('\n'))) {
        // The split leaves the "\r" of a "\r\n" on the line.
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (!blank(line)) out += line + QLatin1Char('\n');
    }
    // "[$P]/[$M]" with index 2 and count 10 gives "3/10" and a line break.
    return out;
}

std::optional<QPoint> TextLabelPlace(const QString &position, QSize screen, QSize label) {
    // Right-hand labels keep 5 pixels from the edge: screen 1920 and label 300 give 1615.
    const int right = screen.width() - label.width() - 5;
    const int bottom = screen.height() - label.height();
    if (position == QLatin1String("topleft")) return QPoint(0, 0);
    if (position == QLatin1String("bottomleft")) return QPoint(0, bottom);
    if (position == QLatin1String("topright")) return QPoint(right, 0);
    if (position == QLatin1String("bottomright")) return QPoint(right, bottom);
    return std::nullopt;
}

}  // namespace qm::slideshow
