/*
 * Plugs CP932 decoding and a genre rename into TagLib. The string handlers cut a field at its
 * first NUL and convert it through UTF-8 into a TagLib string; useCp932TagText must run before
 * tags are parsed for them to take effect. The frame factory works separately, for files opened
 * with it.
 */
#include "music/id3_taglib_hooks.h"

#include "base/cp932.h"

#include <id3v1tag.h>
#include <id3v2tag.h>

#include <QByteArray>

namespace qm::id3 {

namespace {

TagLib::String fromCp932(const QByteArray &bytes) {
    return TagLib::String(cp932::decode(bytes).toStdString(), TagLib::String::UTF8);
}

QByteArray upToNul(const TagLib::ByteVector &bytes) {
    const QByteArray raw(bytes.data(), static_cast<qsizetype>(bytes.size()));
    const qsizetype nul = raw.indexOf('\0');
    return nul < 0 ? raw : raw.left(nul);
}

class Cp932V1Handler final : public TagLib::ID3v1::StringHandler {
public:
    TagLib::String parse(const TagLib::ByteVector &data) const override { return decodeV1Field(data); }
};

class Cp932V2Handler final : public TagLib::ID3v2::Latin1StringHandler {
public:
    TagLib::String parse(const TagLib::ByteVector &data) const override { return fromCp932(upToNul(data)); }
};

}  // namespace

// Control bytes at the end are dropped along with blanks. The unsigned comparison keeps Shift_JIS
// bytes from 0x80 up, which could be negative as plain char.
TagLib::String decodeV1Field(const TagLib::ByteVector &bytes) {
    QByteArray text = upToNul(bytes);
    while (!text.isEmpty() && static_cast<unsigned char>(text.back()) <= ' ') text.chop(1);
    return fromCp932(text);
}

void useCp932TagText() {
    static const bool installed = [] {
        // TagLib keeps only the pointers, so the handlers are static to outlive this call.
        static const Cp932V1Handler v1;
        static const Cp932V2Handler v2;
        TagLib::ID3v1::Tag::setStringHandler(&v1);
        TagLib::ID3v2::Tag::setLatin1StringHandler(&v2);
        return true;
    }();
    (void)installed;
}

bool StoredGenreFrameFactory::updateFrame(FrameHeaderName::Type *header) const {
    // The base class runs first, so the ID tested below is the one it settled on, and frames it
    // rejects stay rejected.
    if (!FrameFactory::updateFrame(header)) return false;
    // Renamed before the factory sees it, the genre frame is read as a plain
    // text frame and its text is left alone.
    if (header->frameID() == "TCON") header->setFrameID(kStoredGenreId);
    return true;
}

}  // namespace qm::id3
