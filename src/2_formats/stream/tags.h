#pragma once
// Value tags of the component-stream format.

#include <cstdint>

namespace qm::stream {

enum Tag : uint8_t {
    kTagEnd = 0,
    kTagList = 1,
    kTagInt8 = 2,
    kTagInt16 = 3,
    kTagInt32 = 4,
    kTagExtended = 5,
    kTagString = 6,
    kTagIdent = 7,
    kTagFalse = 8,
    kTagTrue = 9,
    kTagBinary = 10,
    kTagSet = 11,
    kTagLongString = 12,
    kTagNil = 13,
    kTagWideString = 18,  // read only
    kTagInt64 = 19,       // read only
    kTagUtf8String = 20,  // read only; also what the writer falls back to for text CP932 cannot hold
};

inline constexpr char kSignature[4] = {'T', 'P', 'F', '0'};

const char *tagName(uint8_t tag);  // "int8", "string", ...; nullptr for unknown tags

}  // namespace qm::stream
