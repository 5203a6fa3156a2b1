/*
 * Rewrites the default-program lines of a mimeapps.list text, and works out which desktop entry
 * opens a MIME type by reading the desktop's own files. The edit goes from text to text: it splits
 * the list into lines, changes, removes or inserts those of the types asked for and joins them
 * again. The lookup has three stages, each reached only when the one before found nothing: the
 * mimeapps.list files, then defaults.list and mimeinfo.cache, then a scan of the entries
 * themselves. Only the first stage checks that the program can run. Nothing is cached, so each
 * lookup reads the files again.
 */
#include "platform/mime_apps.h"

#include "base/name_order.h"
#include "base/regular_file.h"
#include "platform/desktop_entry_text.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace qm::platform {
namespace {

constexpr qint64 kMaxListBytes = 4 * 1024 * 1024;  // mimeinfo.cache of a full desktop is well below
const QByteArray kDefaultsGroup = QByteArrayLiteral("[Default Applications]");

// A failed read gives an empty text, so to the callers an unreadable file is the same as one
// without a matching line.
QByteArray readSmallFile(const QString &path) {
    QByteArray bytes;
    if (!ReadRegularFile(path, bytes, nullptr, kMaxListBytes)) return {};
    return bytes;
}

// The programs of a "type=a.desktop;b.desktop;" value.
QList<QByteArray> programsOf(const QByteArray &value) {
    QList<QByteArray> programs;
    // Blanks around a name and empty parts are dropped: "a.desktop; b.desktop;;" gives two
    // programs.
    for (const QByteArray &part : value.split(';'))
        if (!part.trimmed().isEmpty()) programs.append(part.trimmed());
    return programs;
}

// Each program is closed with ";", the last one too: "image/png=a.desktop;b.desktop;".
QByteArray defaultLine(const QByteArray &type, const QList<QByteArray> &programs) {
    QByteArray line = type + '=';
    for (const QByteArray &program : programs) line += program + ';';
    return line;
}

}  // namespace

QByteArray EditDefaultApplications(const QByteArray &list, const QString &entry, const QStringList &first,
                                   const QStringList &removed) {
    QList<QByteArray> lines = list.split('\n');
    // A text that ends in a line break splits into one empty element too many. Left in, it would
    // become an extra blank line when the text is joined and closed with a break below. An empty
    // list ends up with no lines at all.
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();  // the final line break
    const QByteArray program = entry.toUtf8();
    QStringList missing = first;  // types still without a line of their own
    qsizetype groupEnd = -1;      // after the last line of [Default Applications] that is not blank
    bool inDefaults = false, changed = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray trimmed = lines[i].trimmed();
        if (trimmed.startsWith('[')) {
            inDefaults = trimmed == kDefaultsGroup;
            if (inDefaults) groupEnd = i + 1;
            continue;
        }
        if (!inDefaults) continue;
        if (!trimmed.isEmpty()) groupEnd = i + 1;
        const qsizetype equals = trimmed.indexOf('=');
        // Skips blank lines, lines without "=" and lines with nothing before it; they stay as they
        // are.
        if (equals <= 0) continue;
        const QString type = QString::fromUtf8(trimmed.left(equals).trimmed());
        const bool toFront = first.contains(type), toRemove = removed.contains(type);
        if (!toFront && !toRemove) continue;
        // The type has a line, so none is added for it later, even if this one turns out to need
        // no change.
        missing.removeAll(type);
        QList<QByteArray> programs = programsOf(trimmed.mid(equals + 1));
        // Already in front: the line keeps its exact bytes and does not count as a change.
        if (toFront && !programs.isEmpty() && programs.first() == program) continue;
        if (toRemove && !programs.contains(program)) continue;
        // Taking the program out first makes this a move, not a second mention:
        // "a.desktop;b.desktop;" with b.desktop to the front becomes "b.desktop;a.desktop;".
        programs.removeAll(program);
        if (toFront) programs.prepend(program);
        changed = true;
        if (programs.isEmpty()) {
            lines.removeAt(i);
            // The lines behind move up by one, so the group's end moves with them, and stepping i
            // back lets the loop see the line that has just taken this place.
            if (groupEnd > i) --groupEnd;
            --i;
        } else {
            lines[i] = defaultLine(type.toUtf8(), programs);
        }
    }
    if (!missing.isEmpty()) {
        changed = true;
        QList<QByteArray> added;
        for (const QString &type : missing) added.append(defaultLine(type.toUtf8(), {program}));
        // Without the group, its header goes at the end of the text, set off by a blank line, and
        // the new lines follow directly below it.
        if (groupEnd < 0) {
            if (!lines.isEmpty() && !lines.back().trimmed().isEmpty()) lines.append(QByteArray());
            lines.append(kDefaultsGroup);
            groupEnd = lines.size();
        }
        // Inserting at the group's last used line keeps the blank lines before the next group
        // behind the new ones: with the header at 0, a type at 1 and a blank at 2, groupEnd is 2.
        // Adding i keeps the order of `first`.
        for (qsizetype i = 0; i < added.size(); ++i) lines.insert(groupEnd + i, added[i]);
    }
    // Joining would add a final line break to a text that had none, so an unchanged list is handed
    // back as it came.
    if (!changed) return list;
    QByteArray out = lines.join('\n');
    if (!lines.isEmpty()) out += '\n';
    return out;
}

