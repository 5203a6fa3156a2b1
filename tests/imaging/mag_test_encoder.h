#pragma once
// A small MAG encoder for the tests, written from the published description
// of the format as the inverse of decoding and kept apart from the plug-in's
// code: pictures of any size, offset and colour count are encoded here and
// must come back unchanged from the plug-in.

#include <QByteArray>

#include <array>
#include <cstdint>
#include <vector>

namespace qm::test {

struct MagPicture {
    int colors = 16;  // 16 or 256
    int left = 0;     // x start
    int top = 0;      // y start
    int width = 1;
    int height = 1;
    bool lines200 = false;         // the screen mode's 200-line bit
    std::vector<uint8_t> indices;  // width × height, top line first
    std::vector<uint8_t> grb;      // colors × 3: green, red, blue
    QByteArray comment;
    bool literalOnly = false;  // never copy: every unit from the pixel stream
};

struct MagEncoding {
    QByteArray file;
    std::array<int, 16> flagUse{};  // how often each flag was written
};

MagEncoding encodeMag(const MagPicture &picture);

// A picture filled with one of five patterns (0 stripes, 1 blocks, 2 noise
// with repeats, 3 a ramp, 4 noise copied at every copy distance) that make
// the encoder use many different copy flags.
MagPicture patternPicture(int colors, int left, int width, int height, int pattern, bool lines200 = false);

}  // namespace qm::test
