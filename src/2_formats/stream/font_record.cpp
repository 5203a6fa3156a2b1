/*
 * Publishes a font's fields as property rows for streaming and converts between pixel height and
 * point size at 96 dpi. Height is the only stored measure; size, setSize and the Size row all work
 * on it.
 */
#include "stream/font_record.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace qm::stream {

// The position in the list is the ordinal, so the names must keep the order of TFontPitch.
const EnumType kFontPitchType{"TFontPitch", {"fpDefault", "fpVariable", "fpFixed"}};
const EnumType kFontStyleType{"TFontStyle", {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}};

namespace {
// -(a * b / c) rounded half away from zero, as the platform's MulDiv rounds,
// kept within 32 bits even for hostile values.
int32_t negatedMulDiv(int64_t a, int64_t b, int64_t c) {
    const int64_t product = a * b;
    // Adding c / 2 before dividing rounds the magnitude: 10 points give (960 + 36) / 72 = 13, so
    // Height is -13, and (936 + 48) / 96 leads back to 10.
    const int64_t q = (std::llabs(product) + c / 2) / c;
    return static_cast<int32_t>(std::clamp<int64_t>(product < 0 ? q : -q, INT32_MIN, INT32_MAX));
}
int32_t pointsFromHeight(int64_t height) {
    return negatedMulDiv(height, 72, 96);
}
int32_t heightFromPoints(int64_t points) {
    return negatedMulDiv(points, 96, 72);
}
}  // namespace

int32_t FontRecord::size() const {
    return pointsFromHeight(Height);
}
void FontRecord::setSize(int32_t points) {
    Height = heightFromPoints(points);
}

void FontRecord::listProperties(PropertyList &out) {
    out.push_back(charsetProp("Charset", &Charset));
    out.push_back(colorProp("Color", &Color));
    out.push_back(intProp("Height", &Height));
    out.push_back(stringProp("Name", &Name));
    Property pitch = enumProp("Pitch", &Pitch, kFontPitchType);
    pitch.defaultValue = fpDefault;
    out.push_back(pitch);
    // Size shares Height's field: a stream may set it, but writing skips it, as Height already
    // carries the value.
    Property sizeProp = intProp("Size", &Height);
    sizeProp.stored = false;
    sizeProp.getInt = [](const void *height) -> int64_t {
        return pointsFromHeight(*static_cast<const int32_t *>(height));
    };
    sizeProp.setInt = [](void *height, int64_t points) { *static_cast<int32_t *>(height) = heightFromPoints(points); };
    out.push_back(sizeProp);
    out.push_back(setProp("Style", &Style, kFontStyleType));
}

}  // namespace qm::stream
