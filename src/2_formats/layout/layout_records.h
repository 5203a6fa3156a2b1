#pragma once
// Where and how something is drawn on a thumbnail or album page: placed
// boxes, thumbnail cell settings and placed pictures. Their enumeration
// identifiers are stored by name in album files.

#include "stream/font_record.h"
#include "stream/property.h"

namespace qm {

enum TZekEffectKind : int32_t { zekAlpha, zekBright, zekMozaic, zekGiza, zekNone };
enum TZekAreaPosi : int32_t { apLeftTop, apRightTop, apLeftBottom, apRightBottom, apDirect };
enum TZekAreaJustify : int32_t { ajNone, ajWidthOnly, ajHeightOnly, ajWidthHeight };
enum TZekTextJustify : int32_t { tjLeftJustify, tjCenterJustify, tjRightJustify };
enum TZekTextDecoration : int32_t { tdNone, tdFraming, tdShadow, tdCarves };

extern const stream::EnumType kZekEffectKindType;
extern const stream::EnumType kZekAreaPosiType;
extern const stream::EnumType kZekAreaJustifyType;
extern const stream::EnumType kZekTextJustifyType;
extern const stream::EnumType kZekTextDecorationType;

// A placed box with colours, margins, a frame, a font and text alignment.
class TZekArea final : public stream::Streamable {
public:
    TZekAreaPosi AreaPosi = apLeftTop;
    int32_t AreaLeft = 0;
    int32_t AreaTop = 0;
    int32_t AreaWidth = 0;
    int32_t AreaHeight = 0;
    int32_t AreaColor = 0;
    int32_t AreaEffectValue = 0;
    TZekAreaJustify AreaJustify = ajNone;
    bool AreaCentering = false;
    int32_t MarginLeft = 0;
    int32_t MarginTop = 0;
    int32_t MarginRight = 0;
    int32_t MarginBottom = 0;
    bool FrameEnable = false;
    int32_t FrameWidth = 0;
    int32_t FrameHeight = 0;
    int32_t FrameColor = 0;
    stream::PictureData FrameImage;  // kept and streamed; nothing draws it
    TZekEffectKind EffectKind = zekAlpha;
    stream::FontRecord Font;
    int32_t FontFramingColor = 0;
    TZekTextJustify TextJustify = tjLeftJustify;
    TZekTextDecoration TextDecoration = tdNone;

    const char *className() const override { return "TZekArea"; }
    void listProperties(stream::PropertyList &out) override;
};

// Size of a thumbnail's picture box, the spacing around it and its hover effect.
class TZekThumbnailSettings final : public stream::Streamable {
public:
    bool IsCover = false;
    int32_t ImageWidth = 0;
    int32_t ImageHeight = 0;
    int32_t MarginLeft = 0;
    int32_t MarginTop = 0;
    int32_t MarginRight = 0;
    int32_t MarginBottom = 0;
    TZekEffectKind EffectKind = zekAlpha;
    int32_t EffactValue = 0;  // sic: the stored name

    const char *className() const override { return "TZekThumbnailSettings"; }
    void listProperties(stream::PropertyList &out) override;
};

// A placed picture with a frame.
class TZekImageSettings final : public stream::Streamable {
public:
    bool Enable = false;
    int32_t ImageLeft = 0;
    int32_t ImageTop = 0;
    int32_t ImageWidth = 0;
    int32_t ImageHeight = 0;
    int32_t FrameWidth = 0;
    int32_t FrameHeight = 0;
    int32_t FrameColor = 0;

    const char *className() const override { return "TZekImageSettings"; }
    void listProperties(stream::PropertyList &out) override;
};

}  // namespace qm
