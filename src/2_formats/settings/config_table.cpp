/*
 * Reads settings values by key and converts them to the type of the member they fill.
 * KeyReader::read picks a fill overload by member type, and that overload follows the row's
 * KeySpec for parsing and fallback. Each fill assigns its member, so defaults set in the structs
 * do not survive a read.
 */
#include "settings/config_table.h"

#include "base/list_text.h"
#include "settings/config_values.h"
#include "settings/xml_manager.h"

namespace qm::config {

namespace {
const QString kRoot = QStringLiteral("/system_config/");
}  // namespace

QString KeyReader::text(const QString &key) const {
    return store_.GetValue(kRoot + key);
}

int KeyReader::integer(const QString &key, int fallback) const {
    return parseInteger(text(key)).value_or(fallback);
}

// "12px" or an empty text records the key and takes the shipped number instead; 0 is the last
// resort when that is unreadable too.
int KeyReader::requiredInteger(const QString &key) const {
    if (const auto value = parseInteger(text(key))) return *value;
    problems_.append(key);
    return parseInteger(shipped_().GetValue(kRoot + key)).value_or(0);
}

void KeyReader::fill(const QString &key, const KeySpec &spec, QString &out) const {
    out = text(key);
    if (!out.isEmpty()) return;
    // A reported row ignores its substitute text: the shipped value wins.
    if (spec.reported) {
        problems_.append(key);
        out = shipped_().GetValue(kRoot + key);
    } else if (spec.text) {
        out = QString::fromUtf8(spec.text);
    }
}

void KeyReader::fill(const QString &key, const KeySpec &spec, bool &out) const {
    const QString value = text(key);
    if (spec.parse == Parse::TextIs) {
        out = value == QString::fromUtf8(spec.text);
    } else {
        // With fallback 1, an empty text or "yes" gives true and just "false" gives false. With
        // fallback 0, "true" alone gives true.
        out = parseFlag(value) || (spec.fallback != 0 && value != QLatin1String("false"));
    }
}

void KeyReader::fill(const QString &key, const KeySpec &spec, int &out) const {
    out = spec.reported ? requiredInteger(key) : integer(key, spec.fallback);
}

void KeyReader::fill(const QString &key, const KeySpec &spec, QSize &out) const {
    out = spec.parse == Parse::IconSize ? parseIconSize(text(key)) : parseWindowSize(text(key));
}

void KeyReader::fill(const QString &key, const KeySpec &, QStringList &out) const {
    out = parseListText(text(key));
}

}  // namespace qm::config
