/*
 * Translates between identifiers and numbers for colours and font character sets. Two constant
 * tables hold the pairs, and both directions scan them from the top: lookup finds a value by
 * identifier, nameOf finds the identifier by value. The public functions only choose the table. A
 * miss is reported as nullopt or nullptr, so the caller decides what stands in for an unlisted
 * entry.
 */
#include "stream/identifiers.h"

#include <array>
#include <utility>

namespace qm::stream {
namespace {

using Entry = std::pair<const char *, int32_t>;

// Adds in unsigned arithmetic because 0xFF000000 does not fit into int32_t; the cast then gives a
// negative number. For example, sys(5) is 0xFF000005, which is -16777211.
constexpr int32_t sys(int32_t index) {
    return static_cast<int32_t>(0xFF000000u + static_cast<uint32_t>(index));
}

// Each value occurs once, so the order of rows does not affect nameOf. The system indices have a
// gap: 25 is not listed, and colorIdentifier returns nullptr for it.
constexpr std::array kColors{
    Entry{"clBlack", 0x000000},
    Entry{"clMaroon", 0x000080},
    Entry{"clGreen", 0x008000},
    Entry{"clOlive", 0x008080},
    Entry{"clNavy", 0x800000},
    Entry{"clPurple", 0x800080},
    Entry{"clTeal", 0x808000},
    Entry{"clGray", 0x808080},
    Entry{"clSilver", 0xC0C0C0},
    Entry{"clRed", 0x0000FF},
    Entry{"clLime", 0x00FF00},
    Entry{"clYellow", 0x00FFFF},
    Entry{"clBlue", 0xFF0000},
    Entry{"clFuchsia", 0xFF00FF},
    Entry{"clAqua", 0xFFFF00},
    Entry{"clWhite", 0xFFFFFF},
    Entry{"clMoneyGreen", 0xC0DCC0},
    Entry{"clSkyBlue", 0xF0CAA6},
    Entry{"clCream", 0xF0FBFF},
    Entry{"clMedGray", 0xA4A0A0},
    Entry{"clNone", 0x1FFFFFFF},
    Entry{"clDefault", 0x20000000},
    Entry{"clScrollBar", sys(0)},
    Entry{"clBackground", sys(1)},
    Entry{"clActiveCaption", sys(2)},
    Entry{"clInactiveCaption", sys(3)},
    Entry{"clMenu", sys(4)},
    Entry{"clWindow", sys(5)},
    Entry{"clWindowFrame", sys(6)},
    Entry{"clMenuText", sys(7)},
    Entry{"clWindowText", sys(8)},
    Entry{"clCaptionText", sys(9)},
    Entry{"clActiveBorder", sys(10)},
    Entry{"clInactiveBorder", sys(11)},
    Entry{"clAppWorkSpace", sys(12)},
    Entry{"clHighlight", sys(13)},
    Entry{"clHighlightText", sys(14)},
    Entry{"clBtnFace", sys(15)},
    Entry{"clBtnShadow", sys(16)},
    Entry{"clGrayText", sys(17)},
    Entry{"clBtnText", sys(18)},
    Entry{"clInactiveCaptionText", sys(19)},
    Entry{"clBtnHighlight", sys(20)},
    Entry{"cl3DDkShadow", sys(21)},
    Entry{"cl3DLight", sys(22)},
    Entry{"clInfoText", sys(23)},
    Entry{"clInfoBk", sys(24)},
    Entry{"clHotLight", sys(26)},
    Entry{"clGradientActiveCaption", sys(27)},
    Entry{"clGradientInactiveCaption", sys(28)},
    Entry{"clMenuHighlight", sys(29)},
    Entry{"clMenuBar", sys(30)},
};
// The array takes its size from its rows, so a row lost or added by accident stops the build here.
// Change the count together with the table.
static_assert(kColors.size() == 52);

// The numbers are sparse, so many small values, such as 3, have no identifier.
constexpr std::array kCharsets{
    Entry{"ANSI_CHARSET", 0},     Entry{"DEFAULT_CHARSET", 1},      Entry{"SYMBOL_CHARSET", 2},
    Entry{"MAC_CHARSET", 77},     Entry{"SHIFTJIS_CHARSET", 128},   Entry{"HANGEUL_CHARSET", 129},
    Entry{"JOHAB_CHARSET", 130},  Entry{"GB2312_CHARSET", 134},     Entry{"CHINESEBIG5_CHARSET", 136},
    Entry{"GREEK_CHARSET", 161},  Entry{"TURKISH_CHARSET", 162},    Entry{"HEBREW_CHARSET", 177},
    Entry{"ARABIC_CHARSET", 178}, Entry{"BALTIC_CHARSET", 186},     Entry{"RUSSIAN_CHARSET", 204},
    Entry{"THAI_CHARSET", 222},   Entry{"EASTEUROPE_CHARSET", 238}, Entry{"OEM_CHARSET", 255},
};
static_assert(kCharsets.size() == 18);

// Compares without regard to case, for character sets as well as for colours, and needs the whole
// identifier to match.
template <size_t N>
std::optional<int32_t> lookup(const std::array<Entry, N> &table, QByteArrayView identifier) {
    for (const auto &[name, value] : table)
        if (identifier.compare(QByteArrayView(name), Qt::CaseInsensitive) == 0) return value;
    return std::nullopt;
}

// Returns the table's own spelling. The pointer refers to a string literal, so it stays valid for
// the whole run and must not be freed.
template <size_t N>
const char *nameOf(const std::array<Entry, N> &table, int32_t value) {
    for (const auto &[name, v] : table)
        if (v == value) return name;
    return nullptr;
}

}  // namespace

std::optional<int32_t> colorFromIdentifier(QByteArrayView identifier) {
    return lookup(kColors, identifier);
}
const char *colorIdentifier(int32_t color) {
    return nameOf(kColors, color);
}
std::optional<int32_t> charsetFromIdentifier(QByteArrayView identifier) {
    return lookup(kCharsets, identifier);
}
const char *charsetIdentifier(int32_t charset) {
    return nameOf(kCharsets, charset);
}

}  // namespace qm::stream