namespace {

// The script's reading of a list: the first program of the type's line in
// [Default Applications], a group header counting only at the start of a line.
QByteArray firstDefaultIn(const QByteArray &list, const QByteArray &type) {
    // Nothing is trimmed here, unlike in the edit above, so an indented line does not match. The
    // first matching line decides: "image/png=;" gives an empty answer, which the caller takes as
    // no default in this list.
    bool inDefaults = false;
    for (const QByteArray &line : list.split('\n')) {
        if (line.startsWith(kDefaultsGroup))
            inDefaults = true;
        else if (line.startsWith('['))
            inDefaults = false;
        else if (inDefaults && line.startsWith(type + '='))
            return line.mid(type.size() + 1).split(';').first();
    }
    return {};
}

// A bare name is looked up in PATH; a name with a slash must itself be an executable file.
bool isExecutable(const QString &program) {
    if (program.isEmpty()) return false;
    if (!program.contains(QLatin1Char('/'))) return !QStandardPaths::findExecutable(program).isEmpty();
    const QFileInfo info(program);
    return info.isFile() && info.isExecutable();
}

// The first Exec value of an entry, as stored.
QString execOf(const QString &file) {
    for (const QByteArray &line : readSmallFile(file).split('\n')) {
        if (!line.startsWith("Exec")) continue;
        const qsizetype equals = line.indexOf('=');
        const QByteArray key = line.left(equals);
        // Accepts the plain key and a localised one such as "Exec[ja]", but not a longer key that
        // merely begins with "Exec". Groups are not looked at.
        if (equals > 0 && (key == "Exec" || (key.startsWith("Exec[") && key.endsWith(']'))))
            return QString::fromUtf8(line.mid(equals + 1));
    }
    return {};
}

// Where the script finds an entry: a "vendor-app.desktop" in applications/vendor/,
// else in applications/ or one folder below it (and the old applnk/ likewise).
// Only the first data folder that has the entry is asked whether its program runs.
bool entryRuns(const QString &entry, const DesktopFolders &f) {
    for (const QString &dir : QStringList{f.dataHome} + f.dataDirs) {
        if (!QFileInfo(dir + QStringLiteral("/applications")).isDir() &&
            !QFileInfo(dir + QStringLiteral("/applnk")).isDir())
            continue;
        QStringList candidates;
        // "kde-okular.desktop" is looked for as "kde/okular.desktop" before the plain name is
        // tried.
        if (entry.contains(QLatin1Char('-'))) {
            const QString vendor = entry.left(entry.lastIndexOf(QLatin1Char('-')));
            const QString app = entry.mid(entry.indexOf(QLatin1Char('-')) + 1);
            candidates << dir + QStringLiteral("/applications/") + vendor + QLatin1Char('/') + app
                       << dir + QStringLiteral("/applnk/") + vendor + QLatin1Char('/') + app;
        }
        for (const char *top : {"applications", "applnk"}) {
            const QString folder = dir + QLatin1Char('/') + QLatin1String(top);
            candidates << folder + QLatin1Char('/') + entry;
            for (const QString &sub : ListFolderNames(folder, QDir::Dirs | QDir::NoDotAndDotDot))
                candidates << folder + QLatin1Char('/') + sub + QLatin1Char('/') + entry;
        }
        for (const QString &file : candidates)
            if (IsRegularFile(file)) return isExecutable(ExecProgram(execOf(file)));
    }
    return false;
}

// The entries below `folder` (and its sub-folders) that name `type` followed by ";".
void entriesNaming(const QString &folder, const QByteArray &needle, QStringList &found) {
    // The whole text is searched, not just one key. The ";" in the needle keeps "image/x" from
    // matching "image/x-foo;". Files of a folder come before those of its sub-folders, at any
    // depth, which settles ties in the caller.
    for (const QString &name : ListFolderNames(folder, QDir::Files))
        if (name.endsWith(QLatin1String(".desktop")) &&
            readSmallFile(folder + QLatin1Char('/') + name).contains(needle))
            found.append(folder + QLatin1Char('/') + name);
    for (const QString &sub : ListFolderNames(folder, QDir::Dirs | QDir::NoDotAndDotDot))
        entriesNaming(folder + QLatin1Char('/') + sub, needle, found);
}

int initialPreference(const QString &file) {
    for (const QByteArray &line : readSmallFile(file).split('\n')) {
        // The 18 below is the length of "InitialPreference=". A value that is not a number counts
        // as 0, like a missing one.
        const qsizetype at = line.indexOf("InitialPreference=");
        if (at >= 0) return line.mid(at + 18).split('=').first().trimmed().toInt();
    }
    return 0;
}

}  // namespace

