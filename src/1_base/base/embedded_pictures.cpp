/*
 * Maps each file format to one reader function; the map is built on first use, and a second
 * registration for a format replaces the first.
 */
#include "base/embedded_pictures.h"

#include <map>

namespace qm {
namespace {

std::map<FileFormat, EmbeddedPictureReader> &readers() {
    static std::map<FileFormat, EmbeddedPictureReader> registered;
    return registered;
}

}  // namespace

void RegisterEmbeddedPictureReader(FileFormat format, EmbeddedPictureReader reader) {
    readers()[format] = reader;
}

EmbeddedPictureReader EmbeddedPictureReaderFor(FileFormat format) {
    const auto found = readers().find(format);
    return found == readers().end() ? nullptr : found->second;
}

}  // namespace qm
