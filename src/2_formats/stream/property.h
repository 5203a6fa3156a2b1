#pragma once
// Property tables: every streamable class lists its published properties in
// declaration order. The component-stream reader, writer and the JSON
// exporter are all driven by these tables.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace qm::stream {

// Identifiers of an enumeration or of the members of a set, in ordinal order.
struct EnumType {
    const char *name;
    std::vector<const char *> members;

    int ordinalOf(QByteArrayView identifier) const;  // case-insensitive; -1 when unknown
    const char *identifierOf(int ordinal) const;     // nullptr when out of range
};

enum class PropType {
    Integer,  // 32-bit signed
    Boolean,
    String,
    Double,
    Color,        // TColor
    Charset,      // TFontCharset
    Enumeration,  // identifier of an EnumType
    Set,          // bit i = member with ordinal i
    Object,       // nested Streamable, written with a "Name." prefix
    StringList,   // defined property "Strings"
    Picture,      // defined property "Data"
};

class Streamable;

// The bytes of a picture as stored ("Data"): a whole JPEG file for a
// TJPEGImage, a whole BMP file for a TBitmap. Kept undecoded: decoding is
// the imaging layer's job and most readers never look at the pixels.
struct PictureData {
    enum class Kind { Jpeg, Bitmap };
    Kind kind = Kind::Jpeg;
    QByteArray bytes;

    bool isEmpty() const { return bytes.isEmpty(); }
    bool operator==(const PictureData &o) const { return kind == o.kind && bytes == o.bytes; }
};

// One row of a property table, bound to one object's field.
struct Property {
    using GetInt = int64_t (*)(const void *field);
    using SetInt = void (*)(void *field, int64_t value);

    const char *name = nullptr;
    PropType type = PropType::Integer;
    void *field = nullptr;  // int32_t/bool/QString/double/Streamable/QStringList/PictureData, by type
    const EnumType *enumType = nullptr;
    std::optional<int64_t> defaultValue;  // declared default: not written when equal
    bool stored = true;                   // false: published but never streamed (TFont.Size)
    bool writable = true;                 // false: no setter; never written, a stored value fails the read
    GetInt getInt = nullptr;              // integer-like types
    SetInt setInt = nullptr;

    int64_t intValue() const { return getInt(field); }
    Streamable *object() const { return static_cast<Streamable *>(field); }
    QString *string() const { return static_cast<QString *>(field); }
    QStringList *lines() const { return static_cast<QStringList *>(field); }
    PictureData *picture() const { return static_cast<PictureData *>(field); }
    bool *boolean() const { return static_cast<bool *>(field); }
    double *number() const { return static_cast<double *>(field); }
};

using PropertyList = std::vector<Property>;

// Base of every streamable class. Subclasses append their properties to the
// list in declaration order, calling the base class first.
class Streamable {
public:
    virtual ~Streamable() = default;
    virtual const char *className() const = 0;
    virtual void listProperties(PropertyList &out) = 0;

    PropertyList properties() {
        PropertyList list;
        listProperties(list);
        return list;
    }

    // The component name of a stream; kept, never used by the program.
    QString componentName;
};

// Components carry the inherited Tag (default 0).
class Component : public Streamable {
public:
    int32_t Tag = 0;
    void listProperties(PropertyList &out) override;
};

// Builders for table rows. They keep the field's own C++ type, so that
// enumerations stay typed in the classes.
template <class T>
Property integerLike(const char *name, PropType type, T *field, const EnumType *enumType = nullptr) {
    Property p;
    p.name = name;
    p.type = type;
    p.field = field;
    p.enumType = enumType;
    p.getInt = [](const void *f) { return static_cast<int64_t>(*static_cast<const T *>(f)); };
    p.setInt = [](void *f, int64_t v) { *static_cast<T *>(f) = static_cast<T>(v); };
    return p;
}

inline Property intProp(const char *name, int32_t *field) {
    return integerLike(name, PropType::Integer, field);
}
inline Property colorProp(const char *name, int32_t *field) {
    return integerLike(name, PropType::Color, field);
}
inline Property charsetProp(const char *name, int32_t *field) {
    return integerLike(name, PropType::Charset, field);
}
inline Property boolProp(const char *name, bool *field) {
    return integerLike(name, PropType::Boolean, field);
}
template <class E>
Property enumProp(const char *name, E *field, const EnumType &type) {
    return integerLike(name, PropType::Enumeration, field, &type);
}
inline Property setProp(const char *name, uint32_t *field, const EnumType &type) {
    return integerLike(name, PropType::Set, field, &type);
}

Property stringProp(const char *name, QString *field);
Property doubleProp(const char *name, double *field);
Property objectProp(const char *name, Streamable *field);
Property linesProp(const char *name, QStringList *field);
Property pictureProp(const char *name, PictureData *field);

}  // namespace qm::stream
