/*
 * Turns a stream of property paths and tagged values into assignments on an object's fields. For
 * each path, resolve walks the nested property tables to the row it names, and readValue checks
 * the tag against that row's type and stores the value at once, so an error further on does not
 * undo it. Framed records are first cut out and unscrambled in memory, then go through the same
 * loop. Errors raised by fail reach the caller as the ReadStatus that guarded returns.
 */
#include "stream/component_reader.h"

#include "base/cp932.h"
#include "base/scramble.h"
#include "stream/extended_float.h"
#include "stream/identifiers.h"
#include "stream/raw_reader.h"
#include "stream/tags.h"

#include <QList>

#include <cstring>
#include <stdexcept>

namespace qm::stream {

const char *tagName(uint8_t tag) {
    switch (tag) {
        case kTagEnd:
            return "end";
        case kTagList:
            return "list";
        case kTagInt8:
            return "int8";
        case kTagInt16:
            return "int16";
        case kTagInt32:
            return "int32";
        case kTagExtended:
            return "extended";
        case kTagString:
            return "string";
        case kTagIdent:
            return "identifier";
        case kTagFalse:
            return "false";
        case kTagTrue:
            return "true";
        case kTagBinary:
            return "binary";
        case kTagSet:
            return "set";
        case kTagLongString:
            return "long string";
        case kTagNil:
            return "nil";
        case kTagWideString:
            return "wide string";
        case kTagInt64:
            return "int64";
        case kTagUtf8String:
            return "utf8 string";
        default:
            return nullptr;
    }
}

// Blanks are accepted only in front: "       123" gives 123, while "123       " and a field of
// blanks give -1.
int64_t parseCountField(QByteArrayView text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    if (i == text.size()) return -1;
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
        // Tested after each digit, so value never gets near the int64_t limit however long the
        // text is.
        if (value > 2147483647) return -1;
    }
    return value;
}

using namespace detail;

namespace {

bool isIdentifier(const QByteArray &name) {
    if (name.isEmpty()) return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        if (!letter && !(i > 0 && c >= '0' && c <= '9')) return false;
    }
    return true;
}

// Where a property path leads: a table row, or a defined property of a
// string list ("Strings") or a picture ("Data").
struct Target {
    Property property;
    bool definedProperty = false;
};

// With a nested object Font, "Font.Style" finds the Font row in the root's table, moves on to the
// object it points to and returns that object's Style row. Names match without regard to case.
Target resolve(Streamable &root, const QByteArray &path) {
    const QList<QByteArray> segments = path.split('.');
    Streamable *object = &root;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const bool last = i + 1 == segments.size();
        const PropertyList list = object->properties();
        // found points into list, which lives for this pass only; that is why the row is returned
        // as a copy.
        const Property *found = nullptr;
        for (const Property &p : list)
            if (segments[i].compare(p.name, Qt::CaseInsensitive) == 0) found = &p;
        if (!found) fail(QStringLiteral("unknown property \"%1\" in path \"%2\"").arg(segments[i], path));
        if (last) {
            if (found->type == PropType::Object || found->type == PropType::StringList ||
                found->type == PropType::Picture)
                fail(QStringLiteral("\"%1\" is an object, not a value").arg(path));
            return {*found, false};
        }
        if (found->type == PropType::Object) {
            object = found->object();
            continue;
        }
        const char *defined = found->type == PropType::StringList ? "Strings"
                              : found->type == PropType::Picture  ? "Data"
                                                                  : nullptr;
        // Strings and Data have no row of their own here, so they are accepted only as the last
        // segment, right behind their list or picture.
        if (defined && i + 2 == segments.size() && segments[i + 1].compare(defined, Qt::CaseInsensitive) == 0)
            return {*found, true};
        fail(QStringLiteral("\"%1\" in path \"%2\" is not an object").arg(segments[i], path));
    }
    fail(QStringLiteral("empty property path"));
}

