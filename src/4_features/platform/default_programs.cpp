/*
 * Finds the programs that can open a MIME type and starts one of them with files. ProgramsFor
 * reads the mimeapps.list files and the desktop entries of the given folders and returns usable
 * programs in order of preference; DefaultProgramFor takes the first. An entry's Exec value goes
 * through three stages whose order matters: unescapeValue when the entry is read, splitExec to cut
 * it into words, and ExecArguments to replace the "%" codes word by word. DesktopProgram keeps the
 * unescaped but unsplit line, so splitting happens again at launch. Nothing is cached: each query
 * reads the files anew.
 */
#include "platform/default_programs.h"

#include "base/regular_file.h"
#include "platform/processes.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QStandardPaths>

namespace qm::platform {
namespace {

constexpr qint64 kMaxListBytes = 1024 * 1024;

// The groups of an ini-style file: group → key → value.
using IniGroups = QHash<QString, QHash<QString, QString>>;

// A file that cannot be read gives no groups, so callers treat it like an empty one. A group that
// appears twice is merged under one name.
IniGroups readIni(const QString &file) {
    IniGroups groups;
    QByteArray bytes;
    if (!ReadRegularFile(file, bytes, nullptr, kMaxListBytes)) return groups;
    QString group;
    for (const QByteArray &raw : bytes.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            group = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Skips lines without "=" and lines with nothing before it.
        if (equals <= 0) continue;
        auto &values = groups[group];
        const QString key = line.left(equals).trimmed();
        if (!values.contains(key)) values.insert(key, line.mid(equals + 1).trimmed());  // the first one counts
    }
    return groups;
}

// Empty parts are dropped, so the usual closing semicolon adds no entry: "a.desktop;b.desktop;"
// gives two ids.
QStringList listOf(const QString &value) {
    return value.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

// The mimeapps.list files, most important first.
QStringList mimeAppsLists(const DesktopFolders &folders) {
    QStringList files;
    // Within one folder the lists of the named desktops come before the general one. For the
    // folder /c and the desktop x the order is /c/x-mimeapps.list, then /c/mimeapps.list.
    const auto add = [&](const QString &folder) {
        for (const QString &desktop : folders.desktopNames())
            files.push_back(folder + QLatin1Char('/') + desktop + QStringLiteral("-mimeapps.list"));
        files.push_back(folder + QStringLiteral("/mimeapps.list"));
    };
    for (const QString &folder : folders.configFolders()) add(folder);
    for (const QString &folder : folders.dataFolders()) add(folder + QStringLiteral("/applications"));
    return files;
}

// A desktop entry's "%" codes, expanded. The Exec line is split into
// words first, so a file name never becomes more than one argument.
std::optional<QStringList> splitExec(const QString &exec) {
    // The words keep their "%" codes; ExecArguments replaces them afterwards.
    QStringList words;
    QString word;
    bool inWord = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            // Inside quotes a backslash makes the next character literal, so \" does not end the
            // quoted part.
            if (c == QLatin1Char('\\') && i + 1 < exec.size()) {
                word += exec[++i];
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                word += c;
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted = true;
            // Set by the quote itself, so "" yields an empty word instead of nothing. Quotes may
            // also open in the middle of a word: a"b c"d becomes the one word ab cd.
            inWord = true;
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    // An unclosed quote makes the whole line unusable, since the word limits are unknown.
    if (quoted) return std::nullopt;
    if (inWord) words.push_back(word);
    return words;
}

// The string escapes of desktop entry values: \s \n \t \r \\.
QString unescapeValue(const QString &value) {
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept.
        if (value[i] != QLatin1Char('\\') || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const QChar next = value[++i];
        out += next == QLatin1Char('s')   ? QChar(' ')
               : next == QLatin1Char('n') ? QChar('\n')
               : next == QLatin1Char('t') ? QChar('\t')
               : next == QLatin1Char('r') ? QChar('\r')
                                          : next;
    }
    return out;
}

// What one desktop entry file yields. The other fields may be partly filled while valid is false,
// so check valid first.
struct EntryFile {
    DesktopProgram program;
    QStringList mimeTypes;
    bool valid = false;
};

EntryFile readEntryFile(const QString &file, const QString &desktopId) {
    EntryFile out;
    const IniGroups groups = readIni(file);
    const auto group = groups.constFind(QStringLiteral("Desktop Entry"));
    if (group == groups.constEnd()) return out;
    const auto &values = *group;
    if (values.value(QStringLiteral("Type")) != QLatin1String("Application")) return out;
    // A hidden entry counts as invalid. As the first file found decides, it also masks an entry of
    // the same id in a later folder.
    if (values.value(QStringLiteral("Hidden")) == QLatin1String("true")) return out;
    out.program.desktopId = desktopId;
    out.program.name = values.value(QStringLiteral("Name[ja]"), values.value(QStringLiteral("Name")));
    out.program.icon = values.value(QStringLiteral("Icon"));
    out.program.exec = unescapeValue(values.value(QStringLiteral("Exec")));
    out.mimeTypes = listOf(values.value(QStringLiteral("MimeType")));
    // An entry without an Exec line ends here too: an empty text splits into no words.
    const auto words = splitExec(out.program.exec);
    if (!words || words->isEmpty()) return out;
    const QString program = words->first();
    out.program.program = QFileInfo(program).isAbsolute() ? program : QStandardPaths::findExecutable(program);
    out.valid = true;
    return out;
}

// The desktop ids of every entry in the folders' "applications", first folder first.
QStringList allDesktopIds(const DesktopFolders &folders) {
    QStringList ids;
    for (const QString &folder : folders.dataFolders()) {
        const QDir dir(folder + QStringLiteral("/applications"));
        const QStringList names = dir.entryList({QStringLiteral("*.desktop")}, QDir::Files, QDir::Name);
        // Each id is listed once, at the place of the first folder that has it.
        for (const QString &name : names)
            if (!ids.contains(name)) ids.push_back(name);
    }
    return ids;
}

// The type and the types it is a kind of, nearest first.
QStringList typeAndParents(const QString &mimeType) {
    QStringList types{mimeType};
    const QMimeDatabase db;
    // The list grows while it is walked, which gives parents before grandparents. The contains
    // check keeps out repeats, and at most 16 types are looked up.
    for (qsizetype i = 0; i < types.size() && i < 16; ++i) {
        const QMimeType type = db.mimeTypeForName(types[i]);
        if (!type.isValid()) continue;
        for (const QString &parent : type.parentMimeTypes())
            if (!types.contains(parent)) types.push_back(parent);
    }
    return types;
}

}  // namespace

std::optional<DesktopProgram> ReadDesktopProgram(const QString &desktopId, const DesktopFolders &folders) {
    // The id becomes part of a path. Without this check an id such as "../x.desktop" would lead
    // out of the applications folder.
    if (desktopId.isEmpty() || desktopId.contains(QLatin1Char('/')) || desktopId.startsWith(QLatin1Char('.')))
        return std::nullopt;
    for (const QString &folder : folders.dataFolders()) {
        const QString applications = folder + QStringLiteral("/applications/");
        // "vendor-app.desktop" may live as "vendor/app.desktop".
        QStringList candidates{applications + desktopId};
        // Only the first dash is turned into a folder: "a-b-c.desktop" is also tried as
        // "a/b-c.desktop".
        const qsizetype dash = desktopId.indexOf(QLatin1Char('-'));
        if (dash > 0)
            candidates.push_back(applications + desktopId.left(dash) + QLatin1Char('/') + desktopId.mid(dash + 1));
        for (const QString &file : candidates) {
            if (!QFileInfo::exists(file)) continue;
            const EntryFile entry = readEntryFile(file, desktopId);
            return entry.valid ? std::optional(entry.program) : std::nullopt;  // the first file found decides
        }
    }
    return std::nullopt;
}

// For each type, nearest first, programs come in this order: recorded defaults, added
// associations, then entries that name the type themselves. A program for the exact type therefore
// precedes one known only for a parent type.
QList<DesktopProgram> ProgramsFor(const QString &mimeType, const DesktopFolders &folders) {
    QList<DesktopProgram> programs;
    QStringList seen;
    QList<IniGroups> lists;
    QStringList removed;
    for (const QString &file : mimeAppsLists(folders)) lists.push_back(readIni(file));
    const auto take = [&](const QString &id) {
        if (seen.contains(id) || removed.contains(id)) return;
        // Marked before the entry is read, so an unusable id is not tried again for a later list
        // or parent type.
        seen.push_back(id);
        if (const auto program = ReadDesktopProgram(id, folders)) programs.push_back(*program);
    };
    for (const QString &type : typeAndParents(mimeType)) {
        // Removals count for one type only, so they are collected afresh from all lists before any
        // id of that type is taken.
        removed.clear();
        for (const IniGroups &list : lists)
            removed += listOf(list.value(QStringLiteral("Removed Associations")).value(type));
        for (const IniGroups &list : lists)
            for (const QString &id : listOf(list.value(QStringLiteral("Default Applications")).value(type))) take(id);
        for (const IniGroups &list : lists)
            for (const QString &id : listOf(list.value(QStringLiteral("Added Associations")).value(type))) take(id);
        for (const QString &id : allDesktopIds(folders)) {
            if (seen.contains(id) || removed.contains(id)) continue;
            for (const QString &folder : folders.dataFolders()) {
                const QString file = folder + QStringLiteral("/applications/") + id;
                if (!QFileInfo::exists(file)) continue;
                const EntryFile entry = readEntryFile(file, id);
                if (entry.valid && entry.mimeTypes.contains(type)) take(id);
                // The first folder holding the id decides, as in ReadDesktopProgram, even when its
                // entry is invalid or does not name the type.
                break;
            }
        }
    }
    return programs;
}

// A recorded default with no usable entry is missing from the list, so the next program takes its
// place.
std::optional<DesktopProgram> DefaultProgramFor(const QString &mimeType, const DesktopFolders &folders) {
    const QList<DesktopProgram> programs = ProgramsFor(mimeType, folders);
    if (programs.isEmpty()) return std::nullopt;
    return programs.first();
}

// The first element of the result is the program itself. An Exec line that cannot be split gives
// an empty list.
QStringList ExecArguments(const DesktopProgram &program, const QStringList &files) {
    const auto words = splitExec(program.exec);
    if (!words || words->isEmpty()) return {};
    QStringList arguments;
    bool tookFiles = false;
    for (const QString &word : *words) {
        if (word == QLatin1String("%f") || word == QLatin1String("%u")) {
            // These codes take a single file; further files are not passed. With no files the word
            // disappears.
            if (!files.isEmpty()) arguments.push_back(files.first());
            tookFiles = true;
        } else if (word == QLatin1String("%F") || word == QLatin1String("%U")) {
            arguments += files;
            tookFiles = true;
        } else if (word == QLatin1String("%i")) {
            if (!program.icon.isEmpty()) arguments += {QStringLiteral("--icon"), program.icon};
        } else {
            // Codes inside a word: %c the name, %% a percent sign, the rest dropped.
            QString out;
            for (qsizetype i = 0; i < word.size(); ++i) {
                // A percent sign at the end of the word has no code after it and stays.
                if (word[i] != QLatin1Char('%') || i + 1 == word.size()) {
                    out += word[i];
                    continue;
                }
                const QChar code = word[++i];
                if (code == QLatin1Char('%'))
                    out += QLatin1Char('%');
                else if (code == QLatin1Char('c'))
                    out += program.name;
            }
            // A word that held only dropped codes disappears, while one written as "" stays as an
            // empty argument.
            if (!out.isEmpty() || word.isEmpty()) arguments.push_back(out);
        }
    }
    // An Exec line without a file code of its own gets the files at the end.
    if (!tookFiles) arguments += files;
    return arguments;
}

bool LaunchDesktopProgram(const DesktopProgram &program, const QStringList &files, QString *error) {
    QStringList arguments = ExecArguments(program, files);
    if (arguments.isEmpty()) {
        if (error) *error = QStringLiteral("%1 has no usable Exec line").arg(program.desktopId);
        return false;
    }
    // Taken from the expanded words, so "%%" in the program's path has already become "%".
    const QString executable = arguments.takeFirst();
    return StartProgram(executable, arguments, {}, error);
}

}  // namespace qm::platform
