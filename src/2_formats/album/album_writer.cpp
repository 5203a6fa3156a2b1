/*
 * Lays out an album front to back: a 100-byte banner, the header record, a 15-digit offset field,
 * image settings, text boxes, music, cover, pictures and last the detail data. The calls must come
 * as begin(), add() for each picture, then finish(), which goes back to overwrite the header
 * record and the offset field where begin() placed them. WriteAlbum runs the same calls over an
 * album already in memory. A failed step cancels the output and keeps the first reason recorded.
 */
#include "album/album_writer.h"

#include "base/scramble.h"
#include "stream/component_writer.h"

namespace qm {
using namespace stream;

namespace {
constexpr int kHeaderBytes = 100;
constexpr int kOffsetFieldLength = 15;
constexpr int64_t kLargestAlbum = 2147483647;  // the format's offsets are 32-bit
}  // namespace

bool AlbumStreamWriter::failed() {
    if (error_.isEmpty()) error_ = out_.errorString();
    out_.cancel();
    return false;
}

bool AlbumStreamWriter::begin(TQuillmereAlbum &album, const QByteArray &music, int32_t plannedItems) {
    TQuillmereAlbumInfo &info = album.AlbumInfo;
    // The settings loop below reads ImageSettings[0] for adThumb, so an empty list must gain an
    // entry first.
    if (info.AlbumDispType == adThumb && album.ImageSettings.empty())
        album.ImageSettings.push_back(std::make_unique<TQuillmereImageSetting>());
    info.Version = QStringLiteral("1.1");
    info.FileCount = plannedItems;
    info.TextItemCount = static_cast<int32_t>(album.TextItems.size());
    if (info.AlbumDispType == adImage) info.VisibleCount = static_cast<int32_t>(album.ImageSettings.size());
    album.BgmInfo.BgmFileSize = static_cast<int32_t>(music.size());

    if (!out_.open()) return failed();
    // Padding the 19 characters to 100 bytes puts the header record at a fixed offset, where
    // finish() overwrites it.
    QByteArray head("Quillmere Album 1.1");
    head.resize(kHeaderBytes, '\0');
    const QByteArray record = WriteComponentRecord(info, kAlbumKeyText);
    headSize_ = record.size();
    head += record;
    // A 400-byte record puts the field at offset 500; its zeros hold the place until the detail
    // data's position is known.
    offsetField_ = head.size();
    head += QByteArray(kOffsetFieldLength, '0');
    if (!out_.write(head)) return failed();

    const size_t settings = info.AlbumDispType == adImage   ? album.ImageSettings.size()
                            : info.AlbumDispType == adThumb ? 1
                                                            : 0;
    // Piece by piece, so that a large album is never held twice.
    bool written = true;
    for (size_t i = 0; written && i < settings; ++i)
        written = out_.write(WriteComponentRecord(*album.ImageSettings[i], kAlbumKeyText));
    for (size_t i = 0; written && i < album.TextItems.size(); ++i)
        written = out_.write(WriteComponentRecord(*album.TextItems[i], kAlbumKeyText));
    written = written && out_.write(WriteComponentRecord(album.BgmInfo, kAlbumKeyText)) && out_.write(music) &&
              out_.write(WriteComponentRecord(album.AlbumCover.Setting, kAlbumKeyText)) &&
              out_.write(WriteComponent(album.AlbumCover.Image));
    return written || failed();
}

bool AlbumStreamWriter::add(TQuillmereAlbumItem &item) {
    if (!out_.write(WriteComponent(item))) return failed();
    if (out_.size() > kLargestAlbum) {
        error_ = QStringLiteral("the album would exceed 2 GiB");
        return failed();
    }
    ++added_;
    return true;
}

AlbumStreamWriter::Finish AlbumStreamWriter::finish(TQuillmereAlbum &album) {
    TQuillmereAlbumInfo &info = album.AlbumInfo;
    info.FileCount = added_;
    const QByteArray record = WriteComponentRecord(info, kAlbumKeyText);
    // Only a record of equal length fits back in place: a longer one would run into the offset
    // field, a shorter one would leave stale bytes before it.
    if (record.size() != headSize_) {
        out_.cancel();
        return Finish::HeadChanged;
    }
    // Taken before the detail data is written, so it is that record's start; 1234567 is stored as
    // 000000001234567.
    const int64_t detailStart = out_.size();
    const bool written =
        out_.writeAt(kHeaderBytes, record) &&
        out_.writeAt(offsetField_, QByteArray::number(detailStart).rightJustified(kOffsetFieldLength, '0')) &&
        out_.write(WriteComponentRecord(album.DetailData, kAlbumKeyText));
    // Setting error_ here is what stops the commit in the next condition.
    if (written && out_.size() > kLargestAlbum) error_ = QStringLiteral("the album would exceed 2 GiB");
    if (!written || !error_.isEmpty() || !out_.commit()) {
        failed();
        return Finish::Failed;
    }
    return Finish::Written;
}

bool WriteAlbum(const QString &path, TQuillmereAlbum &album, const QByteArray &music, QString *error) {
    AlbumStreamWriter out(path);
    bool written = out.begin(album, music, static_cast<int32_t>(album.AlbumItems.size()));
    for (size_t i = 0; written && i < album.AlbumItems.size(); ++i) written = out.add(*album.AlbumItems[i]);
    // Planned with every item, the header cannot change size.
    written = written && out.finish(album) == AlbumStreamWriter::Finish::Written;
    if (!written && error) *error = out.errorString();
    return written;
}

}  // namespace qm
