/*
 * Builds an album file from a list of pictures. MakeAlbum() first checks the estimated size, then
 * runs writeAlbumPass(), which prepares the settings, cover, background, texts and music, opens
 * the stream writer and adds the pictures one by one in list order. The writer needs a picture
 * count before it is known how many can be read, so a pass may end in HeadChanged and be repeated
 * with the count it found. Unreadable pictures are skipped and reported, while failed music, a
 * write error or a cancel ends the build.
 */
#include "albummaking/album_builder.h"
#include "albummaking/album_pictures.h"

#include "base/regular_file.h"

#include "album/album.h"
#include "album/album_writer.h"
#include "music/mp3_id3.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace qm {
using namespace stream;

namespace {

// The page size serves both as the area divided into image slots and as the box pictures are
// fitted to when fitToPage is set.
constexpr int kPageWidth = 780;
constexpr int kPageHeight = 560;
constexpr int kWhite = 0xFFFFFF;

// Pictures are read on two threads: decoding, not writing, is the album's cost.
constexpr int kReadingJobs = 2;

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
    // Counted from the image's height: an edge of 120 puts the title at 124.
    setting->Title.AreaTop = edge + 4;
    return setting;
}

// Slots of an adImage page in a near-square grid.
void addImageSlots(TQuillmereAlbum &album, int perPage) {
    // Rounding the square root up gives the columns, and the rows follow by division rounded up.
    // Five pictures give 3 columns and (5 + 2) / 3 = 2 rows, so cells are 260 × 280 and images 240
    // × 230. perPage must be at least 1, or the divisions below would be by zero; prepareAlbum()
    // clamps it.
    const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(perPage))));
    const int rows = (perPage + columns - 1) / columns;
    const int cellWidth = kPageWidth / columns;
    const int cellHeight = kPageHeight / rows;
    for (int i = 0; i < perPage; ++i) {
        auto setting = std::make_unique<TQuillmereImageSetting>();
        TZekArea &image = setting->Image;
        // The slot index runs along a row first: with 3 columns, slot 4 is column 1 of row 1.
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

// The picture is taken by value so that its bytes can be moved into the album instead of copied.
void setCover(TQuillmereAlbum &album, AlbumPicture source, const QString &text) {
    TQuillmereCoverItem &cover = album.AlbumCover;
    cover.Image.JpgImage.bytes = std::move(source.stored);
    cover.Image.ThumbImage.bytes = std::move(source.thumbnail);
    TZekArea &picture = cover.Setting.Image;
    picture.AreaTop = 40;
    picture.AreaWidth = 480;
    picture.AreaHeight = 360;
    picture.AreaJustify = ajWidthOnly;
    picture.FrameWidth = picture.FrameHeight = 6;
    picture.FrameColor = kWhite;
    TZekArea &caption = cover.Setting.Text;
    // The picture above ends at 40 + 360 = 400, so the caption starts 30 below it and ends at 470,
    // within the page height.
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
    // Only the first text is anchored to a corner; later ones use their own coordinates. The index
    // is read before the item is appended, so the second text gets top 40 and the third 70.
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

// The album without its items: header, page settings, cover, background,
// texts and music. False with the reason when the music cannot be read.
bool prepareAlbum(TQuillmereAlbum &album, QByteArray &music, const AlbumBuildOptions &options,
                  AlbumBuildResult &result) {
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

    // Image settings are added for these two display types only: one shared setting for
    // thumbnails, one per slot for image pages.
    if (options.displayType == adThumb) album.ImageSettings.push_back(thumbSetting(options.thumbSize));
    if (options.displayType == adImage) addImageSlots(album, std::max(1, options.perPage));

    // A cover or background that cannot be read is left empty, not the album.
    const int thumbEdge = options.thumbSize;
    // Set before the cover is read, so the text stays in the album when there is no cover picture
    // or it cannot be read.
    album.DetailData.CoverText = options.coverText;
    if (!options.coverPicture.isEmpty()) {
        // The empty size means no page box is passed, so fitToPage has no bearing on the cover or
        // the background.
        AlbumPicture cover = ReadAlbumPicture(options.coverPicture, thumbEdge, {});
        if (cover.ok())
            setCover(album, std::move(cover), options.coverText);
        else
            result.warnings.append(cover.reason);
    }
    if (!options.background.isEmpty()) {
        AlbumPicture back = ReadAlbumPicture(options.background, thumbEdge, {});
        if (back.ok()) {
            info.BackImage.bytes = std::move(back.stored);
            info.BackImageFileName = QFileInfo(options.background).fileName();
            info.BackPosition = options.backgroundCentered ? QStringLiteral("center") : QStringLiteral("arrange");
            info.BackStretch = options.backgroundStretched;
        } else {
            result.warnings.append(back.reason);
        }
    }

    for (const QString &text : options.texts) addTextItem(album, text);

    if (!options.music.isEmpty()) {
        if (!ReadRegularFile(options.music, music, &result.error)) return false;
        const QFileInfo source(options.music);
        album.BgmInfo.BgmFileName = source.fileName();
        album.BgmInfo.BgmFileDir = source.absolutePath();
        // The file's ID3 tag is read only when the options give no title.
        album.BgmInfo.Title = options.musicTitle.isEmpty() ? ReadMp3Id3(options.music).Title : options.musicTitle;
        album.BgmInfo.Volume = std::clamp(options.musicVolume, 0, 1000);
        album.BgmInfo.FeedIn = true;
        album.BgmInfo.RepeatPlay = true;
    }
    return true;
}

// Callers assign this over their result, so warnings and left-out pictures gathered before the
// cancel are dropped.
AlbumBuildResult cancelled() {
    AlbumBuildResult result;
    result.cancelled = true;
    result.error = QStringLiteral("cancelled");
    return result;
}

// One pass over the pictures, each written as soon as it is read, so the
// album is never held whole and the disk works while pictures decode.
// `readable` tells how many pictures made it in.
AlbumStreamWriter::Finish writeAlbumPass(const QStringList &pictures, const AlbumBuildOptions &options,
                                         const QString &out, const AlbumBuildProgress &progress, int32_t planned,
                                         AlbumBuildResult &result, int32_t &readable) {
    using Finish = AlbumStreamWriter::Finish;
    TQuillmereAlbum album;
    QByteArray music;
    if (!prepareAlbum(album, music, options, result)) return Finish::Failed;
    AlbumStreamWriter writer(out);
    // The planned count goes in before any picture has been read; finish() later tells whether it
    // could stand.
    if (!writer.begin(album, music, planned)) {
        result.error = writer.errorString();
        return Finish::Failed;
    }
    // Frees the music before the pictures are read, so that both are not in memory together.
    music.clear();

    const int total = static_cast<int>(pictures.size());
    const QSize page = options.fitToPage ? QSize(kPageWidth, kPageHeight) : QSize();
    const int thumbEdge = options.thumbSize;
    // The reading function holds thumbEdge and page by reference. They are declared before the
    // queue and so outlive it.
    AlbumPictureQueue queue(
        pictures, [&](const QString &path) { return ReadAlbumPicture(path, thumbEdge, page); }, kReadingJobs);
    readable = 0;
    for (int i = 0; i < total; ++i) {
        // Asked before each picture, readable or not, so i counts sources handled and not items
        // written. An empty progress function means the pass cannot be cancelled.
        if (progress && !progress(i, total)) {
            result = cancelled();
            return Finish::Failed;
        }
        AlbumPicture picture = queue.take(i);
        if (!picture.ok()) {
            result.leftOut.append(picture.reason);
            continue;
        }
        TQuillmereAlbumItem item;
        item.JpgImage.bytes = std::move(picture.stored);
        item.ThumbImage.bytes = std::move(picture.thumbnail);
        const QFileInfo source(pictures[i]);
        // Items are numbered by what was written, while comments are looked up by source position.
        // If the second of three pictures is unreadable, the third gets IndexNo 1 but still takes
        // comment 2. A comment list that is too short yields empty comments.
        item.IndexNo = readable;
        item.FileName = source.fileName();
        // The field has 32 bits, so larger sources are recorded as 2147483647. This is the source
        // file's size, not that of the stored bytes.
        item.FileSize = static_cast<int32_t>(std::min<qint64>(source.size(), 2147483647));
        item.Text1 = source.completeBaseName();
        item.ImageComment = options.comments.value(i);
        if (!item.ImageComment.isEmpty())
            album.DetailData.ImageCommentList.append(QStringLiteral("%1=%2").arg(readable).arg(item.ImageComment));
        if (!writer.add(item)) {
            result.error = writer.errorString();
            return Finish::Failed;
        }
        ++readable;
    }
    // The last chance to cancel, after all pictures are added but before finish() completes the
    // file.
    if (progress && !progress(total, total)) {
        result = cancelled();
        return Finish::Failed;
    }
    // An empty picture list is not an error and goes on to finish(); only a list in which nothing
    // could be read fails.
    if (readable == 0 && total > 0) {
        result.error = QStringLiteral("no readable picture");
        return Finish::Failed;
    }
    // The album is passed a second time because its comment list has grown since begin().
    const Finish finish = writer.finish(album);
    if (finish == Finish::Failed) result.error = writer.errorString();
    return finish;
}

}  // namespace

AlbumBuildResult MakeAlbum(const QStringList &pictures, const AlbumBuildOptions &options, const QString &out,
                           const AlbumBuildProgress &progress) {
    if (PicturesPassAlbumLimit(pictures, options)) {
        AlbumBuildResult result;
        result.error = QStringLiteral("the pictures would make the album larger than the format's 2 GB");
        return result;
    }
    // Planned with every picture; when so many were left out that the
    // header's count needs fewer bytes, once more with the count found.
    int32_t planned = static_cast<int32_t>(pictures.size());
    for (int pass = 0; pass < 3; ++pass) {
        // Each pass starts with a fresh result, so warnings and left-out pictures from a repeated
        // pass are not listed twice.
        AlbumBuildResult result;
        int32_t readable = 0;
        const auto finish = writeAlbumPass(pictures, options, out, progress, planned, result, readable);
        // The next pass reads every picture again and restarts progress from 0. It can end this
        // way again if other pictures have become unreadable meanwhile, hence the limit of three
        // passes.
        if (finish == AlbumStreamWriter::Finish::HeadChanged) {
            planned = readable;
            continue;
        }
        result.ok = finish == AlbumStreamWriter::Finish::Written;
        return result;
    }
    AlbumBuildResult result;
    result.error = QStringLiteral("the pictures changed while the album was written");
    return result;
}

bool PicturesPassAlbumLimit(const QStringList &pictures, const AlbumBuildOptions &options) {
    // Pictures fitted to the page stay small whatever their sources.
    if (options.fitToPage) return false;
    qint64 total = 0;
    for (const QString &picture : pictures) total += std::max<qint64>(QFileInfo(picture).size(), 0);
    // An estimate from the source file sizes alone, without thumbnails, music or cover. A total
    // exactly at the limit still passes.
    return total > kAlbumSizeLimit;
}

// Runs without progress, so it cannot be cancelled. Only the error text is handed back, and error
// is left untouched on success; callers that want the warnings or left-out pictures need
// MakeAlbum().
bool BuildAlbum(const QStringList &pictures, const AlbumBuildOptions &options, const QString &out, QString *error) {
    const AlbumBuildResult result = MakeAlbum(pictures, options, out);
    if (!result.ok && error) *error = result.error;
    return result.ok;
}

}  // namespace qm
