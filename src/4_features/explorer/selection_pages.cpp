/*
 * Gathers the page texts that need no worker, starting from a cleared set and overwriting what the
 * entry provides. The file's facts decide whether Exif data is read, and the MIME type leads to
 * both the type name and the default program.
 */
#include "explorer/selection_pages.h"

#include "explorer/exif_page.h"
#include "explorer/explorer_entries.h"
#include "platform/file_types.h"

namespace qm::explorer {

SelectionPages DescribeSelection(const QString &path, const platform::DesktopFolders &folders) {
    SelectionPages out;
    out.pages = ClearedPages();
    PropertyPages &pages = out.pages;
    const FileFacts facts = ReadFileFacts(path);
    pages.fileName = facts.name;
    out.mimeType = platform::MimeTypeOf(path);
    pages.fileKind = platform::TypeNameOfMime(out.mimeType);
    out.program = platform::DefaultProgramFor(out.mimeType, folders);
    if (out.program) pages.execProgram = out.program->program;
    out.folder = facts.folder;
    out.fileSize = facts.folder ? 0 : facts.size;
    pages.fileSize = facts.sizeText;
    pages.readOnly = facts.readOnly;
    pages.hidden = facts.hidden;
    pages.archive = facts.archive;
    // When no Exif data is found, the notice from ClearedPages stays and the version label remains
    // hidden.
    if (!facts.folder) {
        if (const auto exif = ReadExifPage(path)) {
            pages.exif = *exif;
            pages.exifVersionShown = true;
        }
    }
    pages.imageFileName = pages.fileName;
    return out;
}

}  // namespace qm::explorer
