/*
 * Compares two names in step, taking a pair of digit runs as numbers and other characters by
 * folded case, and sorts folder listings with the result. Both listings ask QDir for unsorted
 * entries and share NameLess, so names and file infos come out in the same order.
 */
#include "base/name_order.h"

#include <algorithm>

namespace qm {
namespace {

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The digit run starting at `at`: its first significant digit and its end.
void digitRun(QStringView s, qsizetype at, qsizetype &significant, qsizetype &end) {
    // A run of zeros alone leaves `significant` equal to `end`, so "0" and "000" both count as
    // zero digits long.
    significant = at;
    while (significant < s.size() && s[significant] == QLatin1Char('0')) ++significant;
    end = significant;
    while (end < s.size() && isDigit(s[end])) ++end;
}

}  // namespace

int CompareNames(QStringView a, QStringView b) {
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            qsizetype sa, ea, sb, eb;
            digitRun(a, i, sa, ea);
            digitRun(b, j, sb, eb);
            // Values are compared as text, so a run too long for an integer type still works:
            // "img2" has one digit against two in "img10" and goes first.
            if (ea - sa != eb - sb) return ea - sa < eb - sb ? -1 : 1;  // more digits, larger value
            for (qsizetype k = 0; k < ea - sa; ++k)
                if (a[sa + k] != b[sb + k]) return a[sa + k] < b[sb + k] ? -1 : 1;
            i = ea;
            j = eb;
            continue;
        }
        const char16_t ca = a[i].toCaseFolded().unicode();
        const char16_t cb = b[j].toCaseFolded().unicode();
        if (ca != cb) return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size() || j < b.size()) return i < a.size() ? 1 : -1;
    // "img007" and "img7" meet here, and '0' below '7' puts "img007" first.
    return a.compare(b);  // equal but for case or leading zeros: the exact characters decide
}

QStringList ListFolderNames(const QString &folder, QDir::Filters filters) {
    QStringList names = QDir(folder).entryList(filters, QDir::Unsorted);
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return NameLess(a, b); });
    return names;
}

QFileInfoList ListFolderEntries(const QString &folder, QDir::Filters filters) {
    QFileInfoList entries = QDir(folder).entryInfoList(filters, QDir::Unsorted);
    std::sort(entries.begin(), entries.end(),
              [](const QFileInfo &a, const QFileInfo &b) { return NameLess(a.fileName(), b.fileName()); });
    return entries;
}

}  // namespace qm
