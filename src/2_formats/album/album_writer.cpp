#include "album/album_writer.h"

#include "base/scramble.h"
#include "stream/component_writer.h"

#include "base/atomic_file_writer.h"

namespace qm {
using namespace stream;

namespace {
constexpr int kHeaderBytes = 100;
constexpr int kOffsetFieldLength = 15;
}  // namespace

bool WriteAlbum(const QString &path, TQuillmereAlbum &album, const QByteArray &music, QString *error) {
    TQuillmereAlbumInfo &info = album.AlbumInfo;
    if (info.AlbumDispType == adThumb && album.ImageSettings.empty())
        album.ImageSettings.push_back(std::make_unique<TQuillmereImageSetting>());
    info.Version = QStringLiteral("1.1");
    info.FileCount = static_cast<int32_t>(album.AlbumItems.size());
    info.TextItemCount = static_cast<int32_t>(album.TextItems.size());
    if (info.AlbumDispType == adImage) info.VisibleCount = static_cast<int32_t>(album.ImageSettings.size());
    album.BgmInfo.BgmFileSize = static_cast<int32_t>(music.size());

    AtomicFileWriter out(path);
    auto failed = [&] {
        if (error) *error = out.errorString();
        return false;
    };
    if (!out.open()) return failed();
    QByteArray head("Quillmere Album 1.1");
    head.resize(kHeaderBytes, '\0');
    head += WriteComponentRecord(info, kAlbumKeyText);
    const int64_t offsetField = head.size();
    head += QByteArray(kOffsetFieldLength, '0');
    if (!out.write(head)) return failed();

    const size_t settings = info.AlbumDispType == adImage   ? album.ImageSettings.size()
                            : info.AlbumDispType == adThumb ? 1
                                                            : 0;
    // Piece by piece, so that a large album is never held twice.
    bool written = true;
    for (size_t i = 0; written && i < settings; ++i)
        written = out.write(WriteComponentRecord(*album.ImageSettings[i], kAlbumKeyText));
    for (size_t i = 0; written && i < album.TextItems.size(); ++i)
        written = out.write(WriteComponentRecord(*album.TextItems[i], kAlbumKeyText));
    written = written && out.write(WriteComponentRecord(album.BgmInfo, kAlbumKeyText)) && out.write(music) &&
              out.write(WriteComponentRecord(album.AlbumCover.Setting, kAlbumKeyText)) &&
              out.write(WriteComponent(album.AlbumCover.Image));
    for (size_t i = 0; written && i < album.AlbumItems.size(); ++i)
        written = out.write(WriteComponent(*album.AlbumItems[i]));
    if (!written) return failed();

    const int64_t detailStart = out.size();
    if (!out.writeAt(offsetField, QByteArray::number(detailStart).rightJustified(kOffsetFieldLength, '0')) ||
        !out.write(WriteComponentRecord(album.DetailData, kAlbumKeyText)))
        return failed();
    if (out.size() > 2147483647) {
        out.cancel();
        if (error) *error = QStringLiteral("the album would exceed 2 GiB");
        return false;
    }
    return out.commit() || failed();
}

}  // namespace qm