void readValue(Reader &r, const Target &target, const QByteArray &path, ReadMode mode) {
    const Property &p = target.property;
    if (!p.writable) fail(QStringLiteral("property \"%1\" cannot be set").arg(path));
    const uint8_t tag = r.byte();
    auto wrongTag = [&]() { fail(QStringLiteral("tag %1 does not fit property \"%2\"").arg(tag).arg(path)); };

    if (target.definedProperty) {
        if (p.type == PropType::StringList) {
            if (tag != kTagList) wrongTag();
            // Lines gather in a local list, so a bad line leaves the object's old list in place.
            QStringList lines;
            for (uint8_t t = r.byte(); t != kTagEnd; t = r.byte()) lines.append(r.stringPayload(t));
            *p.lines() = std::move(lines);
        } else {
            if (tag != kTagBinary) wrongTag();
            // Two counts precede the picture: length covers the 4-byte size field and the data,
            // size the picture alone. A 100-byte picture written by WriteComponent has length 104
            // and size 100; bytes beyond size are skipped so that the next path is read from the
            // right place.
            const int64_t length = r.length32();
            if (length < 4) fail(QStringLiteral("picture data of %1 bytes is too short").arg(length));
            if (length > r.src_.remaining()) fail(QStringLiteral("picture data runs past the end"));
            const int64_t size = r.length32();
            if (size > length - 4) fail(QStringLiteral("picture size %1 exceeds its data").arg(size));
            if (mode == ReadMode::SkipPictures) {
                r.src_.skip(length - 4);
            } else if (mode == ReadMode::PictureHeads && size > kPictureHeadBytes) {
                // For size 100000 and length 100004 this keeps 65536 bytes and skips 34464.
                p.picture()->bytes = r.bytes(kPictureHeadBytes);
                r.src_.skip(length - 4 - kPictureHeadBytes);
            } else {
                p.picture()->bytes = r.bytes(size);
                r.src_.skip(length - 4 - size);
            }
        }
        return;
    }

    switch (p.type) {
        case PropType::Integer:
            p.setInt(p.field, r.integerPayload(tag));
            break;
        case PropType::Boolean:
            if (tag == kTagTrue || tag == kTagFalse) {
                p.setInt(p.field, tag == kTagTrue);
            } else if (tag == kTagIdent) {
                const QByteArray id = r.shortString();
                if (id.compare("True", Qt::CaseInsensitive) == 0)
                    p.setInt(p.field, 1);
                else if (id.compare("False", Qt::CaseInsensitive) == 0)
                    p.setInt(p.field, 0);
                else
                    fail(QStringLiteral("\"%1\" is not a Boolean").arg(id));
            } else {
                wrongTag();
            }
            break;
        case PropType::String:
            *p.string() = r.stringPayload(tag);
            break;
        case PropType::Double:
            // Whole numbers may arrive under an integer tag; those that need more than 53 bits are
            // rounded by the conversion.
            if (tag == kTagExtended) {
                uint8_t raw[10];
                for (uint8_t &b : raw) b = r.byte();
                *p.number() = extendedToDouble(raw);
            } else if (tag == kTagInt64) {
                *p.number() = static_cast<double>(r.little<int64_t>());
            } else {
                *p.number() = static_cast<double>(r.integerPayload(tag));
            }
            break;
        case PropType::Color:
        case PropType::Charset:
            if (tag == kTagIdent) {
                const QByteArray id = r.shortString();
                const auto value = p.type == PropType::Color ? colorFromIdentifier(id) : charsetFromIdentifier(id);
                if (!value) fail(QStringLiteral("unknown identifier \"%1\" for \"%2\"").arg(id, path));
                p.setInt(p.field, *value);
            } else {
                p.setInt(p.field, r.integerPayload(tag));
            }
            break;
        case PropType::Enumeration: {
            if (tag != kTagIdent) wrongTag();
            const QByteArray id = r.shortString();
            const int ordinal = p.enumType->ordinalOf(id);
            // Never store an out-of-range member: the read fails instead.
            if (ordinal < 0) fail(QStringLiteral("\"%1\" is no member of %2").arg(id, p.enumType->name));
            p.setInt(p.field, ordinal);
            break;
        }
        case PropType::Set: {
            if (tag != kTagSet) wrongTag();
            // Names follow until an empty one. fsBold and fsUnderline, ordinals 0 and 2, give bits
            // 1 | 4 = 5; the field is set only once the whole list has been read.
            uint32_t bits = 0;
            for (QByteArray id = r.shortString(); !id.isEmpty(); id = r.shortString()) {
                const int ordinal = p.enumType->ordinalOf(id);
                // A 32-bit mask has no place for ordinal 32 and up, and shifting by that much
                // would be undefined.
                if (ordinal < 0 || ordinal >= 32)
                    fail(QStringLiteral("\"%1\" is no member of %2").arg(id, p.enumType->name));
                bits |= 1u << ordinal;
            }
            p.setInt(p.field, bits);
            break;
        }
        // resolve refuses these as final values and their defined properties were handled above,
        // so the cases mainly keep the switch complete.
        case PropType::Object:
        case PropType::StringList:
        case PropType::Picture:
            wrongTag();
    }
}

void readComponent(Reader &r, Streamable &object, ReadMode mode = ReadMode::Full) {
    r.header();  // the class name is ignored: the caller chose the object
    // An unnamed component is valid; any other name must consist of ASCII letters, digits and
    // underscores, which is why fromLatin1 loses nothing.
    const QByteArray name = r.shortString();
    if (!name.isEmpty() && !isIdentifier(name))
        fail(QStringLiteral("component name \"%1\" is not an identifier").arg(name));
    object.componentName = QString::fromLatin1(name);
    // Each path is preceded by its length in one byte; a length of 0 ends the property list.
    for (uint8_t length = r.byte(); length != 0; length = r.byte()) {
        const QByteArray path = r.bytes(length);
        readValue(r, resolve(object, path), path, mode);
    }
    // A second 0 closes the list of child components, so any other byte here means that a child
    // follows.
    if (r.byte() != 0) fail(QStringLiteral("streamed children are not supported"));
}

}  // namespace

ReadStatus ReadComponent(ByteSource &source, Streamable &object, ReadMode mode) {
    Reader r(source);
    return guarded([&] { readComponent(r, object, mode); });
}

ReadStatus ReadComponentRecord(ByteSource &source, Streamable &object, QByteArrayView keyText) {
    Reader r(source);
    return guarded([&] {
        const QByteArray field = r.bytes(10);
        const int64_t count = parseCountField(field);
        if (count < 0) fail(QStringLiteral("record length \"%1\" is not a number").arg(QString::fromLatin1(field)));
        // The payload is taken out of the source in full before it is parsed, so the source stands
        // behind the record even when the parsing fails.
        QByteArray payload = r.bytes(count);
        // Unscrambling changes payload in place, before the inner reader sees it; with an empty
        // key the bytes are parsed as they stand.
        if (!keyText.isEmpty()) ScrambleMemoryStream(payload, keyText);
        MemorySource memory(payload);
        Reader inner(memory);
        readComponent(inner, object);
    });
}

}  // namespace qm::stream
