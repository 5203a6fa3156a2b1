/*
 * Keeps picture names and entry offsets in two matching forms, the "name=offset" lines to be
 * stored and a hash for lookups. fromLines() builds its index through set(), which updates both,
 * so each name has one line and its number equals the hashed offset.
 */
#include "cachefile/cache_index.h"

namespace qm {

bool SplitIndexLine(const QString &line, QString &name, QString &value) {
    // "a=b.jpg=35" gives name "a=b.jpg" and value "35"; without "=" both outputs stay untouched.
    const qsizetype eq = line.lastIndexOf(QLatin1Char('='));
    if (eq < 0) return false;
    name = line.left(eq);
    value = line.mid(eq + 1);
    return true;
}

QString ValueOfLine(const QStringList &lines, const QString &name) {
    QString lineName, value;
    for (const QString &line : lines)
        if (SplitIndexLine(line, lineName, value) && lineName == name) return value;
    return {};
}

std::optional<CacheIndex> CacheIndex::fromLines(const QStringList &lines, int64_t minOffset, int64_t maxOffset) {
    CacheIndex index;
    index.lines_.reserve(lines.size());
    index.offsets_.reserve(lines.size());
    QString name, value;
    for (const QString &line : lines) {
        if (!SplitIndexLine(line, name, value) || name.isEmpty()) return std::nullopt;
        bool ok = false;
        const int64_t offset = value.toLongLong(&ok);
        // `maxOffset` is the index's own start, so an entry must begin before it.
        if (!ok || offset < minOffset || offset >= maxOffset) return std::nullopt;
        // A name twice is not written by any controller: damage (and replacing
        // lines one by one would cost quadratic time on a hostile index).
        if (index.offsets_.contains(name)) return std::nullopt;
        index.set(name, offset);
    }
    return index;
}

QString CacheIndex::lineOf(const QString &pictureName, int64_t offset) {
    return pictureName + QLatin1Char('=') + QString::number(offset);
}

void CacheIndex::set(const QString &pictureName, int64_t offset) {
    const auto found = offsets_.find(pictureName);
    if (found != offsets_.end()) {
        // Must run before the offset is overwritten, since the old line is rebuilt from it.
        lines_.removeOne(lineOf(pictureName, found.value()));  // a replaced entry: rare
        found.value() = offset;
    } else {
        offsets_.insert(pictureName, offset);
    }
    lines_.append(lineOf(pictureName, offset));
}

int64_t CacheIndex::firstOffset() const {
    QString name, value;
    // With a=35 and b=400, set(a, 900) moves a to the end, so this returns 400.
    return !lines_.isEmpty() && SplitIndexLine(lines_.front(), name, value) ? offsets_.value(name, -1) : -1;
}

}  // namespace qm
