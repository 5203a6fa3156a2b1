/*
 * Lists a font record's fields as named properties and converts between the stored height, in
 * 96ths of an inch with the sign turned, and a size in points.
 */
#include "settings/stream/font_record.h"

#include <cstdlib>

namespace qm::stream {

const EnumType kFontPitchType{"TFontPitch", {"fpDefault", "fpVariable", "fpFixed"}};
const EnumType kFontStyleType{"TFontStyle", {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}};

namespace {
// a * b / c rounded half away from zero, as the platform's MulDiv does.
int32_t mulDiv(int64_t a, int64_t b, int64_t c) {
    const int64_t product = a * b;
    const int64_t q = (std::llabs(product) + c / 2) / c;
    return static_cast<int32_t>(product < 0 ? -q : q);
}
}  // namespace

// A Height of -12 gives 864 / 96 = 9 points, and setting 9 points gives 864 / 72 = 12, stored as
// -12.
int32_t FontRecord::size() const { return -mulDiv(Height, 72, 96); }
void FontRecord::setSize(int32_t points) { Height = -mulDiv(points, 96, 72); }

void FontRecord::listProperties(PropertyList &out) {
    out.push_back(charsetProp("Charset", &Charset));
    out.push_back(colorProp("Color", &Color));
    out.push_back(intProp("Height", &Height));
    out.push_back(stringProp("Name", &Name));
    Property pitch = enumProp("Pitch", &Pitch, kFontPitchType);
    pitch.defaultValue = fpDefault;
    out.push_back(pitch);
    // Size has no field of its own: it reads and writes Height through the conversion, so it is
    // marked as not stored and setting either changes both.
    Property sizeProp = intProp("Size", &Height);
    sizeProp.stored = false;
    sizeProp.getInt = [](const void *height) -> int64_t { return -mulDiv(*static_cast<const int32_t *>(height), 72, 96); };
    sizeProp.setInt = [](void *height, int64_t points) { *static_cast<int32_t *>(height) = -mulDiv(points, 96, 72); };
    out.push_back(sizeProp);
    out.push_back(setProp("Style", &Style, kFontStyleType));
}

}  // namespace qm::stream
