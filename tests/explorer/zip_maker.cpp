/*
 * Builds ZIP archives in memory. MakeZip() writes each member's local header and data to one
 * buffer while collecting the matching central records in another, then appends those records and
 * the end record. The two deflate makers share deflateWith(), which differs between them in how
 * the stream is ended. Sizes, CRC and method must be the same in both headers of a member, so they
 * are computed once.
 */
#include "explorer/zip_maker.h"

#include <zlib.h>

namespace qm::test {
namespace {

// ZIP fields are little-endian, low byte first; bits above the sixteenth are dropped.
void put16(QByteArray &out, uint32_t v) {
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}
void put32(QByteArray &out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

QByteArray deflateWith(const QByteArray &bytes, int flush) {
    z_stream z{};
    // Negative window bits make zlib leave out its header and checksum, which is the raw form ZIP
    // members hold.
    deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    // deflate() is called just once, so the buffer must take the whole result; the extra 64 bytes
    // leave room for the flush marker.
    QByteArray out(qsizetype(deflateBound(&z, uLong(bytes.size())) + 64), '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    z.avail_in = uInt(bytes.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, flush);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

// DOS time counts seconds in steps of two, so 30 is stored as 15: 20480 + 640 + 15 = 21135.
constexpr uint32_t kDosTime = (10 << 11) | (20 << 5) | (30 / 2);      // 10:20:30
constexpr uint32_t kDosDate = ((2026 - 1980) << 9) | (12 << 5) | 15;  // 2026-12-15

}  // namespace

QByteArray RawDeflate(const QByteArray &bytes) {
    return deflateWith(bytes, Z_FINISH);
}

QByteArray ZeroBombStream(int mebibytes) {
    // A sync flush ends on a byte boundary without marking a last block, so copies of the piece
    // can be joined and still form one stream. The count is in whole pieces: 40 gives two, or 32
    // MiB.
    const QByteArray piece = deflateWith(QByteArray(16 << 20, '\0'), Z_SYNC_FLUSH);
    QByteArray stream;
    for (int i = 0; i < mebibytes / 16; ++i) stream += piece;
    return stream + QByteArray("\x03\x00", 2);  // a last, empty block
}

QByteArray MakeZip(const QList<ZipMember> &members) {
    QByteArray out;
    QByteArray central;
    for (const ZipMember &m : members) {
        const bool raw = !m.rawData.isEmpty();
        const QByteArray data = raw ? m.rawData : m.deflate ? RawDeflate(m.content) : m.content;
        // Taken from the content even when raw data is stored, so a raw member's CRC matches its
        // data only if the test supplies the matching content.
        const uint32_t crc =
            uint32_t(crc32(0, reinterpret_cast<const Bytef *>(m.content.constData()), uInt(m.content.size())));
        const uint32_t size = raw ? m.claimedSize : uint32_t(m.content.size());
        const uint32_t method = (raw || m.deflate) ? 8 : 0;
        // Must be read before the local header is written, as the central record points to that
        // header's start.
        const uint32_t offset = uint32_t(out.size());
        put32(out, 0x04034b50);
        put16(out, 20);
        put16(out, 0x800);  // names in UTF-8
        put16(out, method);
        put16(out, kDosTime);
        put16(out, kDosDate);
        put32(out, crc);
        put32(out, uint32_t(data.size()));
        put32(out, size);
        put16(out, uint32_t(m.name.size()));
        put16(out, 0);
        out += m.name + data;

        put32(central, 0x02014b50);
        put16(central, (3 << 8) | 20);  // made on Unix: the mode is in the external attributes
        put16(central, 20);
        put16(central, 0x800);
        put16(central, method);
        put16(central, kDosTime);
        put16(central, kDosDate);
        put32(central, crc);
        put32(central, uint32_t(data.size()));
        put32(central, size);
        put16(central, uint32_t(m.name.size()));
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        // The mode goes in the upper half of the attributes: 0100644 becomes 0x81A40000.
        put32(central, m.unixMode << 16);
        put32(central, offset);
        central += m.name;
    }
    const uint32_t centralAt = uint32_t(out.size());
    out += central;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, uint32_t(members.size()));
    put16(out, uint32_t(members.size()));
    put32(out, uint32_t(central.size()));
    put32(out, centralAt);
    put16(out, 0);
    return out;
}

}  // namespace qm::test
