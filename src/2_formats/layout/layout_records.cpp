/*
 * Holds the stored names of five enumerations and the property lists of three layout records. Each
 * listProperties pairs a stored name with the address of a member, so a list belongs to the one
 * object it was made from and is of use just while that object lives. The enumeration members also
 * pass their name table, which ties the number in memory to the identifier in the file.
 */
#include "layout/layout_records.h"

namespace qm {
using namespace stream;

// The names stand in the order of the enumerators, which count from 0: zekMozaic is 2 and is the
// third name. A new enumerator needs its name at the same position. The spellings belong to the
// file format, so renaming one would leave existing files with an unknown identifier.
const EnumType kZekEffectKindType{"TZekEffectKind", {"zekAlpha", "zekBright", "zekMozaic", "zekGiza", "zekNone"}};
const EnumType kZekAreaPosiType{"TZekAreaPosi",
                                {"apLeftTop", "apRightTop", "apLeftBottom", "apRightBottom", "apDirect"}};
const EnumType kZekAreaJustifyType{"TZekAreaJustify", {"ajNone", "ajWidthOnly", "ajHeightOnly", "ajWidthHeight"}};
const EnumType kZekTextJustifyType{"TZekTextJustify", {"tjLeftJustify", "tjCenterJustify", "tjRightJustify"}};
const EnumType kZekTextDecorationType{"TZekTextDecoration", {"tdNone", "tdFraming", "tdShadow", "tdCarves"}};

// Unlike the cache records, this calls no base listProperties first, since the class derives from
// Streamable and not from Component.
void TZekArea::listProperties(PropertyList &out) {
    out.push_back(enumProp("AreaPosi", &AreaPosi, kZekAreaPosiType));
    out.push_back(intProp("AreaLeft", &AreaLeft));
    out.push_back(intProp("AreaTop", &AreaTop));
    out.push_back(intProp("AreaWidth", &AreaWidth));
    out.push_back(intProp("AreaHeight", &AreaHeight));
    out.push_back(colorProp("AreaColor", &AreaColor));
    out.push_back(intProp("AreaEffectValue", &AreaEffectValue));
    out.push_back(enumProp("AreaJustify", &AreaJustify, kZekAreaJustifyType));
    out.push_back(boolProp("AreaCentering", &AreaCentering));
    out.push_back(intProp("MarginLeft", &MarginLeft));
    out.push_back(intProp("MarginTop", &MarginTop));
    out.push_back(intProp("MarginRight", &MarginRight));
    out.push_back(intProp("MarginBottom", &MarginBottom));
    out.push_back(boolProp("FrameEnable", &FrameEnable));
    out.push_back(intProp("FrameWidth", &FrameWidth));
    out.push_back(intProp("FrameHeight", &FrameHeight));
    out.push_back(colorProp("FrameColor", &FrameColor));
    out.push_back(pictureProp("FrameImage", &FrameImage));
    out.push_back(enumProp("EffectKind", &EffectKind, kZekEffectKindType));
    // The font is a record with properties of its own, so it is listed as a nested object instead
    // of a plain value.
    out.push_back(objectProp("Font", &Font));
    out.push_back(colorProp("FontFramingColor", &FontFramingColor));
    out.push_back(enumProp("TextJustify", &TextJustify, kZekTextJustifyType));
    out.push_back(enumProp("TextDecoration", &TextDecoration, kZekTextDecorationType));
}

void TZekThumbnailSettings::listProperties(PropertyList &out) {
    out.push_back(boolProp("IsCover", &IsCover));
    out.push_back(intProp("ImageWidth", &ImageWidth));
    out.push_back(intProp("ImageHeight", &ImageHeight));
    out.push_back(intProp("MarginLeft", &MarginLeft));
    out.push_back(intProp("MarginTop", &MarginTop));
    out.push_back(intProp("MarginRight", &MarginRight));
    out.push_back(intProp("MarginBottom", &MarginBottom));
    // Shares its name table with TZekArea, so a changed effect name affects both records.
    out.push_back(enumProp("EffectKind", &EffectKind, kZekEffectKindType));
    out.push_back(intProp("EffactValue", &EffactValue));
}

void TZekImageSettings::listProperties(PropertyList &out) {
    out.push_back(boolProp("Enable", &Enable));
    out.push_back(intProp("ImageLeft", &ImageLeft));
    out.push_back(intProp("ImageTop", &ImageTop));
    out.push_back(intProp("ImageWidth", &ImageWidth));
    out.push_back(intProp("ImageHeight", &ImageHeight));
    out.push_back(intProp("FrameWidth", &FrameWidth));
    out.push_back(intProp("FrameHeight", &FrameHeight));
    out.push_back(colorProp("FrameColor", &FrameColor));
}

}  // namespace qm
