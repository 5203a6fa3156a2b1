/*
 * Gives the commands their common output and option parsing. Results go to stdout as UTF-8 and
 * messages to stderr, so output can be piped without messages mixed in. fail() and usage() print
 * and return an exit status, which lets a command end with one return statement. Args sorts its
 * list once in the constructor, and the lookups then search the stored pairs; since parsing stops
 * at the first error, ok() has to be checked before the results are used.
 */
#include "tool_io.h"

#include <QJsonDocument>

#include <cstdio>

namespace qm::tool {

int fail(const QString &message) {
    note(message);
    return kFailed;
}

void note(const QString &message) {
    std::fprintf(stderr, "quillmere-tool: %s\n", message.toUtf8().constData());
}

int usage(const QString &message) {
    std::fprintf(stderr, "quillmere-tool: %s\nTry 'quillmere-tool --help'.\n", message.toUtf8().constData());
    return kUsage;
}

void printJson(const QJsonObject &object) {
    const QByteArray text = QJsonDocument(object).toJson(QJsonDocument::Indented);
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
}

void printText(const QString &text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    // Adds a newline only where one is missing, so empty text prints as one empty line.
    if (!bytes.endsWith('\n')) std::fputc('\n', stdout);
}

Args::Args(const QStringList &args, const QStringList &valued, const QStringList &flags) {
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        // Everything after a bare "--" is positional, even if it looks like an option.
        if (a == QLatin1String("--")) {
            positional_ += args.mid(i + 1);
            break;
        }
        // A single dash does not make an option, so a negative number such as -5 stays positional.
        if (!a.startsWith(QLatin1String("--"))) {
            positional_.append(a);
        } else if (valued.contains(a)) {
            if (i + 1 >= args.size()) {
                error_ = QStringLiteral("%1 needs a value").arg(a);
                return;
            }
            // The next argument is taken whatever it looks like: "--key --framed" makes "--framed"
            // the key.
            options_.append({a, args[++i]});
        } else if (flags.contains(a)) {
            options_.append({a, QString()});
        } else {
            error_ = QStringLiteral("unknown option %1").arg(a);
            return;
        }
    }
}

bool Args::has(const QString &option) const {
    for (const auto &[name, value] : options_)
        if (name == option) return true;
    return false;
}

// The last occurrence wins: "--size 80 --size 120" gives 120. values() keeps them all, in order.
QString Args::value(const QString &option, const QString &fallback) const {
    QString result = fallback;
    for (const auto &[name, value] : options_)
        if (name == option) result = value;
    return result;
}

QStringList Args::values(const QString &option) const {
    QStringList result;
    for (const auto &[name, value] : options_)
        if (name == option) result.append(value);
    return result;
}

// Empty both for an absent option and for one that is no number; callers with a default ask has()
// first to tell these apart.
std::optional<qint64> Args::integer(const QString &option) const {
    if (!has(option)) return std::nullopt;
    bool ok = false;
    const qint64 v = value(option).toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

}  // namespace qm::tool
