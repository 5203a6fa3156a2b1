#include "albummaking/album_builder.h"

#include "base/regular_file.h"

#include "album/album.h"
#include "album/album_writer.h"
#include "imaging/codecs/jpeg_encoder.h"
#include "imaging/codecs/jpeg_metadata.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <cmath>

namespace qm {
using namespace stream;

namespace {

constexpr int kPageWidth = 780;
constexpr int kPageHeight = 560;
constexpr int kWhite = 0xFFFFFF;

// The file's own bytes when it is a JPEG (kept unchanged), else a JPEG of it.
bool loadPicture(const QString &path, QByteArray &jpeg, QImage &image, QString *error) {
    QByteArray bytes;
    if (!ReadRegularFile(path, bytes, error)) return false;
    // A JPEG stands upright by its Exif orientation; its own bytes (with the tag) are kept.
    const bool isJpeg = bytes.startsWith("\xFF\xD8");
    if (isJpeg) image = imaging::DecodeJpegUpright(bytes);
    if ((isJpeg && image.isNull()) || (!isJpeg && !image.loadFromData(bytes))) {
        if (error) *error = QStringLiteral("%1: not a readable picture").arg(path);
        return false;
    }
    jpeg = isJpeg ? bytes : imaging::EncodeJpeg(image);
    return true;
}

// A picture larger than the album's page shrunk to fit it, stored anew as JPEG.
void fitToPage(QByteArray &jpeg, const QImage &image) {
    if (image.width() <= kPageWidth && image.height() <= kPageHeight) return;
    jpeg = imaging::EncodeJpeg(image.scaled(kPageWidth, kPageHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

QByteArray thumbnailOf(const QImage &image, int edge) {
    return imaging::EncodeJpeg(image.scaled(edge, edge, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void styleCaption(TZekArea &area, int width) {
    area.AreaWidth = width;
    area.AreaHeight = 20;
    area.AreaCentering = true;
    area.AreaColor = kWhite;
    area.AreaEffectValue = 50;
    area.AreaJustify = ajHeightOnly;
    area.MarginLeft = area.MarginRight = 4;
    area.MarginTop = area.MarginBottom = 2;
    area.Font.Color = 0;
    area.FontFramingColor = kWhite;
    area.TextJustify = tjCenterJustify;
}

std::unique_ptr<TQuillmereImageSetting> thumbSetting(int edge) {
    auto setting = std::make_unique<TQuillmereImageSetting>();
    setting->Image.AreaWidth = setting->Image.AreaHeight = edge;
    setting->Image.MarginLeft = setting->Image.MarginTop = setting->Image.MarginRight = 8;
    setting->Image.MarginBottom = 28;
    setting->Image.FrameWidth = setting->Image.FrameHeight = 3;
    setting->Image.FrameColor = kWhite;
    styleCaption(setting->Title, edge);
    setting->Title.AreaTop = edge + 4;
    return setting;
}

// Slots of an adImage page in a near-square grid.
void addImageSlots(TQuillmereAlbum &album, int perPage) {
    const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(perPage))));
    const int rows = (perPage + columns - 1) / columns;
    const int cellWidth = kPageWidth / columns;
    const int cellHeight = kPageHeight / rows;
    for (int i = 0; i < perPage; ++i) {
        auto setting = std::make_unique<TQuillmereImageSetting>();
        TZekArea &image = setting->Image;
        image.AreaLeft = (i % columns) * cellWidth + 10;
        image.AreaTop = (i / columns) * cellHeight + 10;
        image.AreaWidth = cellWidth - 20;
        image.AreaHeight = cellHeight - 50;
        image.FrameWidth = image.FrameHeight = 4;
        image.FrameColor = kWhite;
        styleCaption(setting->Title, image.AreaWidth);
        setting->Title.AreaTop = image.AreaHeight + 6;
        setting->Text.AreaTop = image.AreaHeight + 26;
        setting->Text.AreaWidth = image.AreaWidth;
        setting->Text.AreaHeight = 16;
        album.ImageSettings.push_back(std::move(setting));
    }
}

void setCover(TQuillmereAlbum &album, const QByteArray &jpeg, const QImage &image, const QString &text, int thumb) {
    TQuillmereCoverItem &cover = album.AlbumCover;
    cover.Image.JpgImage.bytes = jpeg;
    cover.Image.ThumbImage.bytes = thumbnailOf(image, thumb);
    TZekArea &picture = cover.Setting.Image;
    picture.AreaTop = 40;
    picture.AreaWidth = 480;
    picture.AreaHeight = 360;
    picture.AreaJustify = ajWidthOnly;
    picture.FrameWidth = picture.FrameHeight = 6;
    picture.FrameColor = kWhite;
    TZekArea &caption = cover.Setting.Text;
    caption.AreaTop = 430;
    caption.AreaWidth = 400;
    caption.AreaHeight = 40;
    caption.AreaCentering = true;
    caption.AreaJustify = ajWidthHeight;
    caption.MarginLeft = caption.MarginRight = caption.MarginTop = caption.MarginBottom = 6;
    caption.FrameEnable = true;
    caption.FrameColor = kWhite;
    caption.AreaEffectValue = 40;
    caption.Font.Height = -20;
    caption.Font.Color = 0;
    caption.TextJustify = tjCenterJustify;
    caption.TextDecoration = tdFraming;
    caption.FontFramingColor = kWhite;
    album.DetailData.CoverText = text;
}

void addTextItem(TQuillmereAlbum &album, const QString &text) {
    auto item = std::make_unique<TQuillmereTextItem>();
    item->TextEnable = true;
    item->TextArea.AreaPosi = album.TextItems.empty() ? apLeftBottom : apDirect;
    item->TextArea.AreaLeft = 10;
    item->TextArea.AreaTop = 10 + 30 * static_cast<int>(album.TextItems.size());
    item->TextArea.AreaWidth = 300;
    item->TextArea.AreaHeight = 24;
    item->TextArea.AreaJustify = ajWidthHeight;
    item->TextArea.MarginLeft = item->TextArea.MarginRight = 6;
    item->TextArea.FrameEnable = true;
    item->TextArea.FrameColor = kWhite;
    item->TextArea.AreaEffectValue = 60;
    item->TextArea.Font.Color = 0;
    item->TextLines = text.split(QLatin1Char('\n'));
    album.TextItems.push_back(std::move(item));
}

}  // namespace

AlbumBuildResult MakeAlbum(const QStringList &pictures, const AlbumBuildOptions &options, const QString &out,
                           const AlbumBuildProgress &progress) {
    AlbumBuildResult result;
    QString *error = &result.error;
    TQuillmereAlbum album;
    TQuillmereAlbumInfo &info = album.AlbumInfo;
    info.AlbumName = options.name;
    info.AlbumDescription = options.description;
    info.Author = options.author;
    info.CreateDate = QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
    info.AlbumDispType = options.displayType;
    info.ImageAreaMarginLeft = info.ImageAreaMarginTop = info.ImageAreaMarginRight = info.ImageAreaMarginBottom = 10;
    info.ThumbSettings.ImageWidth = info.ThumbSettings.ImageHeight = options.thumbSize;
    info.ThumbSettings.MarginLeft = info.ThumbSettings.MarginTop = 5;
    info.ThumbSettings.MarginRight = info.ThumbSettings.MarginBottom = 5;
    info.ThumbSettings.EffectKind = options.effectKind;
    info.ThumbSettings.EffactValue = options.effectValue;
    info.TitleVisible = true;
    info.Brightness = 1.0;

    if (options.displayType == adThumb) album.ImageSettings.push_back(thumbSetting(options.thumbSize));
    if (options.displayType == adImage) addImageSlots(album, std::max(1, options.perPage));

    if (PicturesPassAlbumLimit(pictures, options)) {
        result.error = QStringLiteral("the pictures would make the album larger than the format's 2 GB");
        return result;
    }
    const int total = static_cast<int>(pictures.size());
    for (int i = 0; i < total; ++i) {
        if (progress && !progress(i, total)) {
            result.cancelled = true;
            result.error = QStringLiteral("cancelled");
            return result;
        }
        auto item = std::make_unique<TQuillmereAlbumItem>();
        QImage image;
        QString reason;
        if (!loadPicture(pictures[i], item->JpgImage.bytes, image, &reason)) {
            result.leftOut.append(reason);
            continue;
        }
        if (options.fitToPage) fitToPage(item->JpgImage.bytes, image);
        const QFileInfo source(pictures[i]);
        const int index = static_cast<int>(album.AlbumItems.size());
        item->IndexNo = index;
        item->FileName = source.fileName();
        item->FileSize = static_cast<int32_t>(std::min<qint64>(source.size(), 2147483647));
        item->ThumbImage.bytes = thumbnailOf(image, options.thumbSize);
        item->Text1 = source.completeBaseName();
        item->ImageComment = options.comments.value(i);
        if (!item->ImageComment.isEmpty())
            album.DetailData.ImageCommentList.append(QStringLiteral("%1=%2").arg(index).arg(item->ImageComment));
        album.AlbumItems.push_back(std::move(item));
    }
    if (progress && !progress(total, total)) {
        result.cancelled = true;
        result.error = QStringLiteral("cancelled");
        return result;
    }
    if (album.AlbumItems.empty() && total > 0) {
        result.error = QStringLiteral("no readable picture");
        return result;
    }

    // A cover or background that cannot be read is left empty, not the album.
    QByteArray coverJpeg;
    QImage coverImage;
    QString reason;
    if (!options.coverPicture.isEmpty() && loadPicture(options.coverPicture, coverJpeg, coverImage, &reason))
        setCover(album, coverJpeg, coverImage, options.coverText, options.thumbSize);
    else
        album.DetailData.CoverText = options.coverText;
    if (!reason.isEmpty()) result.warnings.append(reason);

    QImage backImage;
    reason.clear();
    if (!options.background.isEmpty() && !loadPicture(options.background, info.BackImage.bytes, backImage, &reason)) {
        result.warnings.append(reason);
        info.BackImage.bytes.clear();
    } else if (!options.background.isEmpty()) {
        info.BackImageFileName = QFileInfo(options.background).fileName();
        info.BackPosition = options.backgroundCentered ? QStringLiteral("center") : QStringLiteral("arrange");
        info.BackStretch = options.backgroundStretched;
    }

    for (const QString &text : options.texts) addTextItem(album, text);

    QByteArray music;
    if (!options.music.isEmpty()) {
        if (!ReadRegularFile(options.music, music, error)) return result;
        const QFileInfo source(options.music);
        album.BgmInfo.BgmFileName = source.fileName();
        album.BgmInfo.BgmFileDir = source.absolutePath();
        album.BgmInfo.Title = options.musicTitle;
        album.BgmInfo.Volume = 800;
        album.BgmInfo.FeedIn = true;
        album.BgmInfo.RepeatPlay = true;
    }
    result.ok = WriteAlbum(out, album, music, error);
    return result;
}

bool PicturesPassAlbumLimit(const QStringList &pictures, const AlbumBuildOptions &options) {
    // Pictures fitted to the page stay small whatever their sources.
    if (options.fitToPage) return false;
    qint64 total = 0;
    for (const QString &picture : pictures) total += std::max<qint64>(QFileInfo(picture).size(), 0);
    return total > kAlbumSizeLimit;
}

bool BuildAlbum(const QStringList &pictures, const AlbumBuildOptions &options, const QString &out, QString *error) {
    const AlbumBuildResult result = MakeAlbum(pictures, options, out);
    if (!result.ok && error) *error = result.error;
    return result.ok;
}

}  // namespace qm
