#!/usr/bin/env python3
"""Writes the seed corpora of the picture, icon, settings, theme and MAG fuzz
targets: a few small valid files and a few damaged ones per target.

usage: fuzz/corpus/make_seeds.py [QUILLMERE_TOOL]   (without it the theme seeds are left as they are)

GIF, TIFF, icon and settings seeds are put together byte by byte here; JPEGs
are written by libjpeg through a small C helper compiled on the fly (needs cc
and libjpeg's headers); PNG, BMP and MAG seeds are copied from tests/data; the
theme is packed by quillmere-tool from two PngSuite pictures. The output is the
same on every run.
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
DATA = os.path.join(ROOT, "tests", "data")


def write(target, name, data):
    folder = os.path.join(HERE, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def copy(target, source, name=None):
    with open(source, "rb") as f:
        write(target, name or os.path.basename(source), f.read())


def flip(data, offset, mask=0xFF):
    b = bytearray(data)
    b[offset] ^= mask
    return bytes(b)


# ---- JPEG -------------------------------------------------------------------

JPEG_HELPER = r"""
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <jpeglib.h>

/* usage: helper OUT WIDTH HEIGHT KIND (rgb, gray, progressive, cmyk, restart, arith) */
int main(int argc, char **argv) {
    if (argc != 5) return 2;
    const int w = atoi(argv[2]), h = atoi(argv[3]);
    const char *kind = argv[4];
    FILE *out = fopen(argv[1], "wb");
    if (!out) return 1;
    struct jpeg_compress_struct c;
    struct jpeg_error_mgr e;
    c.err = jpeg_std_error(&e);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, out);
    c.image_width = w;
    c.image_height = h;
    const int gray = strcmp(kind, "gray") == 0, cmyk = strcmp(kind, "cmyk") == 0;
    c.input_components = gray ? 1 : cmyk ? 4 : 3;
    c.in_color_space = gray ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 60, TRUE);
    if (strcmp(kind, "progressive") == 0) jpeg_simple_progression(&c);
    if (strcmp(kind, "restart") == 0) c.restart_in_rows = 1;
    if (strcmp(kind, "arith") == 0) c.arith_code = TRUE;
    jpeg_start_compress(&c, TRUE);
    unsigned char *row = malloc((size_t)w * 4);
    while (c.next_scanline < c.image_height) {
        const int y = (int)c.next_scanline;
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < c.input_components; ++k)
                row[x * c.input_components + k] = (unsigned char)((x * 16 + y * 8 + k * 85) & 0xFF);
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    free(row);
    fclose(out);
    return 0;
}
"""


def jpegs(work):
    source = os.path.join(work, "jpeg_helper.c")
    helper = os.path.join(work, "jpeg_helper")
    with open(source, "w") as f:
        f.write(JPEG_HELPER)
    subprocess.run(["cc", "-O1", "-o", helper, source, "-ljpeg"], check=True)
    made = {}
    for kind, w, h in [("rgb", 16, 16), ("gray", 12, 9), ("progressive", 24, 16), ("cmyk", 16, 8),
                       ("restart", 16, 24), ("arith", 16, 16)]:
        path = os.path.join(work, kind + ".jpg")
        subprocess.run([helper, path, str(w), str(h), kind], check=True)
        with open(path, "rb") as f:
            made[kind] = f.read()
    return made


# ---- GIF --------------------------------------------------------------------

def lzw(indices, min_code_size):
    """GIF LZW: a fresh table (clear code) before the codes would widen."""
    clear = 1 << min_code_size
    end = clear + 1
    width = min_code_size + 1
    bits, nbits, out = 0, 0, bytearray()

    def put(code):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += width
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8

    put(clear)
    since_clear = 0
    for i in indices:
        if since_clear == (1 << width) - clear - 3:
            put(clear)
            since_clear = 0
        put(i)
        since_clear += 1
    put(end)
    if nbits:
        out.append(bits & 0xFF)
    return bytes(out)


def sub_blocks(data):
    out = bytearray()
    for i in range(0, len(data), 255):
        chunk = data[i:i + 255]
        out += bytes([len(chunk)]) + chunk
    return bytes(out) + b"\x00"


def gif(width, height, frames, screen=None, global_colours=4, loop=False):
    sw, sh = screen or (width, height)
    bits = max(1, (global_colours - 1).bit_length())
    out = bytearray(b"GIF89a" + struct.pack("<HHBBB", sw, sh, 0x80 | (bits - 1), 0, 0))
    for i in range(1 << bits):
        out += bytes([(i * 85) & 0xFF, (i * 40) & 0xFF, 255 - (i * 60) & 0xFF])
    if loop:
        out += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"
    for f in frames:
        left, top, fw, fh = f.get("rect", (0, 0, width, height))
        if "transparent" in f:
            out += b"\x21\xF9\x04\x01\x0A\x00" + bytes([f["transparent"]]) + b"\x00"
        flags = 0x40 if f.get("interlace") else 0
        local = f.get("local")
        if local:
            flags |= 0x80 | (local - 1).bit_length() - 1
        out += b"\x2C" + struct.pack("<HHHHB", left, top, fw, fh, flags)
        if local:
            for i in range(local):
                out += bytes([255 - i * 50 & 0xFF, i * 30 & 0xFF, i * 70 & 0xFF])
        colours = local or (1 << bits)
        code_size = max(2, (colours - 1).bit_length())
        pixels = [(x + y) % colours for y in range(fh) for x in range(fw)]
        out += bytes([code_size]) + sub_blocks(lzw(pixels, code_size))
    out += b"\x3B"
    return bytes(out)


# ---- TIFF -------------------------------------------------------------------

def tiff(width, height, spp, bps, pixels, photometric, big_endian=False, compression=1, extra=None,
         colormap=None, rows_per_strip=None):
    e = ">" if big_endian else "<"
    rows_per_strip = rows_per_strip or height
    row_bytes = (width * spp * bps + 7) // 8
    strips = [pixels[i * row_bytes:(i + rows_per_strip) * row_bytes] for i in range(0, height, rows_per_strip)]
    if compression == 32773:  # PackBits, literal runs only
        packed = []
        for s in strips:
            p = bytearray()
            for i in range(0, len(s), 128):
                chunk = s[i:i + 128]
                p += bytes([len(chunk) - 1]) + chunk
            packed.append(bytes(p))
        strips = packed
    header = (b"MM\x00\x2A" if big_endian else b"II\x2A\x00")
    data = bytearray()
    offsets = []
    pos = 8
    for s in strips:
        offsets.append(pos + len(data))
        data += s
    if len(data) % 2:
        data += b"\x00"
    extra_area = bytearray()
    extra_base = 8 + len(data)

    def area(blob):
        off = extra_base + len(extra_area)
        extra_area.extend(blob)
        if len(extra_area) % 2:
            extra_area.append(0)
        return off

    entries = []

    def tag(t, typ, values):
        fmt = {3: "H", 4: "I"}[typ]
        size = struct.calcsize(fmt) * len(values)
        if size <= 4:
            raw = struct.pack(e + fmt * len(values), *values).ljust(4, b"\x00")
            entries.append(struct.pack(e + "HHI", t, typ, len(values)) + raw)
        else:
            off = area(struct.pack(e + fmt * len(values), *values))
            entries.append(struct.pack(e + "HHII", t, typ, len(values), off))

    tag(256, 3, [width])
    tag(257, 3, [height])
    tag(258, 3, [bps] * spp)
    tag(259, 3, [compression])
    tag(262, 3, [photometric])
    tag(273, 4, offsets)
    tag(277, 3, [spp])
    tag(278, 3, [rows_per_strip])
    tag(279, 4, [len(s) for s in strips])
    if colormap:
        tag(320, 3, colormap)
    if extra is not None:
        tag(338, 3, [extra])
    entries.sort(key=lambda x: struct.unpack(e + "H", x[:2])[0])
    ifd_offset = extra_base + len(extra_area)
    ifd = struct.pack(e + "H", len(entries)) + b"".join(entries) + struct.pack(e + "I", 0)
    return header + struct.pack(e + "I", ifd_offset) + bytes(data) + bytes(extra_area) + ifd


def tiffs():
    w, h = 8, 6
    rgb = bytes((x * 32 + y * 40 + c * 60) & 0xFF for y in range(h) for x in range(w) for c in range(3))
    grey = bytes((x * 32 + y * 16) & 0xFF for y in range(h) for x in range(w))
    rgba = bytes((x * 32 + c * 70 + y) & 0xFF for y in range(h) for x in range(w) for c in range(4))
    pal4 = bytes(((x % 16) << 4 | (x + y) % 16) for y in range(h) for x in range(w // 2))
    cmap = [i * 4096 for i in range(16)] + [65535 - i * 4096 for i in range(16)] + [i * 2048 for i in range(16)]
    return {
        "rgb_strips.tif": tiff(w, h, 3, 8, rgb, 2, rows_per_strip=2),
        "grey_packbits_mm.tif": tiff(w, h, 1, 8, grey, 1, big_endian=True, compression=32773),
        "rgba_unassoc.tif": tiff(w, h, 4, 8, rgba, 2, extra=2),
        "palette4.tif": tiff(w, h, 1, 4, pal4, 3, colormap=cmap),
    }


# ---- Icons ------------------------------------------------------------------

def dib(width, height, bits, palette, colour_rows, mask_rows):
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, bits, 0, 0, 0, 0, len(palette) // 4, 0)
    return header + palette + colour_rows + mask_rows


def icon_file(entries, kind=1):
    out = bytearray(struct.pack("<HHH", 0, kind, len(entries)))
    offset = 6 + 16 * len(entries)
    blobs = b""
    for w, h, colours, bits, blob in entries:
        out += struct.pack("<BBBBHHII", w & 0xFF, h & 0xFF, colours, 0, 1, bits, len(blob), offset + len(blobs))
        blobs += blob
    return bytes(out) + blobs


def icons():
    palette16 = b"".join(bytes([i * 16, 255 - i * 16, i * 8, 0]) for i in range(16))
    stride4 = 16 // 2
    colour4 = bytes(((x % 16) << 4 | (x + y) % 16) for y in range(16) for x in range(stride4))
    mask16 = b"".join(bytes([0xF0 if y % 2 else 0x0F, 0x00, 0, 0]) for y in range(16))
    ico4 = icon_file([(16, 16, 16, 4, dib(16, 16, 4, palette16, colour4, mask16))])
    colour32 = bytes([(x * 30) & 0xFF, y * 30, 0, (x * 32) & 0xFF][c] for y in range(8) for x in range(8)
                     for c in range(4))
    mask8 = bytes(4 * 8)
    with open(os.path.join(DATA, "pngsuite", "basn6a08.png"), "rb") as f:
        png = f.read()
    ico_two = icon_file([(8, 8, 0, 32, dib(8, 8, 32, b"", colour32, mask8)), (32, 32, 0, 32, png)])
    palette2 = b"\x00\x00\x00\x00\xFF\xFF\xFF\x00"
    colour1 = b"".join(bytes([0xAA if y % 2 else 0x55, 0, 0, 0]) for y in range(16))
    cur = icon_file([(16, 16, 2, 1, dib(16, 16, 1, palette2, colour1, mask16))], kind=2)
    icon_chunk = b"icon" + struct.pack("<I", len(ico4)) + ico4
    fram = b"LIST" + struct.pack("<I", 4 + len(icon_chunk)) + b"fram" + icon_chunk
    anih = b"anih" + struct.pack("<I", 36) + struct.pack("<9I", 36, 1, 1, 0, 0, 0, 0, 10, 1)
    body = b"ACON" + anih + fram
    ani = b"RIFF" + struct.pack("<I", len(body)) + body
    return {
        "dib4_16.ico": ico4,
        "dib32_and_png.ico": ico_two,
        "mono16.cur": cur,
        "one_frame.ani": ani,
        "entry_past_end.ico": ico4[:6 + 8] + struct.pack("<II", 9999, 22) + ico4[22:],
        "odd_height.ico": ico4[:22 + 8] + struct.pack("<i", 31) + ico4[22 + 12:],
        "cut_chunk.ani": ani[:len(ani) - 40],
    }


# ---- Settings ---------------------------------------------------------------

SMALL_SETTINGS = """<?xml version="1.0" encoding="UTF-8"?>
<system_config>
  <theme>standard.dat</theme>
  <image_show><position>fixation</position><backcolor>16777215</backcolor></image_show>
  <thumb_show><size>640 x 480 px</size></thumb_show>
  <albam_commnet><font_size>12</font_size><font_name><![CDATA[a<b>&c]]></font_name></albam_commnet>
  <open_history>/tmp/a&#10;/tmp/&#x1F600;</open_history>
  <!-- a comment --><?pi data?>
  <empty/>
