/*
 * Builds the complete album file in memory and passes it to one atomic write. The counts and the
 * music size in the album's records are first set from its lists and from `music`, so the caller's
 * album is changed even when the write fails. After a 100-byte header come the album record, the
 * offset field, the settings, texts, music, cover and items, with the detail record last.
 */
#include "album/album_writer.h"

#include "settings/scramble.h"
#include "settings/stream/component_writer.h"

#include "thumbs/common_helpers.h"

namespace qm {
using namespace stream;

namespace {
constexpr int kHeaderBytes = 100;
constexpr int kOffsetFieldLength = 15;
}  // namespace

bool WriteAlbum(const QString &path, TQuillmereAlbum &album, const QByteArray &music, QString *error) {
    TQuillmereAlbumInfo &info = album.AlbumInfo;
    // A thumbnail layout writes exactly one settings record, so an empty list gets a default one;
    // without it element 0 would not exist in the loop below.
    if (info.AlbumDispType == adThumb && album.ImageSettings.empty())
        album.ImageSettings.push_back(std::make_unique<TQuillmereImageSetting>());
    info.Version = QStringLiteral("1.1");
    info.FileCount = static_cast<int32_t>(album.AlbumItems.size());
    info.TextItemCount = static_cast<int32_t>(album.TextItems.size());
    if (info.AlbumDispType == adImage) info.VisibleCount = static_cast<int32_t>(album.ImageSettings.size());
    album.BgmInfo.BgmFileSize = static_cast<int32_t>(music.size());

    QByteArray out("Quillmere Album 1.1");
    out.resize(kHeaderBytes, '\0');
    out += WriteComponentRecord(info, kAlbumKeyText);
    const qsizetype offsetField = out.size();
    out += QByteArray(kOffsetFieldLength, '0');

    const size_t settings = info.AlbumDispType == adImage ? album.ImageSettings.size()
                            : info.AlbumDispType == adThumb ? 1
                                                            : 0;
    for (size_t i = 0; i < settings; ++i) out += WriteComponentRecord(*album.ImageSettings[i], kAlbumKeyText);
    for (auto &text : album.TextItems) out += WriteComponentRecord(*text, kAlbumKeyText);
    out += WriteComponentRecord(album.BgmInfo, kAlbumKeyText);
    out += music;
    out += WriteComponentRecord(album.AlbumCover.Setting, kAlbumKeyText);
    WriteComponent(out, album.AlbumCover.Image);
    for (auto &item : album.AlbumItems) WriteComponent(out, *item);

    // The position of the detail record is known only now, so it replaces the zeros reserved
    // earlier. The fixed width keeps the later bytes in place: 4096 becomes 000000000004096.
    const QByteArray detailOffset = QByteArray::number(out.size()).rightJustified(kOffsetFieldLength, '0');
    out.replace(offsetField, kOffsetFieldLength, detailOffset);
    out += WriteComponentRecord(album.DetailData, kAlbumKeyText);

    if (out.size() > 2147483647) {
        if (error) *error = QStringLiteral("the album would exceed 2 GiB");
        return false;
    }
    return WriteFileAtomically(path, out, error);
}

}  // namespace qm
