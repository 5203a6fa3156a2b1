#pragma once
// ZIP files written byte by byte, so tests can store any name, mode, claimed
// size or data stream (traversal names, links, bombs).

#include <QByteArray>
#include <QList>

#include <cstdint>

namespace qm::test {

struct ZipMember {
    QByteArray name;
    QByteArray content;           // what the member unpacks to (used for the CRC and the size)
    bool deflate = true;          // else stored
    uint32_t unixMode = 0100644;  // S_IFLNK | 0777 for a link (its content is the target)
    QByteArray rawData;           // when set: the member's data as stored, `claimedSize` its size
    uint32_t claimedSize = 0;
};

QByteArray RawDeflate(const QByteArray &bytes);
// A raw deflate stream of `mebibytes` MiB of zeros, made of one flushed
// 16 MiB piece repeated, so gigabytes cost milliseconds to make.
QByteArray ZeroBombStream(int mebibytes);

QByteArray MakeZip(const QList<ZipMember> &members);

}  // namespace qm::test
