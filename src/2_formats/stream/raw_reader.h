/*
 * Wraps a ByteSource in methods that either return a complete value or throw. Larger reads are
 * built from smaller ones: byte and length32 supply the lengths for bytes, and the two payload
 * methods expect a tag that the caller has already consumed. All of them advance the same source,
 * so the order of calls has to follow the order of the format. Callers run them inside guarded,
 * because Reader itself catches nothing.
 */
#pragma once
// Internal: the checked little-endian reader shared by the typed and the
// tag-only stream readers. Failures unwind as StreamError to the public
// entry points, which turn them into a ReadStatus.

#include "base/cp932.h"
#include "stream/byte_source.h"
#include "stream/component_reader.h"
#include "stream/tags.h"

#include <QString>

#include <cstring>
#include <new>
#include <stdexcept>

namespace qm::stream::detail {

// Read failures unwind to the public entry points, which turn them into a status.
struct StreamError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Being noreturn, it may end a switch branch of a function that has to return a value.
[[noreturn]] inline void fail(const QString &message) {
    throw StreamError(message.toStdString());
}

class Reader {
public:
    explicit Reader(ByteSource &source) : src_(source) {}

    uint8_t byte() {
        uint8_t b = 0;
        if (!src_.read(&b, 1)) fail(QStringLiteral("unexpected end of data at offset %1").arg(src_.position()));
        return b;
    }

    template <class T>
    T little() {
        uint8_t raw[sizeof(T)];
        if (!src_.read(raw, sizeof(T)))
            fail(QStringLiteral("unexpected end of data at offset %1").arg(src_.position()));
        uint64_t v = 0;
        // Runs from the last byte to the first, so the first ends up lowest: 34 12 gives 0x12,
        // then 0x1234. The cast to a signed type brings back the sign, so FF FF read as int16_t is
        // -1.
        for (size_t i = sizeof(T); i-- > 0;) v = (v << 8) | raw[i];
        return static_cast<T>(v);
    }

    QByteArray bytes(int64_t n) {
        QByteArray out;
        if (!src_.readBytes(n, out))
            fail(QStringLiteral("length %1 at offset %2 runs past the end").arg(n).arg(src_.position()));
        return out;
    }

    QByteArray shortString() { return bytes(byte()); }

    int64_t length32() {
        const int32_t n = little<int32_t>();
        // The four length bytes are already consumed, so the offset is moved back to where they
        // began.
        if (n < 0) fail(QStringLiteral("negative length at offset %1").arg(src_.position() - 4));
        return n;
    }

    // Signature, optional flags byte, class name; returns the class name.
    QByteArray header() {
        char sig[4];
        if (!src_.read(sig, 4) || std::memcmp(sig, kSignature, 4) != 0) fail(QStringLiteral("missing TPF0 signature"));
        uint8_t next = 0;
        // Only peeked at, because a byte below 0xF0 is already the length of the class name and
        // must remain for shortString.
        if (src_.peekByte(next) && next >= 0xF0) {
            const uint8_t flags = byte();
            if (flags & 0x02) {
                const uint8_t tag = byte();
                if (tag != kTagInt8 && tag != kTagInt16 && tag != kTagInt32) fail(QStringLiteral("bad child position"));
                // The child position is read only to move past it; the value is dropped.
                integerPayload(tag);
            }
        }
        return shortString();
    }

    int64_t integerPayload(uint8_t tag) {
        switch (tag) {
            case kTagInt8:
                return little<int8_t>();
            case kTagInt16:
                return little<int16_t>();
            case kTagInt32:
                return little<int32_t>();
            default:
                fail(QStringLiteral("tag %1 is not an integer").arg(tag));
        }
    }

    QString stringPayload(uint8_t tag) {
        switch (tag) {
            case kTagString:
                return cp932::decode(shortString());
            case kTagLongString:
                return cp932::decode(bytes(length32()));
            case kTagUtf8String:
                return QString::fromUtf8(bytes(length32()));
            case kTagWideString: {
                const int64_t units = length32();
                // Tested before the string is allocated, so an oversized count fails without
                // asking for memory. With 10 bytes left, at most 5 units pass.
                if (units > src_.remaining() / 2) fail(QStringLiteral("wide string runs past the end"));
                const QByteArray raw = bytes(units * 2);
                QString s(static_cast<qsizetype>(units), Qt::Uninitialized);
                // Joins the low and the high byte by hand, so the result does not depend on the
                // byte order of the machine.
                for (qsizetype i = 0; i < s.size(); ++i)
                    s[i] = QChar(static_cast<char16_t>(static_cast<uint8_t>(raw[2 * i]) |
                                                       (static_cast<uint8_t>(raw[2 * i + 1]) << 8)));
                return s;
            }
            default:
                fail(QStringLiteral("tag %1 is not a string").arg(tag));
        }
    }

    // Held by reference: the source must outlive the reader, and its position moves for the caller
    // too. Readers also use it directly to skip payloads and to report offsets.
    ByteSource &src_;
};

// Runs the body and returns a default ReadStatus if nothing was thrown. Running out of memory is
// reported as a failure as well, while other exceptions pass through to the caller.
template <class Body>
ReadStatus guarded(Body body) {
    try {
        body();
        return {};
    } catch (const StreamError &e) {
        return ReadStatus::failure(QString::fromStdString(e.what()));
    } catch (const std::bad_alloc &) {
        return ReadStatus::failure(QStringLiteral("out of memory"));
    }
}

}  // namespace qm::stream::detail
