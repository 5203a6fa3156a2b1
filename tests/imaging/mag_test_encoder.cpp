/*
 * Builds MAG files in memory, together with the pictures to put in them, so that a decoder can be
 * checked against known pixels. patternPicture makes a repeatable picture, and encodeMag packs its
 * indices into lines of two-byte units and describes each unit by a copy flag or as literal
 * pixels. The flags are then stored as differences from the line above, split into a bit stream
 * (flag A) and the non-zero bytes (flag B). Both functions use the same table of copy distances:
 * one to find copies, the other to plant them.
 */
#include "imaging/mag_test_encoder.h"

#include <algorithm>

namespace qm::test {

namespace {

// Where flags 1 … 15 copy from: units to the left, lines up (0: the pixel stream).
constexpr int kLeft[16] = {0, 1, 2, 4, 0, 1, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0};
// The index is the flag value stored in the file, so both tables must keep their order. Flag 14,
// for example, copies from two units left and eight lines up.
constexpr int kUp[16] = {0, 0, 0, 0, 1, 1, 2, 2, 2, 4, 4, 4, 8, 8, 8, 16};

void put16(QByteArray &out, int v) {
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>((v >> 8) & 0xFF));
}

void put32(QByteArray &out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

MagEncoding encodeMag(const MagPicture &p) {
    MagEncoding result;
    // A flag byte holds two flags of a two-byte unit each, so it covers four bytes: 4 pixels at 8
    // bits or 8 pixels at 4 bits.
    const int perFlagByte = p.colors == 256 ? 4 : 8;
    // Stored lines start and end on whole flag bytes. With 16 colours, left 3 and width 10, the
    // pixels 3 to 12 widen to 0 to 15: 2 flag bytes, 4 units and 8 bytes per line.
    const int first = p.left / perFlagByte * perFlagByte;
    const int end = (p.left + p.width - 1) / perFlagByte * perFlagByte + perFlagByte;
    const int flagBytes = (end - first) / perFlagByte;
    const int units = flagBytes * 2;
    const int lineBytes = units * 2;

    // The lines as stored: packed indices, zero outside x start … x end.
    std::vector<std::vector<uint8_t>> lines(p.height, std::vector<uint8_t>(lineBytes, 0));
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const int at = p.left - first + x;
            const uint8_t index = p.indices[static_cast<size_t>(y) * p.width + x];
            if (p.colors == 256)
                lines[y][at] = index;
            else
                lines[y][at / 2] |= static_cast<uint8_t>((at % 2) ? (index & 0x0F) : (index & 0x0F) << 4);
        }
    }

    QByteArray flagA, flagB, pixels;
    // Starts as zeros and is carried from line to line, so the first line is stored as its plain
    // flags and a line that repeats the flags above adds nothing to flag B.
    std::vector<uint8_t> previous(flagBytes, 0);
    int bit = 0;
    uint8_t pending = 0;
    for (int y = 0; y < p.height; ++y) {
        std::vector<int> flags(units, 0);
        for (int u = 0; u < units; ++u) {
            const uint8_t *unit = &lines[y][u * 2];
            int chosen = 0;
            // Takes the lowest flag whose source matches, and 0 if none does. literalOnly skips
            // the search, which sends each unit to the pixel stream.
            for (int f = 1; f < 16 && !p.literalOnly; ++f) {
                // Sources above the first line or left of the first unit are never used.
                if (kUp[f] > y || kLeft[f] > u) continue;
                const uint8_t *from = &lines[y - kUp[f]][(u - kLeft[f]) * 2];
                if (from[0] == unit[0] && from[1] == unit[1]) {
                    chosen = f;
                    break;
                }
            }
            flags[u] = chosen;
            ++result.flagUse[chosen];
            if (chosen == 0) pixels.append(reinterpret_cast<const char *>(unit), 2);
        }
        for (int i = 0; i < flagBytes; ++i) {
            // The left unit's flag goes into the high half of the byte.
            const uint8_t value = static_cast<uint8_t>(flags[2 * i] << 4 | flags[2 * i + 1]);
            const uint8_t change = value ^ previous[i];
            previous[i] = value;
            if (change) {
                pending |= static_cast<uint8_t>(0x80 >> bit);
                flagB.append(static_cast<char>(change));
            }
            // Flag A bits run on across line ends, highest bit first. A line of 3 flag bytes over
            // 6 lines gives 18 bits, hence 3 bytes; the unused bits of the last one stay zero.
            if (++bit == 8) {
                flagA.append(static_cast<char>(pending));
                pending = 0;
                bit = 0;
            }
        }
    }
    if (bit) flagA.append(static_cast<char>(pending));

