#!/usr/bin/env python3
"""Cross-checks quillmere-tool against the separate Python implementation in
independent_formats.py, in both directions: files written here are read by
the tool, files written by the tool are read (and re-encoded) here.

    python3 independent_formats_test.py path/to/quillmere-tool
"""

import json
import os
import re
import subprocess
import sys
import tempfile
import time
import unittest
import xml.etree.ElementTree as ET

sys.dont_write_bytecode = True          # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import independent_formats as F  # noqa: E402

TOOL = None
SHIPPED_THEME = None
SHIPPED_SETTINGS_SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "config",
                                       "config_quillmere_viewer.xml")


def run_tool(*args):
    """Runs the tool; waits a little when it is being rebuilt."""
    for attempt in range(40):
        try:
            return subprocess.run([TOOL] + [str(a) for a in args],
                                  capture_output=True, timeout=60)
        except OSError:          # missing or busy while the build relinks it
            if attempt == 39:
                raise
            time.sleep(0.5)


def tool_ok(*args):
    p = run_tool(*args)
    if p.returncode != 0:
        raise AssertionError("quillmere-tool %s failed (%d): %s"
                             % (" ".join(map(str, args)), p.returncode,
                                p.stderr.decode("utf-8", "replace")))
    return p.stdout


def tool_json(*args):
    return json.loads(tool_ok(*args).decode("utf-8"))


# ---------------------------------------------------------------- expected JSON

def picture_summary(kind, data):
    if not data:
        return {"bytes": 0, "width": 0, "height": 0}
    w, h = F.jpeg_size(data) if kind == "jpeg" else F.bmp_size(data)
    return {"bytes": len(data), "width": w, "height": h}


def as_json(obj):
    """The tool's JSON form of an object, built from the Python side."""
    d = {}
    for p in F.CLASSES[obj.cls]:
        if not p.streamed:
            continue
        v = obj.values[p.name]
        if p.kind == "object":
            d[p.name] = as_json(v)
        elif p.kind in ("jpeg", "bitmap"):
            d[p.name] = picture_summary(p.kind, v)
        elif p.kind == "set":
            d[p.name] = list(v)
        elif p.kind == "strings":
            d[p.name] = [x if isinstance(x, str) else x.decode(F.CODEPAGE) for x in v]
        else:
            d[p.name] = v
    return d


def normalise(cls, actual):
    """Colour and character-set identifiers in the tool's JSON as numbers."""
    out = dict(actual)
    for p in F.CLASSES[cls]:
        if p.name not in out:
            continue
        v = out[p.name]
        if p.kind == "object" and isinstance(v, dict):
            out[p.name] = normalise(p.arg, v)
        elif p.kind in ("color", "charset") and isinstance(v, str):
            out[p.name] = (F.COLORS if p.kind == "color" else F.CHARSETS).value_of(v)
    return out


def differences(expected, actual, path="", out=None):
    out = [] if out is None else out
    if isinstance(expected, dict):
        if not isinstance(actual, dict):
            out.append("%s: expected an object, got %r" % (path, actual))
            return out
        for k, v in expected.items():
            if k not in actual:
                out.append("%s.%s: missing" % (path, k))
            else:
                differences(v, actual[k], "%s.%s" % (path, k), out)
    elif isinstance(expected, list):
        if not isinstance(actual, list) or len(actual) != len(expected):
            out.append("%s: expected %r, got %r" % (path, expected, actual))
        else:
            for i, (e, a) in enumerate(zip(expected, actual)):
                differences(e, a, "%s[%d]" % (path, i), out)
    elif isinstance(expected, float):
        if not isinstance(actual, (int, float)) or isinstance(actual, bool) or expected != actual:
            out.append("%s: expected %r, got %r" % (path, expected, actual))
    elif expected != actual or type(expected) is bool and type(actual) is not bool:
        out.append("%s: expected %r, got %r" % (path, expected, actual))
    return out


def album_json(album):
    """What `album info` must show for an album written from Python."""
    cover = album.cover_item.copy()
    cover["Text1"] = album.detail["CoverText"]          # cover text comes from DetailData
    items = []
    for item, pos in zip(album.items, album.item_positions):
        shown = item.copy()
        shown["ImageComment"] = F.comment_for(album.detail, item["IndexNo"])
        j = as_json(shown)
        j["position"] = pos
        items.append(j)
    return {
        "result": 0,
        "AlbumInfo": as_json(album.info),
        "ImageSettings": [as_json(s) for s in album.image_settings],
        "TextItems": [as_json(t) for t in album.text_items],
        "BgmInfo": as_json(album.bgm),
        "AlbumCover": {"Enabled": bool(album.cover_item["JpgImage"]),
                       "Image": as_json(cover), "Setting": as_json(album.cover_setting)},
        "DetailData": as_json(album.detail),
        "Items": items,
    }


def normalise_album(j):
    j = dict(j)
    for key, cls in (("AlbumInfo", "TQuillmereAlbumInfo"), ("BgmInfo", "TQuillmereBgmInfo"),
                     ("DetailData", "TQuillmereDetailData")):
        if key in j:
            j[key] = normalise(cls, j[key])
    for key, cls in (("ImageSettings", "TQuillmereImageSetting"),
                     ("TextItems", "TQuillmereTextItem"), ("Items", "TQuillmereAlbumItem")):
        if key in j:
            j[key] = [normalise(cls, x) for x in j[key]]
    if "AlbumCover" in j:
        c = dict(j["AlbumCover"])
        c["Image"] = normalise("TQuillmereAlbumItem", c.get("Image", {}))
        c["Setting"] = normalise("TQuillmereImageSetting", c.get("Setting", {}))
        j["AlbumCover"] = c
    return j


# ---------------------------------------------------------------- sample data

INTS = [-128, 127, -129, 32767, 32768, -32769, 0, 2**31 - 1, -2**31, 5, 250]
COLOURS = [0x0000FF, 0x123456, -16777201, 0x1FFFFFFF, 0x20000000,
           -16777216 + 25, 0xFFFFFF, -2**31, 0xC0DCC0]
