#pragma once
// Folders list in name order, as Linux file managers show them: letter case
// ignored, runs of digits compared by value ("img2" before "img10"), ties
// broken by the exact characters. The raw directory order of Linux file
// systems is a hash order that users see as random.

#include <QDir>
#include <QFileInfoList>
#include <QString>
#include <QStringList>

namespace qm {

// Negative, zero or positive as `a` lists before, with or after `b`; zero only for equal names.
int CompareNames(QStringView a, QStringView b);
inline bool NameLess(QStringView a, QStringView b) {
    return CompareNames(a, b) < 0;
}

// The names of the entries of `folder` that pass `filters`, in name order.
QStringList ListFolderNames(const QString &folder, QDir::Filters filters);
// The same entries with their facts, in name order.
QFileInfoList ListFolderEntries(const QString &folder, QDir::Filters filters);

}  // namespace qm
