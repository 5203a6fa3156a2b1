/*
 * Walks one tagged component stream value by value and, when the caller wants it, describes it as
 * JSON. ReadGenericComponent reads the header and the name, then path, tag and value for each
 * property, while readValue consumes the payload of a single tag and calls itself for list items.
 * Both move the same Reader, so a payload has to be consumed to its last byte, kept or not, or the
 * next tag would be read from the wrong offset. Errors are thrown by fail and become a ReadStatus
 * in guarded.
 */
#include "stream/generic_value.h"

#include "stream/extended_float.h"
#include "stream/raw_reader.h"

#include <QJsonArray>

namespace qm::stream {
using namespace detail;

namespace {

// Bounds the recursion of readValue, so that list tags nested in the data cannot use up the call
// stack.
constexpr int kMaxListDepth = 64;

QJsonValue readValue(Reader &r, uint8_t tag, bool keep, int depth) {
    switch (tag) {
        case kTagInt8:
        case kTagInt16:
        case kTagInt32:
            return static_cast<double>(r.integerPayload(tag));
        case kTagInt64:
            return static_cast<double>(r.little<int64_t>());
        case kTagExtended: {
            uint8_t raw[10];
            for (uint8_t &b : raw) b = r.byte();
            return extendedToDouble(raw);
        }
        case kTagString:
        case kTagLongString:
        case kTagUtf8String:
        case kTagWideString:
            // A kTagString payload has a one-byte length, at most 255, so it is read even when
            // nothing is kept.
            if (!keep && tag != kTagString) {  // pass over long payloads without reading them
                const int64_t n = r.length32();
                // Wide strings count 16-bit units: a length of 5 passes over 10 bytes.
                const int64_t bytes = tag == kTagWideString ? n * 2 : n;
                if (!r.src_.skip(bytes)) fail(QStringLiteral("string runs past the end"));
                return {};
            }
            return r.stringPayload(tag);
        case kTagIdent:
            return QString::fromLatin1(r.shortString());
        case kTagFalse:
            return false;
        case kTagTrue:
            return true;
        case kTagNil:
            return QJsonValue::Null;
        case kTagBinary: {
            const int64_t n = r.length32();
            if (!r.src_.skip(n)) fail(QStringLiteral("binary value of %1 bytes runs past the end").arg(n));
            return QJsonObject{{QStringLiteral("binaryLength"), static_cast<double>(n)}};
        }
        case kTagSet: {
            QJsonArray members;
            // An empty identifier ends the set. The identifiers are read even when not kept, since
            // only reading them finds that end.
            for (QByteArray id = r.shortString(); !id.isEmpty(); id = r.shortString())
                if (keep) members.append(QString::fromLatin1(id));
            return members;
        }
        case kTagList: {
            // The outermost value has depth 0, so 64 lists inside each other pass and the 65th
            // fails.
            if (depth >= kMaxListDepth) fail(QStringLiteral("lists nested too deeply"));
            QJsonArray items;
            for (uint8_t t = r.byte(); t != kTagEnd; t = r.byte()) {
                QJsonValue v = readValue(r, t, keep, depth + 1);
                if (keep) items.append(v);
            }
            return items;
        }
        default:
            // The tag byte was the last one read, hence the step back by one to report its own
            // offset.
            fail(QStringLiteral("unknown tag %1 at offset %2").arg(tag).arg(r.src_.position() - 1));
    }
}

}  // namespace

ReadStatus ReadGenericComponent(ByteSource &source, QJsonObject *out) {
    Reader r(source);
    const bool keep = out != nullptr;
    const int64_t start = source.position();
    return guarded([&] {
        const QByteArray className = r.header();
        const QByteArray name = r.shortString();
        QJsonArray properties;
        // The length byte of the path doubles as the end mark: zero closes the property list.
        for (uint8_t length = r.byte(); length != 0; length = r.byte()) {
            const QByteArray path = r.bytes(length);
            const uint8_t tag = r.byte();
            QJsonValue value = readValue(r, tag, keep, 0);
            if (keep)
                properties.append(QJsonObject{{QStringLiteral("path"), QString::fromLatin1(path)},
                                              {QStringLiteral("tag"), QString::fromLatin1(tagName(tag))},
                                              {QStringLiteral("value"), value}});
        }
        if (r.byte() != 0) fail(QStringLiteral("streamed children are not supported"));
        // Assigned only after the whole stream was read, so a failure leaves the caller's object
        // as it was.
        if (keep) {
            *out = QJsonObject{{QStringLiteral("offset"), static_cast<double>(start)},
                               {QStringLiteral("class"), QString::fromLatin1(className)},
                               {QStringLiteral("name"), QString::fromLatin1(name)},
                               {QStringLiteral("properties"), properties},
                               {QStringLiteral("end"), static_cast<double>(source.position())}};
        }
    });
}

}  // namespace qm::stream
