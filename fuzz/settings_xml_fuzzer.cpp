// The settings document from arbitrary text: parsed, read by path as the
// configuration reads it, and written back out.

#include "settings/config_values.h"
#include "settings/xml_manager.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

using namespace qm;
using namespace qm::config;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray text(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    TZekXmlManager store;
    QString error;
    if (!store.LoadFromText(text, &error)) return 0;
    // Paths of every shape the configuration asks for, and a few it never does.
    static const char *const paths[] = {
        "/system_config/image_show/position",
        "/system_config/thumb_show/size",
        "/system_config/theme",
        "/system_config/albam_commnet/font_size",
        "/system_config",
        "/system_config//position",
        "/a/b/c/d/e/f/g/h",
        "/",
    };
    for (const char *path : paths) {
        const QString value = store.GetValue(QString::fromLatin1(path));
        parseFlag(value);
        parseInteger(value);
        parseWindowSize(value);
        parseIconSize(value);
    }
    store.SetValue(QStringLiteral("/system_config/fuzz"), QStringLiteral("leaf"), QStringLiteral("値\n&<>"));
    store.DeleteNode(QStringLiteral("/system_config/image_show"));
    const QByteArray saved = store.SaveToText();
    FormatLines(text);
    store.toUtf8Xml();
    TZekXmlManager again;
    again.LoadFromText(saved);
    return 0;
}
