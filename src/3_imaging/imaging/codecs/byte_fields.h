#pragma once
// Little-endian fields of Windows picture headers, and the failure helper
// the readers share.

#include <QString>

#include <cstdint>

namespace qm::imaging::fields {

inline uint32_t le16(const uchar *p) {
    return p[0] | (uint32_t(p[1]) << 8);
}
inline uint32_t le32(const uchar *p) {
    return le16(p) | (le16(p + 2) << 16);
}

inline bool failWith(QString *error, const char *message) {
    if (error) *error = QString::fromLatin1(message);
    return false;
}

}  // namespace qm::imaging::fields
