#!/usr/bin/env python3
"""Writes the hand-made MAG fixtures of this folder.

Every flag A, flag B and pixel byte below is spelled out by hand from the
published description of the format; only the framing (signature, header
offsets, palette) is put together by `mag()`. The pixels each file must
decode to are written out in tests/imaging/mag_spi_test.cpp, worked out by
hand, not by running a decoder. Run from anywhere: python3 make_fixtures.py
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def mag(mode, x0, y0, x1, y1, palette_grb, flag_a, flag_b, pixels, comment=b"", gap=b""):
    """Signature, machine code, user name, comment, 0x1A, gap, header, palette, sections."""
    user = b"Quillmere fixtures".ljust(18)
    lead = b"MAKI02  " + b"QMFX" + user + comment + b"\x1a" + gap
    palette = bytes(palette_grb)
    flag_a_offset = 32 + len(palette)
    flag_b_offset = flag_a_offset + len(flag_a)
    pixel_offset = flag_b_offset + len(flag_b)
    header = struct.pack("<BBBBHHHHIIIII", 0, 0, 0, mode, x0, y0, x1, y1, flag_a_offset, flag_b_offset,
                         len(flag_b), pixel_offset, len(pixels))
    return lead + header + palette + bytes(flag_a) + bytes(flag_b) + bytes(pixels)


def palette16():
    # Entry i: green i*16, red 255-i*16, blue i*8 (stored green, red, blue).
    return [v for i in range(16) for v in (i * 16, 255 - i * 16, i * 8)]


def palette256():
    # Entry i: green i, red 255-i, blue (i*7) & 255.
    return [v for i in range(256) for v in (i, 255 - i, (i * 7) & 255)]


FIXTURES = {
    # 16 colours, 8 x 2. Line 0: flags 00 (two literal units) -> 01 23 45 67.
    # Line 1: flag A bit 1, flag B 41 -> flags 4 (one line up) and 1 (one unit left).
    # Flag A bits 0,1 -> 0x40.
    "literal16_8x2.mag": mag(0x00, 0, 0, 7, 1, palette16(), [0x40], [0x41], [0x01, 0x23, 0x45, 0x67]),

    # 16 colours, x 3 .. 12 (10 pixels): lines cover x 0 .. 15, two flag bytes,
    # all literal; pixels 0 .. 15, of which 3 .. 12 are kept.
    "crop16_x3_w10.mag": mag(0x00, 3, 0, 12, 0, palette16(), [0x00], [],
                             [0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF]),

    # 256 colours with the 200-line bit (mode 0x81), x 0 .. 5 (lines cover 0 .. 7), 2 lines.
    # Line 0: four literal units 10 11 | 12 13 | 14 15 | 16 17.
    # Line 1: flags 4 1 5 2: up 1; left 1; up 1 left 1; left 2. Flag A bits 0,0,1,1 -> 0x30.
    "lines200_256_w6.mag": mag(0x81, 0, 0, 5, 1, palette256(), [0x30], [0x41, 0x52],
                               [0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17]),

    # 16 colours, 8 x 4, with a comment. Flags carry over from line to line:
    # line 0 literal 11 22 33 44; line 1 flag B 44 (both units from one line up);
    # line 2 flag A bit 0, so flags stay 44; line 3 flag B 24 -> 44 ^ 24 = 60:
    # unit 0 from two lines up, unit 1 literal 9A BC. Flag A bits 0,1,0,1 -> 0x50.
    "carry16_8x4.mag": mag(0x00, 0, 0, 7, 3, palette16(), [0x50], [0x44, 0x24],
                           [0x11, 0x22, 0x33, 0x44, 0x9A, 0xBC],
                           comment="手作りの試験画像\r\n".encode("cp932")),

    # Copies that reach outside the picture give colour 0 (valid files never
    # hold them). 16 colours, 8 x 2. Line 0: unit 0 literal 12 34, unit 1 flag 4
    # (one line up: above the picture). Line 1: flags 6 (two up) and 3 (four
    # units left of unit 1): flag B 04 ^ 63 = 67. Flag A bits 1,1 -> 0xC0.
    "outside16_8x2.mag": mag(0x00, 0, 0, 7, 1, palette16(), [0xC0], [0x04, 0x67], [0x12, 0x34]),

    # The header need not follow the 0x1A at once: a second 0x1A stands between.
    "gap16_8x1.mag": mag(0x00, 0, 0, 7, 0, palette16(), [0x00], [], [0xFE, 0xDC, 0xBA, 0x98],
                         comment=b"memo", gap=b"\x1a"),
}

# 256 colours, 32 x 17 (16 units a line): lines 0 .. 15 literal, unit u of line y
# holding the bytes v, v ^ 0xFF with v = y * 16 + u. Line 16 uses each of the 15
# copy flags once: units 0 .. 15 take flags 4 6 9 12 15 1 2 3 5 7 8 10 11 13 14 0.
# Flag A: 16 zero bytes for lines 0 .. 15 (16 lines x 8 flag bytes), then 0xFF.
_vectors_pixels = [b for y in range(16) for u in range(16) for b in (y * 16 + u, (y * 16 + u) ^ 0xFF)]
FIXTURES["vectors256_32x17.mag"] = mag(
    0x80, 0, 0, 31, 16, palette256(), [0x00] * 16 + [0xFF],
    [0x46, 0x9C, 0xF1, 0x23, 0x57, 0x8A, 0xBD, 0xE0], _vectors_pixels + [0xEE, 0xEF])

if __name__ == "__main__":
    for name, data in FIXTURES.items():
        with open(os.path.join(HERE, name), "wb") as out:
            out.write(data)
        print(f"{name}: {len(data)} bytes")
