// theme info | pack | unpack

#include "tool_io.h"

#include "packers/theme_packer.h"
#include "settings/theme_file.h"
#include "stream/json_export.h"

#include <QJsonArray>

namespace qm::tool {

// Every branch checks its exact argument count before touching a file. No arguments, or an unknown
// command, end in the usage message at the bottom.
int themeCommand(const QStringList &args) {
    const QString command = args.value(0);
    const QStringList rest = args.mid(1);
    QString error;
    if (command == QLatin1String("info")) {
        if (rest.size() != 1) return usage(QStringLiteral("theme info FILE"));
        TQuilViewResourceInfo info;
        QJsonArray pictures;
        // The reader fills info and hands over pictures through the callback, which converts each
        // to JSON at once. Printing waits for the status, so a file that breaks off midway yields
        // an error and no partial JSON.
        const stream::ReadStatus status = ReadThemeFile(
            rest[0], info, [&](TQuilViewResourceFile &picture) { pictures.append(stream::toJson(picture)); });
        if (!status) return fail(QStringLiteral("%1: %2").arg(rest[0], status.error));
        printJson({{QStringLiteral("Info"), stream::toJson(info)}, {QStringLiteral("Files"), pictures}});
        return kOk;
    }
    if (command == QLatin1String("pack")) {
        if (rest.size() != 2) return usage(QStringLiteral("theme pack DIR OUT"));
        // The packer returns a bool and leaves its reason in error, which becomes the message and
        // exit status here.
        return packers::PackTheme(rest[0], rest[1], &error) ? kOk : fail(error);
    }
    if (command == QLatin1String("unpack")) {
        if (rest.size() != 2) return usage(QStringLiteral("theme unpack FILE DIR"));
        return packers::UnpackTheme(rest[0], rest[1], &error) ? kOk : fail(error);
    }
    return usage(QStringLiteral("unknown theme command \"%1\"").arg(command));
}

}  // namespace qm::tool
