#!/usr/bin/env python3
"""Small files that claim huge pictures, for the memory-budget benchmark.

usage: make-hostile-pictures.py FOLDER
Writes big.png (16384 x 16384 RGBA, honest, ~1 MB), claim.jpg (a real JPEG
whose header claims 16384 x 16384), screen.gif (35 bytes, a 16384 x 16384
screen), rle8.bmp (RLE8, 16384 x 16384, ~1 KB) and huge.tif (one strip of
65000 x 4000 RGBA, a few KB).
"""
import struct
import sys
import zlib
from pathlib import Path


def png(path, edge):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    z = zlib.compressobj(9)
    row = b"\0" + b"\x80\x40\x20\xff" * edge
    body = b"".join(z.compress(row) for _ in range(edge)) + z.flush()
    ihdr = struct.pack(">IIBBBBB", edge, edge, 8, 6, 0, 0, 0)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", body) + chunk(b"IEND", b""))


def jpeg_claiming(path, edge):
    # A 16 x 16 baseline JPEG (grey, one component) with its frame header widened.
    q = bytes([1] * 64)
    sof = b"\xff\xc0" + struct.pack(">HBHHB", 11, 8, edge, edge, 1) + b"\x01\x11\x00"
    dqt = b"\xff\xdb" + struct.pack(">H", 67) + b"\x00" + q
    # DC table: one code of length 1 for category 0; AC table: one code of length 1 for EOB.
    dht_dc = b"\xff\xc4" + struct.pack(">H", 20) + b"\x00" + bytes([1] + [0] * 15) + b"\x00"
    dht_ac = b"\xff\xc4" + struct.pack(">H", 20) + b"\x10" + bytes([1] + [0] * 15) + b"\x00"
    sos = b"\xff\xda" + struct.pack(">HB", 8, 1) + b"\x01\x00" + b"\x00\x3f\x00"
    scan = b"\x00" * 20000  # every block: DC 0, EOB
    path.write_bytes(b"\xff\xd8" + dqt + sof + dht_dc + dht_ac + sos + scan + b"\xff\xd9")


def gif_screen(path, edge):
    header = b"GIF89a" + struct.pack("<HHBBB", edge, edge, 0x80, 0, 0) + b"\0\0\0\xff\xff\xff"
    image = b"," + struct.pack("<HHHHB", 0, 0, 1, 1, 0) + b"\x02\x02\x44\x01\x00"
    path.write_bytes(header + image + b";")


def bmp_rle8(path, edge):
    pixels = b""
    for _ in range(4):
        pixels += b"\x00\x02" + bytes([255, 255])  # delta: jump far
    pixels += b"\x00\x01"  # end of bitmap
    palette = b"\0\0\0\0" * 256
    offset = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, edge, edge, 1, 8, 1, len(pixels), 2835, 2835, 256, 0)
    path.write_bytes(b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + info + palette + pixels)


def tiff(path, width, height):
    strip = zlib.compress(b"\0" * (width * 4))
    entries = [(256, 4, 1, width), (257, 4, 1, height), (258, 3, 1, 8), (259, 3, 1, 8), (262, 3, 1, 2),
               (273, 4, 1, 0), (277, 3, 1, 4), (278, 4, 1, height), (279, 4, 1, len(strip)), (338, 3, 1, 2)]
    ifd_size = 2 + 12 * len(entries) + 4
    data_at = 8 + ifd_size
    ifd = struct.pack("<H", len(entries))
    for tag, kind, count, value in entries:
        if tag == 273:
            value = data_at
        ifd += struct.pack("<HHI", tag, kind, count) + (struct.pack("<HH", value, 0) if kind == 3 else struct.pack("<I", value))
    path.write_bytes(b"II*\0" + struct.pack("<I", 8) + ifd + struct.pack("<I", 0) + strip)


def main():
    folder = Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    png(folder / "big.png", 16384)
    jpeg_claiming(folder / "claim.jpg", 16384)
    gif_screen(folder / "screen.gif", 16384)
    bmp_rle8(folder / "rle8.bmp", 16384)
    tiff(folder / "huge.tif", 65000, 4000)


if __name__ == "__main__":
    main()
