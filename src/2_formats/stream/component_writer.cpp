/*
 * Serialises an object by walking its property table and appending a path and a tagged value for
 * each row worth storing. Nested objects are flattened into dotted paths by recursion in
 * writeProperties, which also writes string lists and pictures; writeValue picks the tag for the
 * simple types. Empty texts, zero doubles and values equal to their default are left out, so
 * reading back restores them only into an object that already holds those values.
 */
#include "stream/component_writer.h"

#include "base/cp932.h"
#include "base/scramble.h"
#include "stream/extended_float.h"
#include "stream/identifiers.h"
#include "stream/tags.h"

namespace qm::stream {
namespace {

class Writer {
public:
    explicit Writer(QByteArray &out) : out_(out) {}

    void byte(uint8_t b) { out_.append(static_cast<char>(b)); }
    void raw(QByteArrayView bytes) { out_.append(bytes.data(), bytes.size()); }

    template <class T>
    void little(T value) {
        // Lowest byte first: int16_t 300 goes out as 2C 01. Widening a negative value extends its
        // sign, so its low bytes are still the two's complement form.
        for (size_t i = 0; i < sizeof(T); ++i) byte(static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i)));
    }

    void shortString(QByteArrayView s) {
        // The length is a single byte, hence the limit. An empty s writes just a 0, which reading
        // takes as the end of a set or property list.
        Q_ASSERT(s.size() <= 255);
        byte(static_cast<uint8_t>(s.size()));
        raw(s);
    }

    // The smallest form that holds v is chosen: 127 takes one byte, 128 takes two, 40000 takes
    // four.
    void integer(int64_t v) {
        if (v >= -128 && v <= 127) {
            byte(kTagInt8);
            little(static_cast<int8_t>(v));
        } else if (v >= -32768 && v <= 32767) {
            byte(kTagInt16);
            little(static_cast<int16_t>(v));
        } else {
            byte(kTagInt32);
            little(static_cast<int32_t>(v));
        }
    }

    void identifier(QByteArrayView id) {
        byte(kTagIdent);
        shortString(id);
    }

    // CP932 bytes when the text has them; otherwise the UTF-8 form, which
    // readers accept, so that no character is ever dropped.
    void string(const QString &text) {
        QByteArray bytes;
        if (cp932::tryEncode(text, bytes)) {
            // The limit counts encoded bytes, not characters: 128 double-byte characters make 256
            // bytes and need the long form with its 4-byte length.
            if (bytes.size() <= 255) {
                byte(kTagString);
                shortString(bytes);
                return;
            }
            byte(kTagLongString);
        } else {
            bytes = text.toUtf8();
            byte(kTagUtf8String);
        }
        little(static_cast<int32_t>(bytes.size()));
        raw(bytes);
    }

    QByteArray &out_;
};

void writeValue(Writer &w, const Property &p) {
    const int64_t v = p.getInt ? p.intValue() : 0;
    switch (p.type) {
        case PropType::Integer:
            w.integer(v);
            break;
        case PropType::Boolean:
            w.byte(v ? kTagTrue : kTagFalse);
            break;
        case PropType::Color:
        case PropType::Charset: {
            const char *id = p.type == PropType::Color ? colorIdentifier(static_cast<int32_t>(v))
                                                       : charsetIdentifier(static_cast<int32_t>(v));
            // Values without a name fall back to a number, which reading accepts for both types.
            if (id)
                w.identifier(id);
            else
                w.integer(static_cast<int32_t>(v));
            break;
        }
        case PropType::Enumeration: {
            const char *id = p.enumType->identifierOf(static_cast<int>(v));
            // An ordinal without a name is written as the first member, since reading rejects
            // unknown names.
            w.identifier(id ? id : p.enumType->members.front());
            break;
        }
        case PropType::Set:
            w.byte(kTagSet);
            for (size_t i = 0; i < p.enumType->members.size() && i < 32; ++i)
                if (static_cast<uint64_t>(v) & (1ull << i)) w.shortString(p.enumType->members[i]);
            w.byte(0);
            break;
        case PropType::String:
            w.string(*p.string());
            break;
        case PropType::Double: {
            w.byte(kTagExtended);
            for (uint8_t b : doubleToExtended(*p.number())) w.byte(b);
            break;
        }
        case PropType::Object:
        case PropType::StringList:
        case PropType::Picture:
            break;  // handled by writeProperties
    }
}

// These types share intValue, so their defaults can be compared in one place.
bool isIntegerLike(PropType t) {
    return t == PropType::Integer || t == PropType::Boolean || t == PropType::Color || t == PropType::Charset ||
           t == PropType::Enumeration || t == PropType::Set;
}

void writeProperties(Writer &w, Streamable &object, const QByteArray &prefix) {
    for (const Property &p : object.properties()) {
        if (!p.stored || !p.writable) continue;
        const QByteArray path = prefix + p.name;
        switch (p.type) {
            case PropType::Object:
                // The object leaves no entry of its own; only its rows appear, under a path such
                // as "Font.Style".
                writeProperties(w, *p.object(), path + '.');
                continue;
            case PropType::StringList:
                if (p.lines()->isEmpty()) continue;
                w.shortString(path + ".Strings");
                w.byte(kTagList);
                for (const QString &line : *p.lines()) w.string(line);
                w.byte(kTagEnd);
                continue;
            case PropType::Picture: {
                const QByteArray &bytes = p.picture()->bytes;
                if (bytes.isEmpty()) continue;
                w.shortString(path + ".Data");
                w.byte(kTagBinary);
                // The outer count includes the 4 bytes of the inner one: 100 picture bytes give
                // 104, then 100.
                w.little(static_cast<int32_t>(bytes.size() + 4));
                w.little(static_cast<int32_t>(bytes.size()));
                w.raw(bytes);
                continue;
            }
            case PropType::String:
                if (p.string()->isEmpty()) continue;
                break;
            case PropType::Double:
                if (*p.number() == 0.0) continue;
                break;
            default:
                // A row without a defaultValue is written even when it is 0.
                if (isIntegerLike(p.type) && p.defaultValue && *p.defaultValue == p.intValue()) continue;
                break;
        }
        w.shortString(path);
        writeValue(w, p);
    }
}

}  // namespace

void WriteComponent(QByteArray &out, Streamable &object) {
    Writer w(out);
    w.raw(QByteArrayView(kSignature, 4));
    w.shortString(object.className());
    w.shortString(object.componentName.toLatin1());
    writeProperties(w, object, QByteArray());
    // The first 0 ends the properties, the second the empty list of children.
    w.byte(0);
    w.byte(0);
}

QByteArray WriteComponent(Streamable &object) {
    QByteArray out;
    WriteComponent(out, object);
    return out;
}

QByteArray WriteComponentRecord(Streamable &object, QByteArrayView keyText) {
    QByteArray payload = WriteComponent(object);
    ScrambleMemoryStream(payload, keyText);
    // A payload of 123 bytes is framed as "0000000123".
    return QByteArray::number(payload.size()).rightJustified(10, '0') + payload;
}

}  // namespace qm::stream