FONTS = [
    dict(Charset=128, Color=-16777208, Height=-16, Name="ＭＳ 明朝", Pitch="fpFixed",
         Style=("fsBold", "fsItalic")),
    dict(Charset=3, Color=0x123456, Height=-300, Name="Arial", Pitch="fpDefault",
         Style=("fsUnderline", "fsStrikeOut")),
    dict(Charset=0, Color=0x1FFFFFFF, Height=12, Name="Courier New", Pitch="fpVariable",
         Style=()),
    dict(Charset=255, Color=0, Height=-40000, Name="ＭＳ Ｐゴシック", Pitch="fpDefault",
         Style=("fsBold", "fsItalic", "fsUnderline", "fsStrikeOut")),
]


def area(i):
    """A TZekArea whose 23 properties all differ from their start values
    where they can, cycling through the tag and identifier boundaries."""
    pick = lambda table, k: table[(i + k) % len(table)]
    a = F.Obj("TZekArea")
    a.AreaPosi = pick(F.AREA_POSI, 1)
    a.AreaLeft, a.AreaTop = pick(INTS, 0), pick(INTS, 1)
    a.AreaWidth, a.AreaHeight = pick(INTS, 2), pick(INTS, 3)
    a.AreaColor = pick(COLOURS, 0)
    a.AreaEffectValue = (i * 37) % 101
    a.AreaJustify = pick(F.AREA_JUSTIFY, 1)
    a.AreaCentering = i % 2 == 0
    a.MarginLeft, a.MarginTop = pick(INTS, 4), pick(INTS, 5)
    a.MarginRight, a.MarginBottom = pick(INTS, 6), pick(INTS, 7)
    a.FrameEnable = i % 2 == 1
    a.FrameWidth, a.FrameHeight = pick(INTS, 8), pick(INTS, 9)
    a.FrameColor = pick(COLOURS, 1)
    a.FrameImage = F.make_jpeg(8 + i, 8, b"frame%d" % i) if i % 3 == 0 else b""
    a.EffectKind = pick(F.EFFECT_KIND, 2)
    a.Font = F.Obj("TFont", **pick(FONTS, 0))
    a.FontFramingColor = pick(COLOURS, 2)
    a.TextJustify = pick(F.TEXT_JUSTIFY, 1)
    a.TextDecoration = pick(F.TEXT_DECORATION, 1)
    return a


def setting(i, tag=0):
    return F.Obj("TQuillmereImageSetting", Tag=tag, Image=area(i), Title=area(i + 1), Text=area(i + 2))


def build_album(disp, cover=True, music=4096, brightness=0.75, variant=0):
    a = F.Album()
    a.header = bytes((k * 7 + variant) & 0xFF for k in range(100))
    a.info = F.Obj(
        "TQuillmereAlbumInfo", Tag=variant + 3, AlbumName="旅の写真 %s" % disp,
        AlbumDescription="説明 & <desc> ①～－∥￢", Author="山田 太郎", CreateDate="2024/01/02",
        Version="1.1", VisibleCount=9, ImageAreaMarginLeft=-129, ImageAreaMarginTop=32768,
        ImageAreaMarginRight=7, ImageAreaMarginBottom=0,
        ThumbSettings=dict(IsCover=True, ImageWidth=160, ImageHeight=120, MarginLeft=3,
                           MarginTop=-4, MarginRight=300, MarginBottom=1,
                           EffectKind="zekMozaic", EffactValue=10),
        AlbumDispType=disp, Brightness=brightness,
        BackImage=F.make_jpeg(33, 17, b"back"), BackImageFileName="背景.jpg",
        BackPosition="center" if variant % 2 == 0 else "tile", BackStretch=True,
        TitleVisible=True, Text1Visible=False, Text2Visible=True, Text3Visible=False)
    n_settings = {"adThumb": 1, "adImage": 3, "adItem": 0}[disp]
    a.image_settings = [setting(k, tag=k) for k in range(n_settings)]
    a.text_items = [
        F.Obj("TQuillmereTextItem", TextEnable=True, TextArea=area(5),
              TextLines=["こんにちは", "", "x" * 300, "end"]),
        F.Obj("TQuillmereTextItem", Tag=-1, TextEnable=False, TextArea=area(6)),
    ]
    a.bgm = F.Obj("TQuillmereBgmInfo", BgmFileName="ＢＧＭ.mp3" if music else "",
                  BgmFileDir="C:\\音楽", Title="曲名", Volume=1000, FeedIn=True,
                  RepeatPlay=variant % 2 == 1)
    a.bgm_data = bytes((k * 13 + 1) & 0xFF for k in range(music))
    a.cover_setting = setting(7)
    a.cover_item = F.Obj("TQuillmereAlbumItem", IndexNo=0, ImageComment="表紙の注釈",
                         FileName="cover.jpg" if cover else "", FileSize=1234,
                         JpgImage=F.make_jpeg(40, 30, b"cover") if cover else b"",
                         ThumbImage=F.make_jpeg(16, 12, b"cover thumb"),
                         Text1="own cover text", Text3="三")
    a.items = []
    for k, (index_no, size) in enumerate([(0, 543), (7, 70000), (12, 2**31 - 1)]):
        a.items.append(F.Obj(
            "TQuillmereAlbumItem", Tag=k, IndexNo=index_no, ImageComment="own %d" % k,
            FileName="写真%d.jpg" % k, FileSize=size,
            JpgImage=F.make_jpeg(24 + 8 * k, 16 + k, b"item%d" % k),
            ThumbImage=F.make_jpeg(12, 8 + k, b"thumb%d" % k),
            Text1="題%d" % k, Text2="second %d" % k if k != 1 else "", Text3="t3"))
    a.detail = F.Obj("TQuillmereDetailData", CoverText="表紙の文字",
                     # Names match as text: "07" and " 12" are not 7 and 12; the first "7" wins.
                     ImageCommentList=["07=zero padded", " 12=blank before", "12", "7=七番目のコメント",
                                       "7=second seven", "12=twelve = equals", "3=unused"])
    return a


def worked_bgm():
    return F.Obj("TQuillmereBgmInfo", BgmFileName="a.mp3", BgmFileSize=4096, Volume=80,
                 FeedIn=True, RepeatPlay=False)


WORKED_STREAM = (b"TPF0" + bytes([17]) + b"TQuillmereBgmInfo" + b"\x00"
                 + bytes([11]) + b"BgmFileName" + b"\x06\x05a.mp3"
                 + bytes([11]) + b"BgmFileSize" + b"\x03\x00\x10"
                 + bytes([6]) + b"Volume" + b"\x02\x50"
                 + bytes([6]) + b"FeedIn" + b"\x09"
                 + bytes([10]) + b"RepeatPlay" + b"\x08"
                 + b"\x00\x00")


