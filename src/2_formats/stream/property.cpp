/*
 * Translates enumeration members between identifier and ordinal, and builds table rows. The
 * ordinal is the position in members, so that list must keep the order of the enumeration.
 */
#include "stream/property.h"

namespace qm::stream {

int EnumType::ordinalOf(QByteArrayView identifier) const {
    for (size_t i = 0; i < members.size(); ++i)
        if (identifier.compare(QByteArrayView(members[i]), Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

const char *EnumType::identifierOf(int ordinal) const {
    if (ordinal < 0 || static_cast<size_t>(ordinal) >= members.size()) return nullptr;
    return members[static_cast<size_t>(ordinal)];
}

// A subclass calls this before it appends its own rows, which puts Tag ahead of them.
void Component::listProperties(PropertyList &out) {
    Property tag = intProp("Tag", &Tag);
    tag.defaultValue = 0;
    out.push_back(tag);
}

namespace {
// Leaves getInt and setInt null, so intValue must not be called on these rows; their fields are
// reached through the typed pointer accessors instead.
Property plain(const char *name, PropType type, void *field) {
    Property p;
    p.name = name;
    p.type = type;
    p.field = field;
    return p;
}
}  // namespace

Property stringProp(const char *name, QString *field) {
    return plain(name, PropType::String, field);
}
Property doubleProp(const char *name, double *field) {
    return plain(name, PropType::Double, field);
}
Property objectProp(const char *name, Streamable *field) {
    return plain(name, PropType::Object, field);
}
Property linesProp(const char *name, QStringList *field) {
    return plain(name, PropType::StringList, field);
}
Property pictureProp(const char *name, PictureData *field) {
    return plain(name, PropType::Picture, field);
}

}  // namespace qm::stream
