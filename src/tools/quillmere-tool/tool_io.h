#pragma once
// Shared plumbing of the command-line tool: exit codes, messages, JSON
// output and a small argument reader.

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace qm::tool {

enum ExitCode { kOk = 0, kFailed = 1, kUsage = 2 };

int fail(const QString &message);   // message to stderr, returns kFailed
void note(const QString &message);  // message to stderr, nothing failed
int usage(const QString &message);  // message and a hint to stderr, returns kUsage
void printJson(const QJsonObject &object);
void printText(const QString &text);

// Options ("--name value", "--flag") and positional arguments of one command.
class Args {
public:
    // `valued` names the options that take a value; `flags` those that do not.
    Args(const QStringList &args, const QStringList &valued, const QStringList &flags);

    bool ok() const { return error_.isEmpty(); }
    const QString &error() const { return error_; }
    const QStringList &positional() const { return positional_; }
    bool has(const QString &option) const;
    QString value(const QString &option, const QString &fallback = {}) const;
    QStringList values(const QString &option) const;  // every occurrence, in order
    std::optional<qint64> integer(const QString &option) const;

private:
    QList<std::pair<QString, QString>> options_;
    QStringList positional_;
    QString error_;
};

// Commands of each group; each returns an exit code.
int settingsCommand(const QStringList &args);
int albumCommand(const QStringList &args);
int streamCommand(const QStringList &args);
int themeCommand(const QStringList &args);
int imagingCommand(const QString &command, const QStringList &args);  // load, resize, filter, text
int thumbsCommand(const QStringList &args);
int cacheCommand(const QStringList &args);  // ls, rebuild
int contactSheetCommand(const QStringList &args);

}  // namespace qm::tool
