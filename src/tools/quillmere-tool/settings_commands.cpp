// settings decode | encode | get | set

#include "tool_io.h"

#include "base/scramble.h"
#include "settings/xml_manager.h"

#include <cstdio>

namespace qm::tool {
namespace {

// The key is set before reading and stays with the store, so the set command can pass the same
// store on to save() without setting it again.
bool load(TZekXmlManager &store, const QString &file, QString &error) {
    store.SetProtectKey(kSettingsKeyText);
    return store.LoadFromFile(file, &error);
}

// SaveToFile signals failure by an empty result; the reason arrives in error. The return value is
// already an exit status.
int save(const TZekXmlManager &store, const QString &file) {
    QString error;
    if (store.SaveToFile(file, &error).isEmpty()) return fail(QStringLiteral("cannot write %1: %2").arg(file, error));
    return kOk;
}

}  // namespace

// With no arguments value(0) is empty, matches no command and ends in the usage message at the
// bottom. Arguments are counted, not parsed as options, so a VALUE beginning with "--" is stored
// as it stands.
int settingsCommand(const QStringList &args) {
    const QString command = args.value(0);
    const QStringList rest = args.mid(1);
    TZekXmlManager store;
    QString error;

    if (command == QLatin1String("decode")) {
        if (rest.size() != 1) return usage(QStringLiteral("settings decode FILE"));
        if (!load(store, rest[0], error)) return fail(QStringLiteral("cannot read %1: %2").arg(rest[0], error));
        // Written by length and without an added newline, so redirected output holds exactly the
        // bytes of the XML.
        const QByteArray xml = store.toUtf8Xml();
        std::fwrite(xml.constData(), 1, static_cast<size_t>(xml.size()), stdout);
        return kOk;
    }
    if (command == QLatin1String("encode")) {
        if (rest.size() != 2) return usage(QStringLiteral("settings encode XML OUT"));
        // The input is plain XML, so load() does not fit here, but save() still needs the key.
        store.SetProtectKey(kSettingsKeyText);
        if (!store.LoadFromTextFile(rest[0], &error))
            return fail(QStringLiteral("%1 cannot be read as XML: %2").arg(rest[0], error));
        return save(store, rest[1]);
    }
    if (command == QLatin1String("get")) {
        if (rest.size() != 2) return usage(QStringLiteral("settings get FILE PATH"));
        if (!load(store, rest[0], error)) return fail(QStringLiteral("cannot read %1: %2").arg(rest[0], error));
        // Tells a missing element, which fails, from one with an empty value, which prints an
        // empty line and succeeds.
        if (!store.FindNode(rest[1])) return fail(QStringLiteral("no element at %1").arg(rest[1]));
        printText(store.GetValue(rest[1]));
        return kOk;
    }
    if (command == QLatin1String("set")) {
        if (rest.size() != 4) return usage(QStringLiteral("settings set FILE GROUP_PATH LEAF VALUE"));
        if (!load(store, rest[0], error)) return fail(QStringLiteral("cannot read %1: %2").arg(rest[0], error));
        if (!store.FindNode(QStringLiteral("/system_config")))
            return fail(QStringLiteral("%1 has no system_config root").arg(rest[0]));
        // Each failure returns before save(), which writes over the input file, so a refused path
        // leaves that file as it was.
        if (!store.SetValue(rest[1], rest[2], rest[3]))
            return fail(QStringLiteral("cannot store %1 below %2: not an element path").arg(rest[2], rest[1]));
        return save(store, rest[0]);
    }
    return usage(QStringLiteral("unknown settings command \"%1\"").arg(command));
}

}  // namespace qm::tool