    QByteArray &out = result.file;
    out = QByteArray("MAKI02  ") + QByteArray("QMTE") + QByteArray("test encoder").leftJustified(18, ' ') + p.comment +
          '\x1a';
    const int paletteBytes = p.colors * 3;
    // Offsets count from the header start, not from the start of the file, so the comment's length
    // does not matter. The palette follows the 32-byte header, which puts flag A at 80 for 16
    // colours and at 800 for 256.
    const uint32_t flagAOffset = 32 + paletteBytes;
    const uint32_t flagBOffset = flagAOffset + flagA.size();
    const uint32_t pixelOffset = flagBOffset + flagB.size();
    out.append('\0');  // header start
    out.append('\0');  // machine code
    out.append('\0');  // machine flags
    out.append(static_cast<char>((p.colors == 256 ? 0x80 : 0) | (p.lines200 ? 1 : 0)));
    put16(out, p.left);
    put16(out, p.top);
    // The end coordinates are inclusive, hence the - 1.
    put16(out, p.left + p.width - 1);
    put16(out, p.top + p.height - 1);
    put32(out, flagAOffset);
    put32(out, flagBOffset);
    put32(out, static_cast<uint32_t>(flagB.size()));
    put32(out, pixelOffset);
    put32(out, static_cast<uint32_t>(pixels.size()));
    QByteArray palette(paletteBytes, '\0');
    // A short colour list is filled up with zeros, and surplus values are ignored.
    for (int i = 0; i < paletteBytes && i < static_cast<int>(p.grb.size()); ++i)
        palette[i] = static_cast<char>(p.grb[i]);
    out += palette + flagA + flagB + pixels;
    return result;
}

MagPicture patternPicture(int colors, int left, int width, int height, int pattern, bool lines200) {
    MagPicture p;
    p.colors = colors;
    p.left = left;
    p.width = width;
    p.height = height;
    p.lines200 = lines200;
    p.indices.resize(static_cast<size_t>(width) * height);
    // The seed depends only on the pattern and the size, so the same arguments give the same
    // picture on each run.
    uint32_t seed = 12345u + static_cast<uint32_t>(pattern * 7919 + width * 31 + height);
    const auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    // Works as a mask because colors is a power of two: 16 gives 15, 256 gives 255.
    const int mask = colors - 1;
    // For pattern 4: the copy flag each stored unit repeats (0: new noise).
    const int perUnit = colors == 256 ? 2 : 4;
    const int first = left / (perUnit * 2) * (perUnit * 2);
    std::vector<int> unitFlag;
    // The 3 extra entries per line make room for units cut by the left and right edges. The
    // numbers are drawn for all patterns, so this loop also affects the noise that follows.
    for (int i = 0; i < height * (width / perUnit + 3); ++i) unitFlag.push_back(static_cast<int>(next() % 16));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int v = 0;
            switch (pattern % 5) {
                case 0:  // vertical stripes of different widths: copies from the left
                    v = (x / 3 + x / 7) & mask;
                    break;
                case 1:  // blocks that repeat every 1, 2, 4, 8 or 16 lines: copies from above
                    v = ((x / 5) * 3 + (y % (1 << (x / 9 % 5)))) & mask;
                    break;
                case 2:  // noise, with lines that repeat earlier ones and runs
                    v = static_cast<int>(next()) & mask;
                    if (y > 0 && next() % 3 == 0)
                        v = p.indices[static_cast<size_t>(y - 1 - next() % std::min(y, 16)) * width + x];
                    if (x > 0 && next() % 4 == 0) v = p.indices[static_cast<size_t>(y) * width + x - 1];
                    break;
                case 3:  // a diagonal ramp: little to copy
                    v = (x + y * 3) & mask;
                    break;
                default: {  // noise whose units repeat the unit at a copy distance chosen per unit
                    const int unit = (left - first + x) / perUnit;
                    const int f = unitFlag[static_cast<size_t>(y) * (width / perUnit + 3) + unit];
                    // Goes back by the chosen flag's distance in pixels and lines. Where that
                    // leaves the picture, or the flag is 0, the pixel becomes new noise; otherwise
                    // it repeats one already written.
                    const int fromX = x - kLeft[f] * perUnit, fromY = y - kUp[f];
                    v = f != 0 && fromX >= 0 && fromY >= 0 ? p.indices[static_cast<size_t>(fromY) * width + fromX]
                                                           : static_cast<int>(next()) & mask;
                    break;
                }
            }
            p.indices[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(v);
        }
    }
    p.grb.resize(static_cast<size_t>(colors) * 3);
    for (int i = 0; i < colors; ++i) {
        p.grb[i * 3] = static_cast<uint8_t>(i * 37);
        p.grb[i * 3 + 1] = static_cast<uint8_t>(255 - i);
        p.grb[i * 3 + 2] = static_cast<uint8_t>(i * 11 + 5);
    }
    return p;
}

}  // namespace qm::test