QString DefaultApplication(const QString &mimeType, const DesktopFolders &f) {
    const QByteArray type = mimeType.toUtf8();
    QStringList listFolders = QStringList{f.configHome} + f.configDirs;
    for (const QString &dir : QStringList{f.dataHome} + f.dataDirs)
        listFolders.append(dir + QStringLiteral("/applications"));
    QStringList prefixes;
    // For the desktop "GNOME" each folder is asked for "gnome-mimeapps.list" and then, through the
    // empty prefix, for "mimeapps.list", before the next folder has its turn.
    for (const QString &desktop : f.currentDesktops) prefixes.append(desktop.toLower() + QLatin1Char('-'));
    prefixes.append(QString());
    for (const QString &folder : listFolders) {
        for (const QString &prefix : prefixes) {
            const QString list = folder + QLatin1Char('/') + prefix + QStringLiteral("mimeapps.list");
            if (!IsRegularFile(list)) continue;
            const QString program = QString::fromUtf8(firstDefaultIn(readSmallFile(list), type));
            // When the first program of a list does not run, the search goes on with the next
            // list, not with the next program of the same line.
            if (!program.isEmpty() && entryRuns(program, f)) return program;
        }
    }
    for (const QString &dir : QStringList{f.dataHome} + f.dataDirs) {
        // The menu prefix's own files come before the plain ones, and in each case defaults.list
        // before the cache. The first program named is the answer.
        for (const QString &prefix : {f.menuPrefix, QString()}) {
            for (const QString &name : {QStringLiteral("defaults.list"), QStringLiteral("mimeinfo.cache")}) {
                for (const QByteArray &line :
                     readSmallFile(dir + QStringLiteral("/applications/") + prefix + name).split('\n')) {
                    if (!line.contains(type + '=')) continue;
                    const QByteArray program = line.mid(line.indexOf('=') + 1).split(';').first();
                    if (!program.isEmpty()) return QString::fromUtf8(program);
                }
            }
        }
    }
    QString best;
    // Starting at -1 lets an entry without a preference (0) win, while one of -1 or lower is not
    // chosen. Only a higher value replaces the best, so on a tie the earlier entry stays, with the
    // user's data folder first.
    int preference = -1;
    for (const QString &dir : QStringList{f.dataHome} + f.dataDirs) {
        QStringList found;
        entriesNaming(dir + QStringLiteral("/applications"), type + ';', found);
        for (const QString &file : found) {
            const int pref = initialPreference(file);
            if (pref > preference) {
                preference = pref;
                best = QFileInfo(file).fileName();
            }
        }
    }
    return best;
}

}  // namespace qm::platform
