/*
 * Reads an album file in one forward pass, then jumps to the detail record whose offset is stored
 * near the front. On disk come the skipped bytes, header record, offset field, image settings,
 * text items, music, cover and items, and LoadAlbum must take them in that order because a
 * record's start is known only from the end of the one before. ReadAlbumItem later reopens the
 * file for a single item, with locateThrough walking to starts not yet in ItemPositions.
 * LocateItems and AdoptItemPositions let another album object do that walk.
 */
#include "album/album.h"

#include "base/scramble.h"
#include "stream/byte_source.h"
#include "stream/component_reader.h"

namespace qm {
using namespace stream;

namespace {

constexpr int kSkippedHeaderBytes = 100;
constexpr int kOffsetFieldLength = 15;
constexpr const char kSupportedVersion[] = "1.1";
// Sane limits for the header's counts: each record costs far more memory
// than its smallest form takes in the file.
constexpr int32_t kMaxSlots = 1000;
constexpr int32_t kMaxTextItems = 1000;
constexpr int32_t kMaxItems = 1000000;
constexpr int64_t kSmallestItemBytes = 8;  // an empty component stream

}  // namespace

void TQuillmereAlbum::reset() {
    // A fresh header, music, cover and detail record for every load, so that
    // nothing of a previously loaded album shows through a record that lacks
    // a property.
    AlbumInfo = TQuillmereAlbumInfo();
    AlbumCover = TQuillmereCoverItem();
    DetailData = TQuillmereDetailData();
    BgmInfo = TQuillmereBgmInfo();
    AlbumItems.clear();
    ImageSettings.clear();
    TextItems.clear();
    ItemPositions.clear();
    BgmData.clear();
    StreamPosition = 0;
    DetailDataOffset = 0;
    itemsStart_ = 0;
    ReadedMaxIndex = -1;
    lastError_.clear();
}

int TQuillmereAlbum::failWith(const QString &message) {
    lastError_ = message;
    return -1;
}

int TQuillmereAlbum::LoadAlbum(const QString &fileName, bool readItems, bool readBgmAndCover) {
    reset();
    unsupportedVersion_ = false;
    SourceFileName = fileName;
    // Stays false until the last record has been read, so a failed load leaves no item readable.
    itemsReadable_ = false;
    // Items lie behind the music and cover and cannot be reached without reading those.
    if (readItems && !readBgmAndCover)
        return failWith(QStringLiteral("items can only be read with the music and cover"));
    auto file = FileSource::open(fileName);
    if (!file) return failWith(QStringLiteral("cannot open %1").arg(fileName));
    ByteSource &src = *file;

    // Header, settings, texts, music record, cover setting and details go through the keyed
    // reader; the cover item and album items are read plain by the next helper.
    auto record = [&](Streamable &object, const char *what) {
        const ReadStatus status = ReadComponentRecord(src, object, kAlbumKeyText);
        if (!status) lastError_ = QStringLiteral("%1: %2").arg(QLatin1String(what), status.error);
        return status.ok;
    };
    auto plainStream = [&](Streamable &object, const char *what) {
        const ReadStatus status = ReadComponent(src, object);
        if (!status) lastError_ = QStringLiteral("%1: %2").arg(QLatin1String(what), status.error);
        return status.ok;
    };

    if (!src.skip(kSkippedHeaderBytes)) return failWith(QStringLiteral("file is shorter than its header"));
    if (!record(AlbumInfo, "album header")) return -1;
    // Tested before the counts and the offset are used, as this code knows the layout of version
    // 1.1 only.
    unsupportedVersion_ = AlbumInfo.Version != QLatin1String(kSupportedVersion);
    if (unsupportedVersion_) return failWith(QStringLiteral("unsupported album version \"%1\"").arg(AlbumInfo.Version));

    QByteArray offsetField;
    if (!src.readBytes(kOffsetFieldLength, offsetField)) return failWith(QStringLiteral("offset field is missing"));
    DetailDataOffset = parseCountField(offsetField);
    if (DetailDataOffset < 0)
        return failWith(QStringLiteral("offset field \"%1\" is not a number").arg(QString::fromLatin1(offsetField)));

    if (AlbumInfo.FileCount < 0 || AlbumInfo.VisibleCount < 0 || AlbumInfo.TextItemCount < 0)
        return failWith(QStringLiteral("negative count in the album header"));
    // VisibleCount is capped only for adImage, since in the other types it drives no loop here.
    if (AlbumInfo.FileCount > kMaxItems || AlbumInfo.TextItemCount > kMaxTextItems ||
        (AlbumInfo.AlbumDispType == adImage && AlbumInfo.VisibleCount > kMaxSlots))
        return failWith(QStringLiteral("implausible count in the album header"));

    // Every record takes at least its ten-digit count, so a count larger than
    // what is left cannot be honest either.
    const int64_t settingCount = AlbumInfo.AlbumDispType == adImage   ? AlbumInfo.VisibleCount
                                 : AlbumInfo.AlbumDispType == adThumb ? 1
                                                                      : 0;
    for (int64_t i = 0; i < settingCount; ++i) {
        if (src.remaining() < 10) return failWith(QStringLiteral("image settings run past the end"));
        auto setting = std::make_unique<TQuillmereImageSetting>();
        if (!record(*setting, "image setting")) return -1;
        ImageSettings.push_back(std::move(setting));
    }
    for (int32_t i = 0; i < AlbumInfo.TextItemCount; ++i) {
        if (src.remaining() < 10) return failWith(QStringLiteral("text items run past the end"));
        auto text = std::make_unique<TQuillmereTextItem>();
        if (!record(*text, "text item")) return -1;
        TextItems.push_back(std::move(text));
    }

    if (readBgmAndCover) {
        if (!record(BgmInfo, "music record")) return -1;
        // The size comes from the file, so it is held against what is left before that many bytes
        // are asked for.
        if (BgmInfo.BgmFileSize < 0 || BgmInfo.BgmFileSize > src.remaining())
            return failWith(QStringLiteral("music of %1 bytes runs past the end").arg(BgmInfo.BgmFileSize));
        if (!src.readBytes(BgmInfo.BgmFileSize, BgmData)) return failWith(QStringLiteral("cannot read the music"));
        if (!record(AlbumCover.Setting, "cover setting")) return -1;
        if (!plainStream(AlbumCover.Image, "cover item")) return -1;
        AlbumCover.Enabled = !AlbumCover.Image.JpgImage.isEmpty();
    }

    // With 800 bytes left at most 100 items can fit, so a count of 101 is refused before the loop.
    // Without the cover pass the position is not at the items, and the test would mean nothing.
    if (readBgmAndCover && AlbumInfo.FileCount > src.remaining() / kSmallestItemBytes)
        return failWith(QStringLiteral("%1 items cannot fit in the file").arg(AlbumInfo.FileCount));
    itemsStart_ = src.position();
    if (readItems) {
        for (int32_t i = 0; i < AlbumInfo.FileCount; ++i) {
            auto item = std::make_unique<TQuillmereAlbumItem>();
            ItemPositions.push_back(src.position());
            if (!plainStream(*item, "album item")) return -1;
            AlbumItems.push_back(std::move(item));
        }
    }
    StreamPosition = src.position();

    // The detail record is found by its offset and not by order, so it can be read even when the
    // items were not.
    if (!src.seek(DetailDataOffset))
        return failWith(QStringLiteral("detail offset %1 lies beyond the end").arg(DetailDataOffset));
    if (!record(DetailData, "detail data")) return -1;
    // Replaces whatever Text1 the cover item itself carried.
    AlbumCover.Image.Text1 = DetailData.CoverText;
    // Without the cover pass itemsStart_ points at the music record, so items stay unreadable.
    itemsReadable_ = readBgmAndCover;
    return 0;
}

// Locates the items up to `index` by reading them into a scratch item,
// checked as strictly as any read but seeking over their pictures: only
// their ends are needed, and nothing of them may reach a caller's item.
bool TQuillmereAlbum::locateThrough(ByteSource &src, int index, const std::atomic<bool> *cancel) {
    // Goes on from the starts already known. With items 0 and 1 known and index 3, it reads over
    // item 1 to find 2, then over 2 to find 3; item 3 itself is not read.
    for (auto k = static_cast<int64_t>(ItemPositions.size()); k <= index; ++k) {
        // Relaxed order is enough, as the flag guards no other data; a null pointer means the walk
        // cannot be cancelled.
        if (cancel && cancel->load(std::memory_order_relaxed)) {
            lastError_ = QStringLiteral("cancelled");
            return false;
        }
        if (k > 0) {
            if (!src.seek(ItemPositions[static_cast<size_t>(k - 1)])) {
                failWith(QStringLiteral("bad item offset"));
                return false;
            }
            TQuillmereAlbumItem passedOver;
            const ReadStatus status = ReadComponent(src, passedOver, ReadMode::SkipPictures);
            if (!status) {
                failWith(QStringLiteral("album item %1: %2").arg(k - 1).arg(status.error));
                return false;
            }
        } else if (!src.seek(itemsStart_)) {
            failWith(QStringLiteral("bad start of items"));
            return false;
        }
        ItemPositions.push_back(src.position());
        ReadedMaxIndex = static_cast<int>(k);
    }
    return true;
}

bool TQuillmereAlbum::LocateItems(int index, const std::atomic<bool> &cancel) {
    if (index < 0 || index >= AlbumInfo.FileCount || !itemsReadable_) return false;
    auto file = FileSource::open(SourceFileName);
    return file && locateThrough(*file, index, &cancel);
}

void TQuillmereAlbum::AdoptItemPositions(const std::vector<int64_t> &positions) {
    // A list no longer than the known one adds nothing, and one longer than FileCount cannot
    // belong to this album.
    if (positions.size() <= ItemPositions.size() || positions.size() > static_cast<size_t>(AlbumInfo.FileCount)) return;
    // Only the walk of the same file: what is known here must be where it begins.
    if (!std::equal(ItemPositions.begin(), ItemPositions.end(), positions.begin())) return;
    ItemPositions = positions;
    ReadedMaxIndex = static_cast<int>(positions.size()) - 1;
}

int TQuillmereAlbum::ReadAlbumItem(int index, TQuillmereAlbumItem &item, int64_t &position, ReadMode mode) {
    if (index < 0 || index >= AlbumInfo.FileCount) return 1;
    lastError_.clear();
    if (!itemsReadable_) return failWith(QStringLiteral("the album was loaded without its items"));
    // Opened anew for every call, so the file must still be the one that was loaded: starts found
    // earlier are used as they are.
    auto file = FileSource::open(SourceFileName);
    if (!file) return failWith(QStringLiteral("cannot open %1").arg(SourceFileName));
    ByteSource &src = *file;

    auto readAt = [&](int64_t offset) {
        if (!src.seek(offset)) {
            lastError_ = QStringLiteral("item offset %1 lies beyond the end").arg(offset);
            return false;
        }
        const ReadStatus status = ReadComponent(src, item, mode);
        if (!status) lastError_ = QStringLiteral("album item %1: %2").arg(index).arg(status.error);
        return status.ok;
    };

    const auto known = static_cast<int64_t>(ItemPositions.size());
    // A start given by the caller is used as it is and is not entered in ItemPositions.
    if (position > 0) {
        if (!readAt(position)) return -1;
    } else if (index < known) {
        StreamPosition = ItemPositions[static_cast<size_t>(index)];
        position = StreamPosition;
        if (!readAt(StreamPosition)) return -1;
    } else if (index > ReadedMaxIndex) {
        // Every start up to the index is kept, so a later read of an earlier item goes straight
        // there.
        if (!locateThrough(src, index, nullptr)) return -1;
        StreamPosition = ItemPositions[static_cast<size_t>(index)];
        if (!readAt(StreamPosition)) return -1;
        position = StreamPosition;
    }
    // Looked up by the item's own IndexNo, not by `index`; an item without an entry gets an empty
    // comment, whatever its own stream held.
    item.ImageComment = DetailData.commentFor(QString::number(item.IndexNo));
    return 0;
}

}  // namespace qm
