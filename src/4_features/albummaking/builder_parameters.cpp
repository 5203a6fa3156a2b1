/*
 * Sorts an argument list into settings and picture paths, using a table that pairs each name with
 * a function writing its field. The read helpers add a log line for a value they refuse and leave
 * the field alone, so the default or an earlier argument's value stays. A name given twice is
 * applied twice, and the last accepted value wins.
 */
#include "albummaking/builder_parameters.h"

#include <functional>

namespace qm {

namespace {

// "putcnt=4" qualifies; "=4" has no name, and "/home/a=b.jpg" fails at the slash, so it starts the
// pictures.
bool looksLikeParameter(const QString &argument) {
    const qsizetype equals = argument.indexOf(QLatin1Char('='));
    if (equals <= 0) return false;
    for (qsizetype i = 0; i < equals; ++i) {
        const QChar c = argument[i];
        // isLetter alone would also accept letters outside ASCII, such as kana, hence the limit of
        // 0x7F.
        if (c.unicode() > 0x7F || !c.isLetter()) return false;
    }
    return true;
}

QString outOfRange(const QString &name, const QString &value, const QString &allowed) {
    return QStringLiteral("値が範囲外です: %1=%2 (%3)").arg(name, value, allowed);
}

// "true" or "false"; the viewer passes an empty value when its setting is empty.
void readFlag(const QString &name, const QString &value, bool &flag, QStringList &log) {
    if (value == QLatin1String("true"))
        flag = true;
    else if (value == QLatin1String("false") || value.isEmpty())
        flag = false;
    else
        log.append(outOfRange(name, value, QStringLiteral("true / false")));
}

// Both bounds are included. The ok test is needed besides the range: toInt gives 0 for empty,
// non-numeric or overflowing text, and 0 is a valid effectidx.
void readNumber(const QString &name, const QString &value, int lowest, int highest, int &number, QStringList &log) {
    bool ok = false;
    const int read = value.toInt(&ok);
    if (ok && read >= lowest && read <= highest)
        number = read;
    else
        log.append(outOfRange(name, value, QStringLiteral("%1〜%2").arg(lowest).arg(highest)));
}

// The match is exact and case-sensitive, and an empty value is refused here, unlike in readFlag.
void readChoice(const QString &name, const QString &value, const QString &whenTrue, const QString &whenFalse,
                bool &choice, QStringList &log) {
    if (value == whenTrue)
        choice = true;
    else if (value == whenFalse)
        choice = false;
    else
        log.append(outOfRange(name, value, whenTrue + QStringLiteral(" / ") + whenFalse));
}

using Reader = std::function<void(const QString &, const QString &, BuilderParameters &)>;

struct NamedReader {
    const char *name;
    Reader read;
};

const NamedReader kReaders[] = {
    {"mode",
     [](const QString &n, const QString &v, BuilderParameters &p) {
         // readChoice works on a bool, so the current mode is put in first; after a refused value
         // the same mode is written back.
         bool make = p.mode == BuilderMode::MakeAlbum;
         readChoice(n, v, QStringLiteral("mkalbm"), QStringLiteral("formopen"), make, p.log);
         p.mode = make ? BuilderMode::MakeAlbum : BuilderMode::FormOpen;
     }},
    {"albumfilenm", [](const QString &, const QString &v, BuilderParameters &p) { p.albumFileName = v; }},
    {"albumnm", [](const QString &, const QString &v, BuilderParameters &p) { p.albumName = v; }},
    {"putmethod",
     [](const QString &n, const QString &v, BuilderParameters &p) {
         readChoice(n, v, QStringLiteral("thumb"), QStringLiteral("image"), p.thumbLayout, p.log);
     }},
    {"putcnt",
     [](const QString &n, const QString &v, BuilderParameters &p) { readNumber(n, v, 1, 6, p.perPage, p.log); }},
    {"effectidx",
     [](const QString &n, const QString &v, BuilderParameters &p) { readNumber(n, v, 0, 3, p.effectIndex, p.log); }},
    {"streach",
     [](const QString &n, const QString &v, BuilderParameters &p) {
         readChoice(n, v, QStringLiteral("true"), QStringLiteral("false"), p.stretch, p.log);
     }},
    {"coverfilenm", [](const QString &, const QString &v, BuilderParameters &p) { p.coverFileName = v; }},
    {"backfilenm", [](const QString &, const QString &v, BuilderParameters &p) { p.backFileName = v; }},
    {"openalbum", [](const QString &n, const QString &v, BuilderParameters &p) { readFlag(n, v, p.openAlbum, p.log); }},
    {"openfolder",
     [](const QString &n, const QString &v, BuilderParameters &p) { readFlag(n, v, p.openFolder, p.log); }},
};

}  // namespace

BuilderParameters ParseBuilderParameters(const QStringList &arguments) {
    BuilderParameters parameters;
    qsizetype i = 0;
    // The index outlives this loop, so the picture loop goes on at the very argument that ended
    // the parameters.
    for (; i < arguments.size() && looksLikeParameter(arguments[i]); ++i) {
        const QString &argument = arguments[i];
        // Only the first "=" divides, so "albumnm=a=b" gives the name "albumnm" and the value
        // "a=b".
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        const QString name = argument.left(equals);
        const QString value = argument.mid(equals + 1);
        bool known = false;
        for (const NamedReader &reader : kReaders) {
            if (name != QLatin1String(reader.name)) continue;
            reader.read(name, value, parameters);
            known = true;
        }
        // An unknown name is logged whole but doesn't end the parameters; names are compared with
        // case, so "PutCnt=3" lands here.
        if (!known) parameters.log.append(QStringLiteral("不明なパラメータです: %1").arg(argument));
    }
    for (; i < arguments.size(); ++i) parameters.pictures.append(arguments[i]);
    return parameters;
}

}  // namespace qm
