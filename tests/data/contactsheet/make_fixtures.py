#!/usr/bin/env python3
"""Writes the contact sheet fixtures: two small folders of 24-bit BMP pictures.

The expected sheets in expected/ were made from them by quillmere-tool contact-sheet
(the commands are in tests/tools/contact_sheet_tool_test.cpp) and checked by eye.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def bmp(path, width, height, colour):
    row = (width * 3 + 3) & ~3
    data = bytearray()
    for y in range(height - 1, -1, -1):
        line = bytearray()
        for x in range(width):
            r, g, b = colour(x, y)
            line += bytes([b, g, r])
        data += line + b"\0" * (row - width * 3)
    header = b"BM" + struct.pack("<IHHI", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as out:
        out.write(header + info + data)


def gradient(seed):
    return lambda x, y: ((x * 23 + seed * 50) % 256, (y * 29 + seed * 80) % 256, (seed * 97) % 256)


def main():
    plain = os.path.join(HERE, "plain")
    decorated = os.path.join(HERE, "decorated")
    os.makedirs(plain, exist_ok=True)
    os.makedirs(decorated, exist_ok=True)
    sizes = [(12, 8), (8, 12), (10, 10), (16, 6), (5, 9), (14, 11), (9, 7)]
    for i, (w, h) in enumerate(sizes):
        bmp(os.path.join(plain, "p%d.bmp" % i), w, h, gradient(i))
    names = ["a.bmp", "a_rather_long_picture_name.bmp", "c.bmp", "d.bmp"]
    for i, name in enumerate(names):
        bmp(os.path.join(decorated, name), 12 + 2 * i, 10, gradient(i + 3))
    # The background picture lives outside the folders so it is not a cell.
    bmp(os.path.join(HERE, "background.bmp"), 7, 5, lambda x, y: (200 if (x + y) % 2 else 40, 120, 60))


if __name__ == "__main__":
    main()
