#pragma once
// The streamed records of an album file, with their property tables.

#include "layout/layout_records.h"
#include "stream/property.h"

#include <memory>
#include <vector>

namespace qm {

enum TQuillmereAlbumDisp : int32_t { adThumb, adImage, adItem };
extern const stream::EnumType kQuillmereAlbumDispType;

// Header of an album.
class TQuillmereAlbumInfo final : public stream::Component {
public:
    QString AlbumName;
    QString AlbumDescription;
    int32_t FileCount = 0;
    int32_t VisibleCount = 0;
    QString Author;
    QString CreateDate;
    QString Version;
    int32_t ImageAreaMarginLeft = 0;
    int32_t ImageAreaMarginTop = 0;
    int32_t ImageAreaMarginRight = 0;
    int32_t ImageAreaMarginBottom = 0;
    TZekThumbnailSettings ThumbSettings;
    TQuillmereAlbumDisp AlbumDispType = adThumb;
    int32_t TextItemCount = 0;
    double Brightness = 0.0;
    stream::PictureData BackImage;
    QString BackImageFileName;
    QString BackPosition;
    bool BackStretch = false;
    bool TitleVisible = false;
    bool Text1Visible = false;
    bool Text2Visible = false;
    bool Text3Visible = false;

    const char *className() const override { return "TQuillmereAlbumInfo"; }
    void listProperties(stream::PropertyList &out) override;
};

// Layout of one picture slot.
class TQuillmereImageSetting final : public stream::Component {
public:
    TZekArea Image;
    TZekArea Title;
    TZekArea Text;

    const char *className() const override { return "TQuillmereImageSetting"; }
    void listProperties(stream::PropertyList &out) override;
};

// A free text box drawn on every page.
class TQuillmereTextItem final : public stream::Component {
public:
    bool TextEnable = false;
    TZekArea TextArea;
    QStringList TextLines;

    const char *className() const override { return "TQuillmereTextItem"; }
    void listProperties(stream::PropertyList &out) override;
};

// The music track; BgmFileSize raw MP3 bytes follow the record.
class TQuillmereBgmInfo final : public stream::Component {
public:
    QString BgmFileName;
    QString BgmFileDir;
    int32_t BgmFileSize = 0;
    QString Title;
    int32_t Volume = 0;
    bool FeedIn = false;
    bool RepeatPlay = false;

    const char *className() const override { return "TQuillmereBgmInfo"; }
    void listProperties(stream::PropertyList &out) override;
};

// One picture of the album.
class TQuillmereAlbumItem final : public stream::Component {
public:
    int32_t IndexNo = 0;
    QString ImageComment;
    QString FileName;
    int32_t FileSize = 0;
    stream::PictureData JpgImage;
    stream::PictureData ThumbImage;
    QString Text1;
    QString Text2;
    QString Text3;

    const char *className() const override { return "TQuillmereAlbumItem"; }
    void listProperties(stream::PropertyList &out) override;
};

// Cover text and the comments of the pictures ("IndexNo=comment" lines).
class TQuillmereDetailData final : public stream::Component {
public:
    QString CoverText;
    QStringList ImageCommentList;

    // The value of the line named `name`; empty when there is none.
    QString commentFor(const QString &name) const;

    const char *className() const override { return "TQuillmereDetailData"; }
    void listProperties(stream::PropertyList &out) override;
};

// The cover: never streamed as a whole, its parts are.
struct TQuillmereCoverItem {
    bool Enabled = false;
    TQuillmereAlbumItem Image;
    TQuillmereImageSetting Setting;
};

using TQuillmereAlbumItemList = std::vector<std::unique_ptr<TQuillmereAlbumItem>>;
using TQuillmereImageSettingList = std::vector<std::unique_ptr<TQuillmereImageSetting>>;
using TQuillmereTextItemList = std::vector<std::unique_ptr<TQuillmereTextItem>>;

}  // namespace qm
