#pragma once
// The entry index of a cache file held in memory: the stored lines in their
// order, and a hash over the picture names so a lookup never scans.

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace qm {

class TZekImgCacheItemPosition;

class CacheIndex {
public:
    // Takes the lines of a stored index. Nothing when a line is not
    // "name=offset" with an offset inside [minOffset, maxOffset).
    static std::optional<CacheIndex> fromLines(const QStringList &lines, int64_t minOffset, int64_t maxOffset);

    // -1 when the picture has no entry.
    int64_t offsetOf(const QString &pictureName) const { return offsets_.value(pictureName, -1); }
    // Records the entry; a former line of that name is dropped.
    void set(const QString &pictureName, int64_t offset);

    // Offset of the entry recorded first; -1 when there is none.
    int64_t firstOffset() const;
    qsizetype size() const { return offsets_.size(); }
    bool isEmpty() const { return offsets_.isEmpty(); }
    // Kept as stored, so that writing the index after each batch costs no
    // more than encoding it.
    const QStringList &lines() const { return lines_; }

private:
    static QString lineOf(const QString &pictureName, int64_t offset);

    QStringList lines_;  // in the order the entries were recorded
    QHash<QString, int64_t> offsets_;
};

// A line split at its last "=": picture names may hold "=", offsets never do.
bool SplitIndexLine(const QString &line, QString &name, QString &value);

// The value of the line named `name` in "name=value" lines (split at the
// last "="); empty when there is none.
QString ValueOfLine(const QStringList &lines, const QString &name);

}  // namespace qm
