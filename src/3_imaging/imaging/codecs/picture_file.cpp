/*
 * Reads a picture file whole by passing kMaxPictureFileBytes, 1 GiB, to ReadRegularFile as limit.
 */
#include "imaging/codecs/picture_file.h"

#include "base/regular_file.h"

namespace qm::imaging {

bool ReadPictureFile(const QString &path, QByteArray &bytes, QString *error) {
    return ReadRegularFile(path, bytes, error, kMaxPictureFileBytes);
}

}  // namespace qm::imaging