</system_config>
"""


def settings():
    with open(os.path.join(ROOT, "data", "config", "config_quillmere_viewer.xml"), "rb") as f:
        shipped = f.read()
    sjis = shipped.decode("utf-8").replace('encoding="UTF-8"', 'encoding="Shift_JIS"').encode("cp932")
    small = SMALL_SETTINGS.encode("utf-8")
    return {
        "shipped_utf8.xml": shipped,
        "shipped_sjis.xml": sjis,
        "small.xml": small,
        "cut.xml": sjis[:len(sjis) // 3],
        "crossed_tags.xml": small.replace(b"</image_show>", b"</thumb_show>", 1),
    }


# ---- Theme ------------------------------------------------------------------

THEME_JSON = """{
  "Software": "Quillmere Viewer",
  "QuilViewVersion": "1.0",
  "ThemeName": "fuzz seed",
  "Author": "Quillmere Viewer project",
  "Comment": "two buttons",
  "BackColor": 12632256,
  "ArranLeftOnly": true,
  "Credate": "2026/12/15",
  "files": [
    {"Location": "B-1", "FileName": "one.png", "Comment": "one"},
    {"Location": "E-1", "FileName": "two.png", "Comment": "two"}
  ]
}
"""


def theme(tool, work):
    folder = os.path.join(work, "theme")
    os.makedirs(folder)
    with open(os.path.join(folder, "theme.json"), "w") as f:
        f.write(THEME_JSON)
    shutil.copy(os.path.join(DATA, "pngsuite", "basn3p01.png"), os.path.join(folder, "one.png"))
    shutil.copy(os.path.join(DATA, "pngsuite", "s08n3p02.png"), os.path.join(folder, "two.png"))
    out = os.path.join(work, "seed.dat")
    subprocess.run([tool, "theme", "pack", folder, out], check=True, stdout=subprocess.DEVNULL)
    with open(out, "rb") as f:
        packed = f.read()
    return {
        "two_pictures.dat": packed,
        "cut_in_picture.dat": packed[:len(packed) * 2 // 3],
        "garbled.dat": flip(flip(packed, 40), len(packed) // 2),
    }


def main():
    if len(sys.argv) > 2:
        sys.exit(__doc__)
    tool = os.path.abspath(sys.argv[1]) if len(sys.argv) == 2 else None
    with tempfile.TemporaryDirectory() as work:
        made = jpegs(work)
        for kind, data in made.items():
            write("jpeg_fuzzer", kind + ".jpg", data)
        rgb = made["rgb"]
        write("jpeg_fuzzer", "cut.jpg", rgb[:len(rgb) // 2])
        write("jpeg_fuzzer", "garbled_scan.jpg", flip(rgb, len(rgb) - 40))
        prog = made["progressive"]
        write("jpeg_fuzzer", "cut_progressive.jpg", prog[:len(prog) * 2 // 3])

        for name in ["basn2c08", "basi0g08", "basn3p02", "tbbn3p08", "basn6a16", "basn0g01",
                     "xcrn0g04", "xd0n2c08", "xcsn0g01", "xdtn0g01"]:
            copy("png_fuzzer", os.path.join(DATA, "pngsuite", name + ".png"))
        with open(os.path.join(DATA, "pngsuite", "basi0g08.png"), "rb") as f:
            interlaced = f.read()
        write("png_fuzzer", "cut_basi0g08.png", interlaced[:len(interlaced) // 2])

        gifs = {
            "plain.gif": gif(8, 6, [{}]),
            "interlaced_local_transparent.gif": gif(10, 9, [{"interlace": True, "local": 16, "transparent": 3}]),
            "two_frames_offset.gif": gif(12, 8, [{"rect": (2, 1, 6, 4)}, {"rect": (8, 5, 8, 8)}], loop=True,
                                         global_colours=256),
        }
        plain = gifs["plain.gif"]
        gifs["cut.gif"] = plain[:len(plain) - 12]
        gifs["code_size_12.gif"] = plain.replace(b"\x2C\x00\x00\x00\x00\x08\x00\x06\x00\x00\x02",
                                                 b"\x2C\x00\x00\x00\x00\x08\x00\x06\x00\x00\x0C")
        for name, data in gifs.items():
            write("gif_fuzzer", name, data)

        tifs = tiffs()
        rgb_tif = tifs["rgb_strips.tif"]
        one_strip = tiff(8, 6, 3, 8, bytes(144), 2)
        tifs["strip_past_end.tif"] = one_strip.replace(struct.pack("<HHII", 273, 4, 1, 8),
                                                       struct.pack("<HHII", 273, 4, 1, 0x10000))
        tifs["cut_ifd.tif"] = rgb_tif[:len(rgb_tif) - 30]
        for name, data in tifs.items():
            write("tiff_fuzzer", name, data)

        for name, data in icons().items():
            write("icon_fuzzer", name, data)

        write("content_fuzzer", "rgb.jpg", rgb)
        write("content_fuzzer", "plain.gif", plain)
        write("content_fuzzer", "palette4.tif", tifs["palette4.tif"])
        copy("content_fuzzer", os.path.join(DATA, "pngsuite", "basn2c08.png"))
        copy("content_fuzzer", os.path.join(DATA, "bmpsuite", "g", "pal1.bmp"))
        write("content_fuzzer", "unknown.bin", b"not a picture at all\n")
        write("content_fuzzer", "cut_tiff.tif", tifs["palette4.tif"][:40])

        for name, data in settings().items():
            write("settings_xml_fuzzer", name, data)

        if tool:
            for name, data in theme(tool, work).items():
                write("theme_fuzzer", name, data)

        mags = ["literal16_8x2", "crop16_x3_w10", "lines200_256_w6", "carry16_8x4", "vectors256_32x17"]
        for name in mags:
            copy("mag_fuzzer", os.path.join(DATA, "mag", name + ".mag"))
        with open(os.path.join(DATA, "mag", "vectors256_32x17.mag"), "rb") as f:
            vectors = f.read()
        write("mag_fuzzer", "cut_vectors256.mag", vectors[:len(vectors) - 20])
        write("mag_fuzzer", "no_header.mag", vectors[:40])


if __name__ == "__main__":
    main()