class Sandbox(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls._tmp = tempfile.TemporaryDirectory(prefix="quillmere-xcheck-")
        cls.tmp = cls._tmp.name

    @classmethod
    def tearDownClass(cls):
        cls._tmp.cleanup()

    def path(self, *parts):
        return os.path.join(self.tmp, *parts)

    def put(self, name, data):
        p = self.path(name)
        os.makedirs(os.path.dirname(p), exist_ok=True)
        with open(p, "wb") as f:
            f.write(data)
        return p

    def get(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()


# ---------------------------------------------------------------- the Python side itself

def int_tag(v):
    return 2 if -128 <= v <= 127 else 3 if -32768 <= v <= 32767 else 4


class PythonSideTest(unittest.TestCase):
    """Known byte layouts of the formats, so that the reference used
    against the tool is itself right."""

    def test_worked_example(self):
        stream = F.write_component(worked_bgm())
        self.assertEqual(stream, WORKED_STREAM)
        self.assertEqual(len(stream), 88)
        self.assertEqual(F.write_framed(worked_bgm()),
                         b"0000000088" + F.scramble(WORKED_STREAM, F.ALBUM_KEY))
        back, end = F.read_object(stream, "TQuillmereBgmInfo")
        self.assertEqual((back, end), (worked_bgm(), 88))

    def test_single_property_examples(self):
        cases = [
            ("TQuillmereTextItem", {"TextLines": ["Hi", ""]},
             b"\x11TextLines.Strings\x01\x06\x02Hi\x06\x00\x00"),
            ("TQuillmereImageSetting", {"Image": {"Font": F.Obj("TFont", Style=("fsItalic", "fsBold"))}},
             b"\x10Image.Font.Style\x0b\x06fsBold\x08fsItalic\x00"),
            ("TQuillmereAlbumInfo", {"Brightness": 1.0},
             b"\x0aBrightness\x05\x00\x00\x00\x00\x00\x00\x00\x80\xff\x3f"),
            ("TQuillmereAlbumItem", {"JpgImage": b"JPEGDATA"},
             b"\x0dJpgImage.Data\x0a\x0c\x00\x00\x00\x08\x00\x00\x00JPEGDATA"),
        ]
        for cls, values, fragment in cases:
            with self.subTest(fragment=fragment[:20]):
                obj = F.Obj(cls)
                for k, v in values.items():
                    if isinstance(v, dict):
                        for kk, vv in v.items():
                            obj[k][kk] = vv
                    else:
                        obj[k] = v
                self.assertIn(fragment, F.write_component(obj))

    def test_smallest_integer_tag(self):
        for value, tag in [(-128, 2), (127, 2), (-129, 3), (32767, 3), (32768, 4),
                           (-32768, 3), (-32769, 4), (2**31 - 1, 4), (-2**31, 4)]:
            with self.subTest(value=value):
                props = F.read_raw(F.write_component(F.Obj("TQuillmereBgmInfo", Volume=value)))["props"]
                self.assertEqual(props, [("BgmFileSize", 2, 0), ("Volume", tag, value),
                                         ("FeedIn", 8, None), ("RepeatPlay", 8, None)])

    def test_string_tag_and_omission(self):
        for length, expected in [(0, None), (1, 6), (255, 6), (256, 12), (70000, 12)]:
            with self.subTest(length=length):
                props = F.read_raw(F.write_component(F.Obj("TQuillmereDetailData", CoverText="a" * length)))["props"]
                self.assertEqual([t for p, t, v in props if p == "CoverText"], [expected] if expected else [])

    def test_colour_and_charset_identifiers(self):
        cases = [(0x0000FF, "clRed"), (0x123456, None), (-16777201, "clBtnFace"),
                 (-16777216 + 25, None), (0x1FFFFFFF, "clNone"), (0x20000000, "clDefault"),
                 (-16777186, "clMenuBar"), (0xF0CAA6, "clSkyBlue")]
        self.assertEqual(len(F.COLOR_IDENTS), 52)
        self.assertEqual(len(F.CHARSET_IDENTS), 18)
        for value, ident in cases:
            with self.subTest(colour=value):
                props = F.read_raw(F.write_component(F.Obj("TQuilViewResourceInfo", BackColor=value)))["props"]
                got = [(t, v) for p, t, v in props if p == "BackColor"]
                self.assertEqual(got, [(7, ident.encode())] if ident else [(int_tag(value), value)])
        for value, ident in [(128, b"SHIFTJIS_CHARSET"), (1, b"DEFAULT_CHARSET"), (3, None), (255, b"OEM_CHARSET")]:
            with self.subTest(charset=value):
                s = F.Obj("TQuillmereTextItem")
                s.TextArea.Font.Charset = value
                got = [(t, v) for p, t, v in F.read_raw(F.write_component(s))["props"]
                       if p == "TextArea.Font.Charset"]
                self.assertEqual(got, [(7, ident)] if ident else [(2, value)])

    def test_extended(self):
        cases = [(1.0, "0000000000000080ff3f"), (0.5, "0000000000000080fe3f"),
                 (-2.5, "00000000000000a000c0"), (0.75, "00000000000000c0fe3f"),
                 (100.0, "00000000000000c80540")]
        for value, hexbytes in cases:
            with self.subTest(value=value):
                self.assertEqual(F.encode_extended(value).hex(), hexbytes)
        for value in [0.1, 1e300, 5e-324, 2.2250738585072014e-308, -123456.789, 1 / 3]:
            with self.subTest(value=value):
                self.assertEqual(F.decode_extended(F.encode_extended(value)), value)

    def test_key_byte_and_scrambling(self):
        self.assertEqual(F.key_byte(""), 0)
        self.assertEqual(F.key_byte("A" * 256), 0)
        self.assertEqual(F.key_byte("ab"), (0x61 + 0x62) & 0xFF)
        self.assertEqual(F.scramble(b"abc", "A" * 256), b"abc")
        for key in (F.ALBUM_KEY, F.THEME_KEY, F.SETTINGS_KEY):
            data = bytes(range(256))
            self.assertEqual(F.scramble(F.scramble(data, key), key), data)
            self.assertNotEqual(F.key_byte(key), 0)

    def test_count_field(self):
        for text, value in [(b"0000000088", 88), (b"        88", 88), (b"0000000000", 0),
                            (b"88        ", None), (b"+000000088", None), (b"00000008 8", None),
                            (b"          ", None), (b"0x00000058", None)]:
            with self.subTest(text=text):
                if value is None:
                    self.assertRaises(F.FormatError, F.parse_count, text)
                else:
                    self.assertEqual(F.parse_count(text), value)

    def test_album_round_trip(self):
        for disp in F.ALBUM_DISP:
            with self.subTest(disp=disp):
                a = build_album(disp)
                data = F.write_album(a, offset_pad=" ", gap=b"gap", count_pad=" ")
                b = F.read_album(data)
                self.assertEqual(b.info, a.info)
                self.assertEqual(b.image_settings, a.image_settings)
                self.assertEqual(b.text_items, a.text_items)
                self.assertEqual((b.bgm, b.bgm_data), (a.bgm, a.bgm_data))
                self.assertEqual((b.cover_setting, b.cover_item), (a.cover_setting, a.cover_item))
                self.assertEqual((b.items, b.item_positions), (a.items, a.item_positions))
                self.assertEqual(b.detail, a.detail)

    def test_settings_layout(self):
        root = ET.fromstring("<system_config><a>1</a><g><e/><f>x</f></g></system_config>")
        root.find("g/e").text = None
        self.assertEqual(F.settings_plain(root),
                         b'<?xml version="1.0" encoding="Shift_JIS"?>\r\n<system_config><a>1</a>\r\n'
                         b"<g><e/>\r\n<f>x</f>\r\n</g>\r\n</system_config>\r\n")
        self.assertEqual(F.format_lines("<?xml version='1.0'?>\n  <r>\r\n  <a>1</a>  \n\n<b/></r>"),
                         "<?xml version='1.0'?>\r\n<r><a>1</a>\r\n<b/>\r\n</r>\r\n")


# ---------------------------------------------------------------- albums: Python writes, tool reads

class AlbumToToolTest(Sandbox):
    CASES = [
        # display type, cover, music bytes, brightness, offset pad, count pad, gap
        ("adThumb", True, 4096, 0.75, "0", "0", b""),
        ("adImage", True, 1, 0.0, " ", " ", b"JUNK" * 5),
        ("adItem", False, 0, -1.5, "0", "0", b""),
    ]

    def test_album_info_shows_what_was_written(self):
        for n, (disp, cover, music, bright, opad, cpad, gap) in enumerate(self.CASES):
            with self.subTest(disp=disp):
                album = build_album(disp, cover, music, bright, variant=n)
                f = self.put("py_%s.albm" % disp, F.write_album(album, opad, gap, count_pad=cpad))
                got = normalise_album(tool_json("album", "info", f))
                diffs = differences(album_json(album), got)
                self.assertEqual(diffs, [], "\n".join(diffs[:25]))

    def test_album_extract_gives_item_bytes(self):
        for disp in F.ALBUM_DISP:
            with self.subTest(disp=disp):
                album = build_album(disp)
                f = self.put("extract_%s.albm" % disp, F.write_album(album))
                out = self.path("extracted_%s" % disp)
                os.makedirs(out)
                tool_ok("album", "extract", f, out)
                self.assertEqual(sorted(os.listdir(out)), sorted(i["FileName"] for i in album.items))
                for item in album.items:
                    with open(os.path.join(out, item["FileName"]), "rb") as fh:
                        self.assertEqual(fh.read(), item["JpgImage"], item["FileName"])

    def test_record_payload_longer_than_its_stream(self):
        """The count covers the payload; bytes after the stream are skipped."""
        album = build_album("adImage", music=10)
        labels = ["AlbumInfo", "ImageSetting1", "TextItem0", "BgmInfo", "CoverSetting", "DetailData"]
        replace = {}
        for label in labels:
            obj = {"AlbumInfo": album.info, "ImageSetting1": album.image_settings[1],
                   "TextItem0": album.text_items[0], "BgmInfo": album.bgm,
                   "CoverSetting": album.cover_setting, "DetailData": album.detail}[label]
            F.write_album(album)            # brings the counts up to date first
            replace[label] = F.write_component(obj) + b"TPF0 trailing " + label.encode()
        data = F.write_album(album, replace=replace)
        got = normalise_album(tool_json("album", "info", self.put("padded.albm", data)))
        diffs = differences(album_json(album), got)
        self.assertEqual(diffs, [], "\n".join(diffs[:25]))

    def test_detail_data_read_from_other_string_tags(self):
        album = build_album("adThumb", cover=True, music=0)
        raw = F.write_raw("TQuillmereDetailData", [
            ("CoverText", 18, "ワイド表紙"),
            ("imagecommentlist.strings", 1, [(12, "0=長い形".encode("cp932")), (20, "7=utf8の値"),
                                             (18, "12=wide"), (6, b"")]),
            ("Tag", 2, -3)])
        data = F.write_album(album, replace={"DetailData": raw})
        album.detail = F.read_album(data).detail
        self.assertEqual(album.detail["ImageCommentList"], ["0=長い形", "7=utf8の値", "12=wide", ""])
        got = normalise_album(tool_json("album", "info", self.put("detail.albm", data)))
        diffs = differences(album_json(album), got)
        self.assertEqual(diffs, [], "\n".join(diffs[:25]))

    def test_worked_example_in_an_album(self):
        album = build_album("adItem", cover=False, music=0)
        album.bgm = worked_bgm()
        album.bgm_data = bytes(range(256)) * 16
        data = F.write_album(album)
        at = data.index(b"0000000088")
        self.assertEqual(data[at:at + 98], b"0000000088" + F.scramble(WORKED_STREAM, F.ALBUM_KEY))
        f = self.put("worked.albm", data)
        got = tool_json("album", "info", f)["BgmInfo"]
        diffs = differences(as_json(worked_bgm()), got)
        self.assertEqual(diffs, [], diffs)
        dump = tool_json("stream", "dump", f, "--offset", at, "--framed", "--key", F.ALBUM_KEY)
        self.assertEqual((dump["recordLength"], dump["next"]), (88, at + 98))
        props = [(p["path"], p["tag"], p["value"]) for p in dump["stream"]["properties"]]
        self.assertEqual(props, [("BgmFileName", "string", "a.mp3"), ("BgmFileSize", "int16", 4096),
                                 ("Volume", "int8", 80), ("FeedIn", "true", True),
                                 ("RepeatPlay", "false", False)])

    def test_reader_accepts_every_allowed_spelling(self):
        """Encodings no writer produces but a reader takes, each in the
        header record of an otherwise plain album."""
        base = [("AlbumDispType", 7, b"adItem"), ("Version", 6, b"1.1")]
        cases = [
            ("lower-case paths", [("albumname", 6, b"x"), ("thumbsettings.imagewidth", 3, 300),
                                  ("THUMBSETTINGS.EFFECTKIND", 7, b"ZEKBRIGHT")],
             dict(AlbumName="x", ThumbSettings=dict(ImageWidth=300, EffectKind="zekBright"))),
            ("long string tag for a short text", [("AlbumName", 12, "短い".encode("cp932"))],
             dict(AlbumName="短い")),
            ("UTF-16 and UTF-8 strings", [("AlbumDescription", 18, "説明ｶﾅ"), ("Author", 20, "作者")],
             dict(AlbumDescription="説明ｶﾅ", Author="作者")),
            ("double from integer tags", [("Brightness", 19, 3)], dict(Brightness=3.0)),
            ("double from int8", [("Brightness", 2, -2)], dict(Brightness=-2.0)),
            ("Boolean identifiers", [("BackStretch", 7, b"True"), ("TitleVisible", 7, b"False")],
             dict(BackStretch=True, TitleVisible=False)),
            ("32-bit tag for a small integer", [("ImageAreaMarginLeft", 4, 5), ("Tag", 3, 9)],
             dict(ImageAreaMarginLeft=5, Tag=9)),
            ("enumeration in capitals", [("AlbumDispType", 7, b"ADITEM")], dict(AlbumDispType="adItem")),
        ]
        cases += [
            ("flags byte", [("AlbumName", 6, b"f")], dict(AlbumName="f"), dict(flags=b"\xf0")),
            ("flags byte with child position", [("AlbumName", 6, b"g")], dict(AlbumName="g"),
             dict(flags=b"\xf2\x03\x10\x00")),
            ("component name", [("AlbumName", 6, b"h")], dict(AlbumName="h"), dict(name=b"Info1")),
            # 1 + 2^-51 + 2^-52 + 2^-53 + 2^-63: more than half an ulp above 1 + 2^-51 + 2^-52
            ("extended rounded to nearest", [("Brightness", 5, bytes.fromhex("011c000000000080ff3f"))],
             dict(Brightness=1.0 + 2.0**-50), {}),
            ("double 0.1", [("Brightness", 5, 0.1)], dict(Brightness=0.1), {}),
        ]
        for case in cases:
            label, props, expect = case[:3]
            extra = case[3] if len(case) > 3 else {}
            with self.subTest(case=label):
                album = build_album("adItem", cover=False, music=0)
                album.items, album.text_items = [], []
                raw = F.write_raw("TQuillmereAlbumInfo", base + props, **extra)
                data = F.write_album(album, replace={"AlbumInfo": raw})
                info = F.read_album(data).info
                want = F.Obj("TQuillmereAlbumInfo", AlbumDispType="adItem", Version="1.1")
                for k, v in expect.items():
                    if isinstance(v, dict):
                        for kk, vv in v.items():
                            want[k][kk] = vv
                    else:
                        want[k] = v
                self.assertEqual(info, want)
                got = normalise("TQuillmereAlbumInfo", tool_json(
                    "album", "info", self.put("accept.albm", data))["AlbumInfo"])
                diffs = differences(as_json(want), got)
                self.assertEqual(diffs, [], diffs)

    def test_colour_and_charset_read_from_numbers_and_any_case(self):
        album = build_album("adThumb", cover=False, music=0)
        props = [("Image.AreaColor", 2, -1), ("Image.FrameColor", 7, b"CLRED"),
                 ("Image.FontFramingColor", 7, b"clbtnface"), ("Image.Font.Charset", 7, b"shiftjis_charset"),
                 ("Title.Font.Charset", 3, 128), ("Title.Font.Color", 4, 255),
                 ("Text.Font.Style", 11, ["fsBold", "fsStrikeOut"]), ("Text.AreaColor", 7, b"clNone")]
        raw = F.write_raw("TQuillmereImageSetting", props)
        got = tool_json("album", "info", self.put("colours.albm", F.write_album(
            album, replace={"ImageSetting0": raw})))["ImageSettings"][0]
        got = normalise("TQuillmereImageSetting", got)
        checks = [("Image", "AreaColor", -1), ("Image", "FrameColor", 255),
                  ("Image", "FontFramingColor", -16777201), ("Text", "AreaColor", 0x1FFFFFFF)]
        for area_name, prop, value in checks:
            self.assertEqual(got[area_name][prop], value, (area_name, prop))
        self.assertEqual(got["Image"]["Font"]["Charset"], 128)
        self.assertEqual(got["Title"]["Font"]["Charset"], 128)
        self.assertEqual(got["Title"]["Font"]["Color"], 255)
        self.assertEqual(got["Text"]["Font"]["Style"], ["fsBold", "fsStrikeOut"])

    def test_damaged_albums_fail_on_both_sides(self):
        def header_patch(data, album, text):
            return data[:100] + text + data[110:]

        def info_with(props):
            return {"AlbumInfo": F.write_raw("TQuillmereAlbumInfo",
                                             [("AlbumDispType", 7, b"adItem"), ("Version", 6, b"1.1")] + props)}

        album = build_album("adItem", cover=False, music=0)
        good = F.write_album(album)
        n = int(good[100:110])
        field = b"%015d" % album.detail_offset
        second_item = album.item_positions[1]
        cases = [
            ("version 1.0", lambda: F.write_album(album, replace=info_with([("Version", 6, b"1.0")]))),
            ("version 1.10", lambda: F.write_album(album, replace=info_with([("Version", 6, b"1.10")]))),
            ("no version", lambda: F.write_album(album, replace={"AlbumInfo": F.write_raw(
                "TQuillmereAlbumInfo", [("AlbumDispType", 7, b"adItem")])})),
            ("count with trailing blanks", lambda: header_patch(good, album, str(n).ljust(10).encode())),
            ("count with a sign", lambda: header_patch(good, album, ("+" + str(n).rjust(9, "0")).encode())),
            ("offset field not a number", lambda: good.replace(field, b"x" * 15, 1)),
            ("offset past the end", lambda: good.replace(field, b"%015d" % (len(good) + 5), 1)),
            ("file cut inside an item", lambda: good[:second_item + 40]),
            ("unknown property", lambda: F.write_album(album, replace=info_with([("NoSuchThing", 2, 1)]))),
            ("integer given a string tag", lambda: F.write_album(album, replace=info_with([("FileCount", 6, b"1")]))),
            ("unknown colour identifier", lambda: F.write_album(album, replace={"CoverSetting": F.write_raw(
                "TQuillmereImageSetting", [("Image.AreaColor", 7, b"clPink")])})),
            ("unknown set member", lambda: F.write_album(album, replace={"CoverSetting": F.write_raw(
                "TQuillmereImageSetting", [("Image.Font.Style", 11, ["fsBold", "fsHuge"])])})),
            ("path through a non-object", lambda: F.write_album(album, replace=info_with([("AlbumName.X", 6, b"1")]))),
            ("bad signature", lambda: F.write_album(album, replace={"BgmInfo": b"TPF1" + F.write_component(album.bgm)[4:]})),
            ("list without its end", lambda: F.write_album(album, replace={"DetailData": F.write_raw(
                "TQuillmereDetailData", [("ImageCommentList.Strings", 1, [(6, b"1=a")])])[:-3]})),
        ]
        for label, make in cases:
            with self.subTest(case=label):
                data = make()
                self.assertRaises((F.FormatError, UnicodeDecodeError), F.read_album, data)
                p = run_tool("album", "info", self.put("bad.albm", data))
                failed = p.returncode != 0
                if not failed:
                    failed = json.loads(p.stdout.decode()).get("result") == -1
                self.assertTrue(failed, "tool accepted the album (%s)" % label)


# ---------------------------------------------------------------- albums: tool writes, Python reads

class ToolAlbumToPythonTest(Sandbox):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        d = cls._tmp.name
        cls.pictures = []
        for k in range(5):
            data = F.make_jpeg(40 + 16 * k, 24 + 8 * k, b"picture %d" % k)
            p = os.path.join(d, "pic%d.jpg" % k)
            with open(p, "wb") as f:
                f.write(data)
            cls.pictures.append((p, data))
        cls.cover = os.path.join(d, "表紙.jpg")
        cls.cover_data = F.make_jpeg(64, 48, b"cover picture")
        cls.back = os.path.join(d, "back.jpg")
        cls.back_data = F.make_jpeg(80, 60, b"background")
        cls.music = os.path.join(d, "曲.mp3")
        cls.music_data = bytes((k * 31 + 7) & 0xFF for k in range(5000))
        for p, data in [(cls.cover, cls.cover_data), (cls.back, cls.back_data), (cls.music, cls.music_data)]:
            with open(p, "wb") as f:
                f.write(data)

    def cases(self):
        pics = [p for p, _ in self.pictures]
        return [
            dict(type="thumb", args=["--thumb-size", "96", "--name", "名" * 128, "--description", "d" * 255,
                                     "--author", "作者", "--comment", "0=最初", "--comment", "2=third",
                                     "--text", "a\\nb", "--text", "三行目", "--text", "y" * 300 + "\\n\\nz"] + pics[:3],
                 pictures=3, texts=[["a", "b"], ["三行目"], ["y" * 300, "", "z"]],
                 comments={0: "最初", 2: "third"}),
            dict(type="image", args=["--per-page", "4", "--cover", self.cover, "--cover-text", "表紙です",
                                     "--background", self.back, "--background-tiled",
                                     "--background-stretch", "--music", self.music,
                                     "--music-title", "タイトル"] + pics,
                 pictures=5, per_page=4, cover=True, background=True, tiled=True, stretch=True,
                 music=True),
            dict(type="item", args=["--background", self.back] + pics[:2],
                 pictures=2, background=True),
        ]

    def test_tool_albums_read_and_reencode(self):
        for case in self.cases():
            with self.subTest(type=case["type"]):
                out = self.path("tool_%s.albm" % case["type"])
                tool_ok("album", "create", out, "--type", case["type"], *case["args"])
                with open(out, "rb") as f:
                    data = f.read()
                a = F.read_album(data)
                self.check_structure(case, a, data)
                self.check_reencoding(a)
                positions = [it["position"] for it in tool_json("album", "info", out)["Items"]]
                self.assertEqual(positions, a.item_positions)

    def check_structure(self, case, a, data):
        info = a.info
        disp = {"thumb": "adThumb", "image": "adImage", "item": "adItem"}[case["type"]]
        self.assertEqual(info["AlbumDispType"], disp)
        self.assertEqual(info["Version"], "1.1")
        self.assertEqual(info["FileCount"], case["pictures"])
        self.assertEqual(len(a.image_settings), {"adThumb": 1, "adImage": case.get("per_page"), "adItem": 0}[disp])
        if disp == "adImage":
            self.assertEqual(info["VisibleCount"], case["per_page"])
        if disp == "adThumb":
            self.assertEqual(info["ThumbSettings"]["ImageWidth"], 96)
        self.assertEqual([t["TextLines"] for t in a.text_items], case.get("texts", []))
        self.assertEqual(info["TextItemCount"], len(case.get("texts", [])))
        for key, opt in (("AlbumName", "--name"), ("AlbumDescription", "--description"), ("Author", "--author")):
            if opt in case["args"]:
                self.assertEqual(info[key], case["args"][case["args"].index(opt) + 1])
        for k, item in enumerate(a.items):
            path, pic = self.pictures[k]
            self.assertEqual(item["JpgImage"], pic)
            self.assertEqual(item["FileName"], os.path.basename(path))
            self.assertEqual(item["FileSize"], len(pic))
            self.assertEqual(item["ThumbImage"][:2], b"\xff\xd8")
            w, h = F.jpeg_size(item["ThumbImage"])
            self.assertLessEqual(max(w, h), max(info["ThumbSettings"]["ImageWidth"], info["ThumbSettings"]["ImageHeight"]))
        self.assertEqual(len({it["IndexNo"] for it in a.items}), len(a.items))
        for k, text in case.get("comments", {}).items():
            self.assertEqual(F.comment_for(a.detail, a.items[k]["IndexNo"]), text)
        if case.get("music"):
            self.assertEqual(a.bgm_data, self.music_data)
            self.assertEqual(a.bgm["BgmFileName"], os.path.basename(self.music))
            self.assertEqual(a.bgm["Title"], "タイトル")
        else:
            self.assertEqual((a.bgm["BgmFileSize"], a.bgm_data), (0, b""))
        if case.get("cover"):
            self.assertEqual(a.cover_item["JpgImage"], self.cover_data)
            self.assertEqual(a.detail["CoverText"], "表紙です")
        else:
            self.assertEqual(a.cover_item["JpgImage"], b"")
        if case.get("background"):
            self.assertEqual(info["BackImage"], self.back_data)
            self.assertEqual(info["BackPosition"] == "center", not case.get("tiled"))
            self.assertEqual(info["BackStretch"], bool(case.get("stretch")))
        else:
            self.assertEqual(info["BackImage"], b"")
        self.assertEqual(a.streams[-1][0], "DetailData")
        self.assertEqual(F.parse_count(data[100 + 10 + len(a.streams[0][1]):][:15]), a.detail_offset)

    def check_reencoding(self, a):
        for label, plain in a.streams:
            raw = F.read_raw(plain)
            self.assertEqual(raw["end"], len(plain), "%s: bytes after the stream" % label)
            obj = F.Obj(raw["cls"])
            F.read_component(plain, 0, obj)
            again = F.write_component(obj)
            if again != plain:
                ours = [(p, F.TAG_NAMES[t]) for p, t, _ in F.read_raw(again)["props"]]
                theirs = [(p, F.TAG_NAMES[t]) for p, t, _ in raw["props"]]
                self.fail("%s (%s) re-encodes differently:\n tool:   %s\n python: %s"
                          % (label, raw["cls"], theirs, ours))


# ---------------------------------------------------------------- settings

SETTINGS_XML = (
    "<system_config><theme>first.dat</theme><theme>second.dat</theme>"
    "<default_mode>サムネイルモード</default_mode><default_folder/>"
    "<image_show><position>fixation</position><backcolor>-16777201</backcolor></image_show>"
    "<slide_show><font><name>ＭＳ ゴシック</name><size>12</size></font><size>7</size></slide_show>"
    "<exec_soft_1><comment>①～－∥￢</comment><name>a &amp; b &lt;c</name><path>C:\\Program Files\\表\\x.exe</path></exec_soft_1>"
    "<thumb_show><size>640 x 480 px</size></thumb_show></system_config>")


def settings_tree():
    root = ET.fromstring(SETTINGS_XML)
    for el in root.iter():
        if el.text == "":
            el.text = None
    return root


def tree_form(el):
    text = (el.text or "").strip() if len(el) else (el.text or "")
    return (el.tag, text, [tree_form(c) for c in el])


class SettingsTest(Sandbox):
    def test_python_file_read_by_tool(self):
        f = self.put("py_settings.dat", F.write_settings(settings_tree()))
        cases = [("/system_config/theme", "first.dat"),
                 ("/system_config/default_mode", "サムネイルモード"),
                 ("/system_config/default_folder", ""),
                 ("/system_config/image_show/backcolor", "-16777201"),
                 ("/system_config/slide_show/font/name", "ＭＳ ゴシック"),
                 ("/system_config/slide_show/size", "7"),
                 ("/system_config/exec_soft_1/name", "a & b <c"),
                 ("/system_config/exec_soft_1/comment", "①～－∥￢"),
                 ("/system_config/exec_soft_1/path", "C:\\Program Files\\表\\x.exe"),
                 ("/system_config/thumb_show/size", "640 x 480 px")]
        for path, value in cases:
            with self.subTest(path=path):
                got = tool_ok("settings", "get", f, path).decode("utf-8")
                self.assertEqual(got.rstrip("\n"), value)
        p = run_tool("settings", "get", f, "/system_config/nothing")
        self.assertTrue(p.returncode != 0 or p.stdout.strip() == b"")
        decoded = ET.fromstring(tool_ok("settings", "decode", f))
        self.assertEqual(tree_form(decoded), tree_form(settings_tree()))

    def test_tool_set_keeps_layout(self):
        cases = [
            ("/system_config/image_show", "position", "center"),
            ("/system_config", "theme", "new.dat"),
            ("/system_config/exec_soft_3", "name", "X"),
            ("/system_config/slide_show/font", "color", "255"),
            ("/system_config/a/b/c", "d", "深い値"),
            ("/system_config/image_show", "fit_window", ""),
            ("/system_config", "default_folder", "C:\\写真"),
            ("/system_config/exec_soft_1", "name", "x & y < z"),
        ]
        for group, leaf, value in cases:
            with self.subTest(group=group, leaf=leaf):
                f = self.put("set.dat", F.write_settings(settings_tree()))
                tool_ok("settings", "set", f, group, leaf, value)
                expected = settings_tree()
                F.settings_set(expected, group, leaf, value)
                with open(f, "rb") as fh:
                    data = fh.read()
                root, plain = F.read_settings(data)
                self.assertEqual(F.layout_problems(plain), [])
                self.assertEqual(plain.decode("cp932"), F.settings_plain(expected).decode("cp932"))
                self.assertEqual(data, F.scramble(F.settings_plain(expected), F.SETTINGS_KEY))

    def test_tool_encode(self):
        flat = '<?xml version="1.0" encoding="UTF-8"?>' + SETTINGS_XML
        indented = ET.fromstring(SETTINGS_XML)
        ET.indent(indented, "  ")
        indented = '<?xml version="1.0" encoding="UTF-8"?>\n' + ET.tostring(indented, encoding="unicode") + "\n"
        for label, text in [("flat", flat), ("indented", indented)]:
            with self.subTest(input=label):
                src = self.put("in_%s.xml" % label, text.encode("utf-8"))
                out = self.path("out_%s.dat" % label)
                tool_ok("settings", "encode", src, out)
                with open(out, "rb") as fh:
                    data = fh.read()
                root, plain = F.read_settings(data)
                self.assertEqual(tree_form(root), tree_form(settings_tree()))
                self.assertEqual(F.layout_problems(plain), [])
                self.assertEqual(plain, F.settings_plain(settings_tree()))

    def test_shipped_settings_file(self):
        # Encoded afresh: the program folder's copy is the user's from the first build on.
        shipped = os.path.join(self.tmp, "shipped.dat")
        tool_ok("settings", "encode", SHIPPED_SETTINGS_SOURCE, shipped)
        with open(shipped, "rb") as fh:
            root, plain = F.read_settings(fh.read())
        decoded = ET.fromstring(tool_ok("settings", "decode", shipped))
        self.assertEqual(tree_form(root), tree_form(decoded))
        self.assertEqual(F.layout_problems(plain), [])


# ---------------------------------------------------------------- themes

def theme_json(info, files):
    return {"Info": as_json(info), "Files": [as_json(f) for f in files]}


class ThemeTest(Sandbox):
    def python_theme(self, back_color, arrange):
        info = F.Obj("TQuilViewResourceInfo", Software="Quillmere Viewer", QuilViewVersion="1.0",
                     ThemeName="テスト テーマ", Author="作者", Comment="試験用", BackColor=back_color,
                     ArranLeftOnly=arrange, Credate="2024/05/06")
        files = [
            F.Obj("TQuilViewResourceFile", Image=F.make_bmp(4, 3, (255, 0, 0)), FileName="splash.bmp",
                  Location="A-1", Comment="スプラッシュ"),
            F.Obj("TQuilViewResourceFile", Image=F.make_bmp(5, 5, (0, 9, 0)), FileName="b1.bmp",
                  Location="B-1", Comment="二番"),
            F.Obj("TQuilViewResourceFile", Location="C-1"),     # keeps the B-1 picture and names
            F.Obj("TQuilViewResourceFile", Tag=5, Image=F.make_bmp(7, 2), FileName="e.bmp",
                  Location="E-1", Comment="wall"),
        ]
        info.FileCount = len(files)
        return info, files

    def test_python_theme_read_by_tool(self):
        for back, arrange in [(-16777201, True), (0x123456, False), (0xFF0000, True)]:
            with self.subTest(back=back):
                info, files = self.python_theme(back, arrange)
                f = self.put("py.dat", F.write_theme(info, files, trailing=b"\x00trailing junk"))
                r_info, seen, _ = F.read_theme(self.get("py.dat"))
                self.assertEqual(seen[2]["Image"], files[1]["Image"])
                self.assertEqual(seen[2]["Comment"], "二番")
                got = tool_json("theme", "info", f)
                got["Info"] = normalise("TQuilViewResourceInfo", got["Info"])
                diffs = differences(theme_json(info, seen), got)
                self.assertEqual(diffs, [], "\n".join(diffs))

    def test_empty_theme(self):
        info = F.Obj("TQuilViewResourceInfo", ThemeName="空", BackColor=0)
        f = self.put("empty.dat", F.write_theme(info, []))
        got = tool_json("theme", "info", f)
        self.assertEqual(differences(theme_json(info, []), got), [])

    def test_tool_pack_read_here(self):
        src = self.path("pack_src")
        os.makedirs(src)
        pictures = [("a.bmp", "A-1", "最初", F.make_bmp(3, 2, (1, 2, 3))),
                    ("b.bmp", "B-14", "", F.make_bmp(5, 4, (9, 9, 9))),
                    ("e.bmp", "E-1", "壁紙", F.make_bmp(16, 16, (0, 0, 255)))]
        manifest = {"Software": "S", "QuilViewVersion": "1.0", "ThemeName": "詰めたテーマ", "Author": "",
                    "Comment": "c" * 256, "BackColor": -16777201, "ArranLeftOnly": True, "Credate": "2024",
                    "files": [{"FileName": n, "Location": loc, "Comment": c} for n, loc, c, _ in pictures]}
        for name, _, _, data in pictures:
            with open(os.path.join(src, name), "wb") as fh:
                fh.write(data)
        with open(os.path.join(src, "theme.json"), "w", encoding="utf-8") as fh:
            json.dump(manifest, fh, ensure_ascii=False)
        out = self.path("packed.dat")
        tool_ok("theme", "pack", src, out)
        with open(out, "rb") as fh:
            info, files, streams = F.read_theme(fh.read())
        for key in ("Software", "QuilViewVersion", "ThemeName", "Author", "Comment", "BackColor",
                    "ArranLeftOnly", "Credate"):
            self.assertEqual(info[key], manifest[key], key)
        self.assertEqual(info["FileCount"], 3)
        self.assertEqual([(f["FileName"], f["Location"], f["Image"]) for f in files],
                         [(n, loc, data) for n, loc, _, data in pictures])
        for k, plain in enumerate(streams):
            obj = F.Obj(F.read_raw(plain)["cls"])
            F.read_component(plain, 0, obj)
            self.assertEqual(F.write_component(obj), plain, "stream %d" % k)

    def test_shipped_theme(self):
        with open(SHIPPED_THEME, "rb") as fh:
            info, files, streams = F.read_theme(fh.read())
        self.assertEqual(info["FileCount"], len(files))
        self.assertEqual(sorted(f["Location"] for f in files), sorted(F.THEME_LOCATIONS))
        for f in files:
            self.assertEqual(f["Image"][:2], b"BM", f["Location"])
            w, h = F.bmp_size(f["Image"])
            self.assertGreater(w * h, 0)
        got = tool_json("theme", "info", SHIPPED_THEME)
        got["Info"] = normalise("TQuilViewResourceInfo", got["Info"])
        diffs = differences(theme_json(info, files), got)
        self.assertEqual(diffs, [], "\n".join(diffs))
        out = self.path("unpacked")
        tool_ok("theme", "unpack", SHIPPED_THEME, out)
        for f in files:
            with open(os.path.join(out, f["Location"] + ".bmp"), "rb") as fh:
                self.assertEqual(fh.read(), f["Image"], f["Location"])
        with open(os.path.join(out, "theme.json"), encoding="utf-8") as fh:
            manifest = json.load(fh)
        self.assertEqual(manifest["ThemeName"], info["ThemeName"])
        self.assertEqual([m["Location"] for m in manifest["files"]], [f["Location"] for f in files])
        for k, plain in enumerate(streams):
            raw = F.read_raw(plain)
            obj = F.Obj(raw["cls"])
            F.read_component(plain, 0, obj)
            self.assertEqual(F.write_component(obj), plain, "stream %d (%s)" % (k, raw["cls"]))


def main():
    global TOOL, SHIPPED_THEME
    if len(sys.argv) < 2:
        sys.exit("usage: independent_formats_test.py QUILLMERE_TOOL [unittest options]")
    TOOL = os.path.abspath(sys.argv.pop(1))
    program = os.path.dirname(TOOL)
    SHIPPED_THEME = os.path.join(program, "data", "resources", "standard.dat")
    unittest.main()


if __name__ == "__main__":
    main()
