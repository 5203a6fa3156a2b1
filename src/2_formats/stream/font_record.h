#pragma once
// The font object that streamed records nest ("Image.Font.Style"): the
// properties of the original platform font, in their stream order.

#include "stream/property.h"

namespace qm::stream {

enum TFontPitch : int32_t { fpDefault, fpVariable, fpFixed };
enum TFontStyle : int32_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = uint32_t;  // bit n = TFontStyle n

extern const EnumType kFontPitchType;
extern const EnumType kFontStyleType;

inline constexpr int32_t kDefaultCharset = 1;  // DEFAULT_CHARSET
inline constexpr int32_t kClWindowText = static_cast<int32_t>(0xFF000008u);
inline constexpr const char16_t kDefaultFontName[] = u"ＭＳ Ｐゴシック";  // maps to IPAPGothic on screen

class FontRecord final : public Streamable {
public:
    int32_t Charset = kDefaultCharset;
    int32_t Color = kClWindowText;
    int32_t Height = -12;  // negative: character height in pixels (9 points at 96 dpi)
    QString Name = QString::fromUtf16(kDefaultFontName);
    TFontPitch Pitch = fpDefault;
    TFontStyles Style = 0;

    // Points at 96 dpi, derived from Height; published but never streamed.
    int32_t size() const;
    void setSize(int32_t points);

    const char *className() const override { return "TFont"; }
    void listProperties(PropertyList &out) override;

    bool operator==(const FontRecord &o) const {
        return Charset == o.Charset && Color == o.Color && Height == o.Height && Name == o.Name && Pitch == o.Pitch &&
               Style == o.Style;
    }
};

}  // namespace qm::stream
