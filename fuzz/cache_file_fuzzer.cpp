// Thumbnail cache files from arbitrary bytes: header and index, then every
// entry the index names.

#include "cachefile/cache_file.h"
#include "stream/byte_source.h"

#include <QByteArray>

#include <cstdint>

using namespace qm;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    stream::MemorySource source(bytes);
    CacheSnapshot state;
    if (LoadCacheSnapshot(source, state) != CacheLoad::Ok) return 0;
    QString name, value;
    for (const QString &line : state.index.lines()) {
        if (!SplitIndexLine(line, name, value)) continue;
        TZekImgCacheItem entry;
        ReadCacheEntry(source, value.toLongLong(), state.header.indexOffset, entry);
    }
    return 0;
}
