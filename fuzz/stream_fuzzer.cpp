// Component streams and framed records from arbitrary bytes: typed reads
// into the album's and the theme's records, and the tag-only reader.

#include "album/album_records.h"
#include "base/scramble.h"
#include "settings/theme_file.h"
#include "stream/byte_source.h"
#include "stream/component_reader.h"
#include "stream/generic_value.h"

#include <cstdint>

using namespace qm;

// Gives the same bytes to four independent passes, each with a MemorySource of its own, so that no
// reader depends on how far another got and a failed read in one pass leaves the rest to run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    {
        stream::MemorySource source(bytes);
        TQuillmereAlbumItem item;
        stream::ReadComponent(source, item);
    }
    {
        stream::MemorySource source(bytes);
        TQuillmereTextItem text;
        stream::ReadComponentRecord(source, text, kAlbumKeyText);
    }
    {
        stream::MemorySource source(bytes);
        TQuilViewResourceInfo info;
        // The picture is read on from the same source, so that second read is reached only when
        // the info component before it loads.
        if (stream::ReadComponent(source, info)) {
            TQuilViewResourceFile picture;
            stream::ReadComponent(source, picture);
        }
    }
    {
        stream::MemorySource source(bytes);
        QJsonObject json;
        stream::ReadGenericComponent(source, &json);
    }
    return 0;
}
