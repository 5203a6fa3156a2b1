#pragma once
// Reading component streams ("TPF0" property lists) and framed records into
// objects described by property tables.

#include "stream/byte_source.h"
#include "stream/property.h"

#include <QByteArrayView>
#include <QString>

namespace qm::stream {

// Result of a read: failures carry a message for tools and tests; no
// message reaches the user from here.
struct ReadStatus {
    bool ok = true;
    QString error;

    static ReadStatus failure(QString message) { return {false, std::move(message)}; }
    explicit operator bool() const { return ok; }
};

enum class ReadMode {
    Full,
    // Checks everything as a full read does but seeks over picture data
    // instead of reading it; pictures are left as they were.
    SkipPictures,
    // Reads small pictures whole but keeps only the first kPictureHeadBytes
    // of larger ones (enough for their headers): a thumbnail page of an
    // album needs the thumbnails and the pictures' sizes, not the pictures.
    PictureHeads,
};
inline constexpr int64_t kPictureHeadBytes = 64 * 1024;

// Reads one plain component stream at the source's position into `object`.
// On success the source is left right after the stream's final 0 byte.
// Values stored before a failure stay stored.
ReadStatus ReadComponent(ByteSource &source, Streamable &object, ReadMode mode = ReadMode::Full);

// Reads one framed record (ten ASCII digits of length, then a component
// stream scrambled with keyText's key byte). The source is left right after
// the payload.
ReadStatus ReadComponentRecord(ByteSource &source, Streamable &object, QByteArrayView keyText);

// The ten-digit count of a framed record: decimal, leading blanks and zeros
// allowed, nothing after the last digit. -1 when malformed.
int64_t parseCountField(QByteArrayView text);

}  // namespace qm::stream
