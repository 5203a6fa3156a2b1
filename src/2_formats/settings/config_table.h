#pragma once
// Key tables of the settings groups: one row per key, naming the key, the
// member it fills, how its text is read and what a bad value gives. A
// KeyReader walks a table; what fits no row stays explicit in the reader.

#include <QSize>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <string_view>
#include <variant>

namespace qm {
class TZekXmlManager;
}

namespace qm::config {

enum class Parse {
    Text,        // as stored; `text`, when given, stands in for an empty value
    Flag,        // "true" or "false"; any other text gives `fallback` (0 or 1)
    TextIs,      // true exactly when the stored text is `text`
    Integer,     // decimal; `fallback` when absent or not a number
    WindowSize,  // "W x H px", a height of up to five digits
    IconSize,    // "W x H px", a height of up to four digits
    List,        // list text
};

struct KeySpec {
    const char *key = nullptr;  // below the group
    Parse parse = Parse::Text;
    int fallback = 0;
    const char *text = nullptr;
    // A missing or malformed number, or an empty text, gives the shipped value
    // and the key is recorded as a problem.
    bool reported = false;
};

template <class S>
struct KeyRow {
    KeySpec spec;
    std::variant<QString S::*, bool S::*, int S::*, QSize S::*, QStringList S::*> member;
};

// Row builders; they pair each parse with the member type it fills.
template <class S>
constexpr KeyRow<S> textKey(const char *key, QString S::*member, const char *whenEmpty = nullptr) {
    return {.spec = {.key = key, .parse = Parse::Text, .text = whenEmpty}, .member = member};
}
template <class S>
constexpr KeyRow<S> requiredTextKey(const char *key, QString S::*member) {
    return {.spec = {.key = key, .parse = Parse::Text, .reported = true}, .member = member};
}
template <class S>
constexpr KeyRow<S> flagKey(const char *key, bool S::*member, bool fallback = false) {
    return {.spec = {.key = key, .parse = Parse::Flag, .fallback = fallback ? 1 : 0}, .member = member};
}
template <class S>
constexpr KeyRow<S> textIsKey(const char *key, bool S::*member, const char *textForTrue) {
    return {.spec = {.key = key, .parse = Parse::TextIs, .text = textForTrue}, .member = member};
}
template <class S>
constexpr KeyRow<S> intKey(const char *key, int S::*member, int fallback) {
    return {.spec = {.key = key, .parse = Parse::Integer, .fallback = fallback}, .member = member};
}
template <class S>
constexpr KeyRow<S> requiredIntKey(const char *key, int S::*member) {
    return {.spec = {.key = key, .parse = Parse::Integer, .reported = true}, .member = member};
}
template <class S>
constexpr KeyRow<S> windowSizeKey(const char *key, QSize S::*member) {
    return {.spec = {.key = key, .parse = Parse::WindowSize}, .member = member};
}
template <class S>
constexpr KeyRow<S> iconSizeKey(const char *key, QSize S::*member) {
    return {.spec = {.key = key, .parse = Parse::IconSize}, .member = member};
}
template <class S>
constexpr KeyRow<S> listKey(const char *key, QStringList S::*member) {
    return {.spec = {.key = key, .parse = Parse::List}, .member = member};
}

// No two rows read the same key or fill the same member: a copied row left
// half edited would otherwise lose a value without a sound.
template <class S, std::size_t N>
constexpr bool distinctRows(const KeyRow<S> (&rows)[N]) {
    for (std::size_t i = 0; i < N; ++i)
        for (std::size_t j = i + 1; j < N; ++j)
            if (std::string_view(rows[i].spec.key) == rows[j].spec.key || rows[i].member == rows[j].member)
                return false;
    return true;
}

// Reads keys below "/system_config/" of a settings document. Problems go to
// `problems`; the shipped settings are fetched only when a problem needs them.
class KeyReader {
public:
    using ShippedSettings = const TZekXmlManager &(*)();
    KeyReader(const TZekXmlManager &store, ShippedSettings shipped, QStringList &problems)
        : store_(store), shipped_(shipped), problems_(problems) {}

    QString text(const QString &key) const;
    int integer(const QString &key, int fallback) const;
    int requiredInteger(const QString &key) const;

    // Fills `out` from the rows of `Rows`, each key read as `prefix` + its row key.
    template <const auto &Rows, class S>
    void read(S &out, const QString &prefix) const {
        static_assert(distinctRows(Rows), "a key or member appears in two rows");
        for (const KeyRow<S> &row : Rows) {
            const QString key = prefix + QLatin1String(row.spec.key);
            std::visit([&](auto member) { fill(key, row.spec, out.*member); }, row.member);
        }
    }

private:
    void fill(const QString &key, const KeySpec &spec, QString &out) const;
    void fill(const QString &key, const KeySpec &spec, bool &out) const;
    void fill(const QString &key, const KeySpec &spec, int &out) const;
    void fill(const QString &key, const KeySpec &spec, QSize &out) const;
    void fill(const QString &key, const KeySpec &spec, QStringList &out) const;

    const TZekXmlManager &store_;
    ShippedSettings shipped_;
    QStringList &problems_;
};

}  // namespace qm::config
