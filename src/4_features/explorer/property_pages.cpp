/*
 * Builds the blank page set, in which only the Exif description carries text.
 */
#include "explorer/property_pages.h"

namespace qm::explorer {

PropertyPages ClearedPages() {
    PropertyPages pages;
    pages.exif.description = QString::fromUtf8(kNoExifText);
    return pages;
}

}  // namespace qm::explorer
