#pragma once
// What a new selection shows at once on the three property pages: the
// file page, the Exif page and the picture page's file name. The folder
// size and the picture information follow from the workers.

#include "explorer/property_pages.h"
#include "platform/default_programs.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace qm::explorer {

struct SelectionPages {
    PropertyPages pages;                              // cleared, then filled for the entry
    bool folder = false;                              // the folder-size worker measures it
    int64_t fileSize = 0;                             // handed to the picture-information worker (0 for a folder)
    QString mimeType;                                 // for the entry's icon
    std::optional<platform::DesktopProgram> program;  // the default program, for its icon
};

// The pages for `path`: name, type name, the default program's path, the
// size text (empty for a folder), the attributes, the Exif texts (the
// version shown only when Exif data was found) and the picture page's name.
SelectionPages DescribeSelection(const QString &path, const platform::DesktopFolders &folders);

}  // namespace qm::explorer
