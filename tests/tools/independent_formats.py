"""Second, self-contained reader and writer of Quillmere's stored formats.

Written apart from the C++ code so that the two can check each other:
component streams, framed records, scrambling, album files, theme files
and the scrambled Shift_JIS settings file.  Standard library only.
"""

import math
import re
import struct
import xml.etree.ElementTree as ET

ALBUM_KEY = "Quiet Harbor Lanterns Glow Over Mud Flat"
THEME_KEY = "Copper Kettles Hum Beside Warm Window Jars"
SETTINGS_KEY = "Silver Maple Leaves Drift Past Old Barns"

CODEPAGE = "cp932"
SIGNATURE = b"TPF0"
ALBUM_HEADER_SIZE = 100
OFFSET_FIELD_SIZE = 15
COUNT_FIELD_SIZE = 10


class FormatError(Exception):
    """Any malformed input."""


# ---------------------------------------------------------------- scrambling

def key_byte(key_text):
    data = key_text.encode("latin-1") if isinstance(key_text, str) else bytes(key_text)
    return sum(data) & 0xFF


def scramble(data, key_text):
    """XOR every byte with the key byte; the same call undoes it."""
    k = key_byte(key_text)
    if k == 0:
        return bytes(data)
    return bytes(data).translate(bytes(b ^ k for b in range(256)))


# ---------------------------------------------------------------- value tags

T_END, T_LIST, T_INT8, T_INT16, T_INT32, T_EXTENDED, T_STRING, T_IDENT = range(8)
T_FALSE, T_TRUE, T_BINARY, T_SET, T_LSTRING, T_NIL = range(8, 14)
T_WSTRING, T_INT64, T_UTF8 = 18, 19, 20

TAG_NAMES = {
    0: "end", 1: "list", 2: "int8", 3: "int16", 4: "int32", 5: "extended",
    6: "string", 7: "ident", 8: "false", 9: "true", 10: "binary", 11: "set",
    12: "lstring", 13: "nil", 18: "wstring", 19: "int64", 20: "utf8",
}


def encode_extended(value):
    """A double as the 10-byte 80-bit extended float (explicit integer bit)."""
    value = float(value)
    sign = 0x8000 if math.copysign(1.0, value) < 0 else 0
    if value == 0:
        return struct.pack("<QH", 0, sign)
    if math.isinf(value):
        return struct.pack("<QH", 1 << 63, sign | 0x7FFF)
    if math.isnan(value):
        return struct.pack("<QH", 0xC000000000000000, 0x7FFF)
    m, e = math.frexp(abs(value))          # abs = m * 2**e, 0.5 <= m < 1
    significand = int(m * (1 << 64))       # exact: m carries at most 53 bits
    return struct.pack("<QH", significand, sign | (e - 1 + 16383))


def decode_extended(raw):
    if len(raw) != 10:
        raise FormatError("extended needs 10 bytes")
    significand, se = struct.unpack("<QH", raw)
    sign = -1.0 if se & 0x8000 else 1.0
    exponent = se & 0x7FFF
    if exponent == 0x7FFF:
        if significand & ((1 << 63) - 1):
            return math.nan
        return sign * math.inf
    if significand == 0:
        return sign * 0.0
    # Round the 64-bit significand to 53 bits first so ldexp scales exactly.
    return sign * math.ldexp(float(significand), exponent - 16383 - 63)


# ---------------------------------------------------------------- identifiers

COLOR_IDENTS = {
    "clBlack": 0x000000, "clMaroon": 0x000080, "clGreen": 0x008000,
    "clOlive": 0x008080, "clNavy": 0x800000, "clPurple": 0x800080,
    "clTeal": 0x808000, "clGray": 0x808080, "clSilver": 0xC0C0C0,
    "clRed": 0x0000FF, "clLime": 0x00FF00, "clYellow": 0x00FFFF,
    "clBlue": 0xFF0000, "clFuchsia": 0xFF00FF, "clAqua": 0xFFFF00,
    "clWhite": 0xFFFFFF, "clMoneyGreen": 0xC0DCC0, "clSkyBlue": 0xF0CAA6,
    "clCream": 0xF0FBFF, "clMedGray": 0xA4A0A0,
    "clNone": 0x1FFFFFFF, "clDefault": 0x20000000,
}
_SYSTEM_COLORS = [
    "clScrollBar", "clBackground", "clActiveCaption", "clInactiveCaption",
    "clMenu", "clWindow", "clWindowFrame", "clMenuText", "clWindowText",
    "clCaptionText", "clActiveBorder", "clInactiveBorder", "clAppWorkSpace",
    "clHighlight", "clHighlightText", "clBtnFace", "clBtnShadow", "clGrayText",
    "clBtnText", "clInactiveCaptionText", "clBtnHighlight", "cl3DDkShadow",
    "cl3DLight", "clInfoText", "clInfoBk", None, "clHotLight",
    "clGradientActiveCaption", "clGradientInactiveCaption", "clMenuHighlight",
    "clMenuBar",
]
for _n, _name in enumerate(_SYSTEM_COLORS):
    if _name:
        COLOR_IDENTS[_name] = -0x01000000 + _n     # 0xFF000000 + n as signed

CHARSET_IDENTS = {
    "ANSI_CHARSET": 0, "DEFAULT_CHARSET": 1, "SYMBOL_CHARSET": 2,
    "MAC_CHARSET": 77, "SHIFTJIS_CHARSET": 128, "HANGEUL_CHARSET": 129,
    "JOHAB_CHARSET": 130, "GB2312_CHARSET": 134, "CHINESEBIG5_CHARSET": 136,
    "GREEK_CHARSET": 161, "TURKISH_CHARSET": 162, "HEBREW_CHARSET": 177,
    "ARABIC_CHARSET": 178, "BALTIC_CHARSET": 186, "RUSSIAN_CHARSET": 204,
    "THAI_CHARSET": 222, "EASTEUROPE_CHARSET": 238, "OEM_CHARSET": 255,
}


class _IdentTable:
    def __init__(self, table):
        self.by_name = {k.lower(): v for k, v in table.items()}
        self.by_value = {v: k for k, v in table.items()}
        self.names = table

    def name_of(self, value):
        return self.by_value.get(value)

    def value_of(self, name):
        v = self.by_name.get(name.lower())
        if v is None:
            raise FormatError("unknown identifier %r" % name)
        return v


COLORS = _IdentTable(COLOR_IDENTS)
CHARSETS = _IdentTable(CHARSET_IDENTS)


# ---------------------------------------------------------------- property tables

class Prop:
    """One published property: kind is int, str, bool, color, charset, enum,
    set, double, object, strings, jpeg or bitmap."""

    def __init__(self, name, kind, arg=None, default=None, streamed=True):
        self.name = name
        self.kind = kind
        self.arg = arg            # members of an enum/set, class of an object
        self.default = default    # declared default, if any
        self.streamed = streamed

    def initial(self):
        k = self.kind
        if k in ("int", "color", "charset"):
            return 0
        if k == "str":
            return ""
        if k == "bool":
            return False
        if k == "enum":
            return self.arg[0]
        if k == "set":
            return ()
        if k == "double":
            return 0.0
        if k == "strings":
            return []
        if k in ("jpeg", "bitmap"):
            return b""
        if k == "object":
            return Obj(self.arg)
        raise AssertionError(k)


def _enum(*members):
    return tuple(members)


EFFECT_KIND = _enum("zekAlpha", "zekBright", "zekMozaic", "zekGiza", "zekNone")
AREA_POSI = _enum("apLeftTop", "apRightTop", "apLeftBottom", "apRightBottom", "apDirect")
AREA_JUSTIFY = _enum("ajNone", "ajWidthOnly", "ajHeightOnly", "ajWidthHeight")
TEXT_JUSTIFY = _enum("tjLeftJustify", "tjCenterJustify", "tjRightJustify")
TEXT_DECORATION = _enum("tdNone", "tdFraming", "tdShadow", "tdCarves")
FONT_PITCH = _enum("fpDefault", "fpVariable", "fpFixed")
FONT_STYLE = _enum("fsBold", "fsItalic", "fsUnderline", "fsStrikeOut")
ALBUM_DISP = _enum("adThumb", "adImage", "adItem")

_TAG = Prop("Tag", "int", default=0)    # inherited by every component

CLASSES = {
    "TFont": [
        Prop("Charset", "charset"), Prop("Color", "color"), Prop("Height", "int"),
        Prop("Name", "str"), Prop("Pitch", "enum", FONT_PITCH, default="fpDefault"),
        Prop("Size", "int", streamed=False), Prop("Style", "set", FONT_STYLE),
    ],
    "TZekArea": [
        Prop("AreaPosi", "enum", AREA_POSI), Prop("AreaLeft", "int"),
        Prop("AreaTop", "int"), Prop("AreaWidth", "int"), Prop("AreaHeight", "int"),
        Prop("AreaColor", "color"), Prop("AreaEffectValue", "int"),
        Prop("AreaJustify", "enum", AREA_JUSTIFY), Prop("AreaCentering", "bool"),
        Prop("MarginLeft", "int"), Prop("MarginTop", "int"),
        Prop("MarginRight", "int"), Prop("MarginBottom", "int"),
        Prop("FrameEnable", "bool"), Prop("FrameWidth", "int"),
        Prop("FrameHeight", "int"), Prop("FrameColor", "color"),
        Prop("FrameImage", "jpeg"), Prop("EffectKind", "enum", EFFECT_KIND),
        Prop("Font", "object", "TFont"), Prop("FontFramingColor", "color"),
        Prop("TextJustify", "enum", TEXT_JUSTIFY),
        Prop("TextDecoration", "enum", TEXT_DECORATION),
    ],
    "TZekThumbnailSettings": [
        Prop("IsCover", "bool"), Prop("ImageWidth", "int"), Prop("ImageHeight", "int"),
        Prop("MarginLeft", "int"), Prop("MarginTop", "int"),
        Prop("MarginRight", "int"), Prop("MarginBottom", "int"),
        Prop("EffectKind", "enum", EFFECT_KIND), Prop("EffactValue", "int"),
    ],
    "TZekImageSettings": [
        Prop("Enable", "bool"), Prop("ImageLeft", "int"), Prop("ImageTop", "int"),
        Prop("ImageWidth", "int"), Prop("ImageHeight", "int"),
        Prop("FrameWidth", "int"), Prop("FrameHeight", "int"),
        Prop("FrameColor", "color"),
    ],
    "TQuillmereAlbumInfo": [
        _TAG, Prop("AlbumName", "str"), Prop("AlbumDescription", "str"),
        Prop("FileCount", "int"), Prop("VisibleCount", "int"),
        Prop("Author", "str"), Prop("CreateDate", "str"), Prop("Version", "str"),
        Prop("ImageAreaMarginLeft", "int"), Prop("ImageAreaMarginTop", "int"),
        Prop("ImageAreaMarginRight", "int"), Prop("ImageAreaMarginBottom", "int"),
        Prop("ThumbSettings", "object", "TZekThumbnailSettings"),
        Prop("AlbumDispType", "enum", ALBUM_DISP), Prop("TextItemCount", "int"),
        Prop("Brightness", "double"), Prop("BackImage", "jpeg"),
        Prop("BackImageFileName", "str"), Prop("BackPosition", "str"),
        Prop("BackStretch", "bool"), Prop("TitleVisible", "bool"),
        Prop("Text1Visible", "bool"), Prop("Text2Visible", "bool"),
        Prop("Text3Visible", "bool"),
    ],
    "TQuillmereImageSetting": [
        _TAG, Prop("Image", "object", "TZekArea"), Prop("Title", "object", "TZekArea"),
        Prop("Text", "object", "TZekArea"),
    ],
    "TQuillmereTextItem": [
        _TAG, Prop("TextEnable", "bool"), Prop("TextArea", "object", "TZekArea"),
        Prop("TextLines", "strings"),
    ],
    "TQuillmereBgmInfo": [
        _TAG, Prop("BgmFileName", "str"), Prop("BgmFileDir", "str"),
        Prop("BgmFileSize", "int"), Prop("Title", "str"), Prop("Volume", "int"),
        Prop("FeedIn", "bool"), Prop("RepeatPlay", "bool"),
    ],
    "TQuillmereAlbumItem": [
        _TAG, Prop("IndexNo", "int"), Prop("ImageComment", "str"),
        Prop("FileName", "str"), Prop("FileSize", "int"),
        Prop("JpgImage", "jpeg"), Prop("ThumbImage", "jpeg"),
        Prop("Text1", "str"), Prop("Text2", "str"), Prop("Text3", "str"),
    ],
    "TQuillmereDetailData": [
        _TAG, Prop("CoverText", "str"), Prop("ImageCommentList", "strings"),
    ],
    "TQuilViewResourceInfo": [
        _TAG, Prop("Software", "str"), Prop("QuilViewVersion", "str"),
        Prop("ThemeName", "str"), Prop("Author", "str"), Prop("Comment", "str"),
        Prop("FileCount", "int"), Prop("BackColor", "color"),
        Prop("ArranLeftOnly", "bool"), Prop("Credate", "str"),
    ],
    "TQuilViewResourceFile": [
        _TAG, Prop("Image", "bitmap"), Prop("FileName", "str"),
        Prop("Location", "str"), Prop("Comment", "str"),
    ],
}
_LOOKUP = {cls: {p.name.lower(): p for p in props} for cls, props in CLASSES.items()}


class Obj:
    """An object of one streamed class: values by property name."""

    def __init__(self, cls, name="", **values):
        if cls not in CLASSES:
            raise KeyError(cls)
        object.__setattr__(self, "cls", cls)
        object.__setattr__(self, "name", name)
        object.__setattr__(self, "values", {p.name: p.initial() for p in CLASSES[cls]})
        for k, v in values.items():
            self[k] = v

    def prop(self, name):
        p = _LOOKUP[self.cls].get(name.lower())
        if p is None:
            raise KeyError("%s has no property %s" % (self.cls, name))
        return p

    def __getitem__(self, name):
        return self.values[self.prop(name).name]

    def __setitem__(self, name, value):
        p = self.prop(name)
        if p.kind == "set":
            unknown = set(value) - set(p.arg)
            if unknown:
                raise KeyError("no such member: %s" % unknown)
            value = tuple(m for m in p.arg if m in value)
        elif p.kind == "enum" and value not in p.arg:
            raise KeyError("%s is no member of %s" % (value, p.name))
        elif p.kind == "object" and isinstance(value, dict):
            value = Obj(p.arg, **value)
        elif p.kind == "strings":
            value = list(value)
        elif p.kind in ("jpeg", "bitmap"):
            value = bytes(value)
        self.values[p.name] = value

    def __getattr__(self, name):
        try:
            return self[name]
        except KeyError:
            raise AttributeError(name) from None

    def __setattr__(self, name, value):
        if name in ("cls", "name", "values"):
            object.__setattr__(self, name, value)
        else:
            self[name] = value

    def __eq__(self, other):
        return isinstance(other, Obj) and self.cls == other.cls and self.values == other.values

    def copy(self):
        c = Obj(self.cls, self.name)
        for k, v in self.values.items():
            c.values[k] = v.copy() if isinstance(v, (Obj, list)) else v
        return c

    def __repr__(self):
        return "Obj(%r, %r)" % (self.cls, self.values)


# ---------------------------------------------------------------- writing

def _text_bytes(value):
    return value if isinstance(value, bytes) else value.encode(CODEPAGE)


class _Out:
    def __init__(self):
        self.buf = bytearray()

    def short(self, raw):
        if len(raw) > 255:
            raise FormatError("short string over 255 bytes")
        self.buf.append(len(raw))
        self.buf += raw

    def tag(self, t):
        self.buf.append(t)

    def integer(self, v):
        if -128 <= v <= 127:
            self.buf += struct.pack("<Bb", T_INT8, v)
        elif -32768 <= v <= 32767:
            self.buf += struct.pack("<Bh", T_INT16, v)
        elif -2**31 <= v < 2**31:
            self.buf += struct.pack("<Bi", T_INT32, v)
        else:
            raise FormatError("integer out of 32-bit range: %d" % v)

    def string(self, raw):
        if len(raw) <= 255:
            self.tag(T_STRING)
            self.short(raw)
        else:
            self.buf += struct.pack("<BI", T_LSTRING, len(raw)) + raw

    def ident(self, name):
        self.tag(T_IDENT)
        self.short(name.encode("ascii"))


def _write_props(out, obj, prefix):
    for p in CLASSES[obj.cls]:
        if not p.streamed:
            continue
        v = obj.values[p.name]
        path = (prefix + p.name).encode("ascii")
        k = p.kind
        if k == "object":
            _write_props(out, v, prefix + p.name + ".")
            continue
        if p.default is not None and v == p.default:
            continue
        if k == "str":
            raw = _text_bytes(v)
            if raw:
                out.short(path)
                out.string(raw)
        elif k == "int":
            out.short(path)
            out.integer(v)
        elif k in ("color", "charset"):
            out.short(path)
            name = (COLORS if k == "color" else CHARSETS).name_of(v)
            if name:
                out.ident(name)
            else:
                out.integer(v)
        elif k == "bool":
            out.short(path)
            out.tag(T_TRUE if v else T_FALSE)
        elif k == "enum":
            out.short(path)
            out.ident(v)
        elif k == "set":
            out.short(path)
            out.tag(T_SET)
            for m in p.arg:
                if m in v:
                    out.short(m.encode("ascii"))
            out.tag(T_END)
        elif k == "double":
            if v != 0:
                out.short(path)
                out.tag(T_EXTENDED)
                out.buf += encode_extended(v)
        elif k == "strings":
            if v:
                out.short(path + b".Strings")
                out.tag(T_LIST)
                for line in v:
                    out.string(_text_bytes(line))
                out.tag(T_END)
        elif k in ("jpeg", "bitmap"):
            if v:
                out.short(path + b".Data")
                out.buf += struct.pack("<BII", T_BINARY, len(v) + 4, len(v)) + v
        else:
            raise AssertionError(k)


def write_component(obj):
    """One plain component stream of obj."""
    out = _Out()
    out.buf += SIGNATURE
    out.short(obj.cls.encode("ascii"))
    out.short(_text_bytes(obj.name))
    _write_props(out, obj, "")
    out.tag(T_END)
    out.tag(T_END)
    return bytes(out.buf)


def _raw_value(out, tag, value):
    out.tag(tag)
    if tag in (T_INT8, T_INT16, T_INT32, T_INT64):
        out.buf += struct.pack({T_INT8: "<b", T_INT16: "<h", T_INT32: "<i", T_INT64: "<q"}[tag], value)
    elif tag == T_EXTENDED:
        out.buf += value if isinstance(value, bytes) else encode_extended(value)
    elif tag in (T_STRING, T_IDENT):
        out.short(value)
    elif tag in (T_LSTRING, T_BINARY):
        out.buf += struct.pack("<I", len(value)) + value
    elif tag == T_WSTRING:
        raw = value.encode("utf-16-le")
        out.buf += struct.pack("<I", len(raw) // 2) + raw
    elif tag == T_UTF8:
        raw = value.encode("utf-8")
        out.buf += struct.pack("<I", len(raw)) + raw
    elif tag == T_SET:
        for m in value:
            out.short(m.encode("ascii"))
        out.tag(T_END)
    elif tag == T_LIST:
        for t, v in value:
            _raw_value(out, t, v)
        out.tag(T_END)


def write_raw(cls, props, name=b"", flags=b""):
    """A stream spelled out tag by tag: props are (path, tag, value) as
    read_raw gives them; flags are the optional bytes after the signature.
    Lets a caller use encodings no writer produces."""
    out = _Out()
    out.buf += SIGNATURE + flags
    out.short(cls.encode("ascii"))
    out.short(name)
    for path, tag, value in props:
        out.short(path.encode("ascii"))
        _raw_value(out, tag, value)
    out.tag(T_END)
    out.tag(T_END)
    return bytes(out.buf)


def count_field(n, width=COUNT_FIELD_SIZE, pad="0"):
    text = str(n).rjust(width, pad)
    if len(text) != width:
        raise FormatError("count %d does not fit %d characters" % (n, width))
    return text.encode("ascii")


def frame(stream, key_text=ALBUM_KEY, pad="0"):
    """A framed record: ten-digit byte count, then the scrambled stream."""
    return count_field(len(stream), COUNT_FIELD_SIZE, pad) + scramble(stream, key_text)


def write_framed(obj, key_text=ALBUM_KEY, pad="0"):
    return frame(write_component(obj), key_text, pad)


# ---------------------------------------------------------------- reading

class _In:
    def __init__(self, data, pos=0):
        self.data = data
        self.pos = pos

    def take(self, n):
        if n < 0 or self.pos + n > len(self.data):
            raise FormatError("read past the end at %d" % self.pos)
        raw = self.data[self.pos:self.pos + n]
        self.pos += n
        return raw

    def u8(self):
        return self.take(1)[0]

    def peek(self):
        if self.pos >= len(self.data):
            raise FormatError("read past the end at %d" % self.pos)
        return self.data[self.pos]

    def unpack(self, fmt):
        return struct.unpack(fmt, self.take(struct.calcsize(fmt)))[0]

    def short(self):
        return self.take(self.u8())

    def payload(self, tag):
        """The raw value after its tag, as (tag, python value)."""
        if tag == T_INT8:
            return self.unpack("<b")
        if tag == T_INT16:
            return self.unpack("<h")
        if tag == T_INT32:
            return self.unpack("<i")
        if tag == T_INT64:
            return self.unpack("<q")
        if tag == T_EXTENDED:
            return decode_extended(self.take(10))
        if tag in (T_STRING, T_IDENT):
            return self.short()
        if tag == T_LSTRING:
            return self.take(self.unpack("<I"))
        if tag == T_WSTRING:
            return self.take(2 * self.unpack("<I")).decode("utf-16-le").encode(CODEPAGE)
        if tag == T_UTF8:
            return self.take(self.unpack("<I")).decode("utf-8").encode(CODEPAGE)
        if tag == T_BINARY:
            return self.take(self.unpack("<I"))
        if tag in (T_FALSE, T_TRUE, T_NIL, T_END):
            return None
        if tag == T_SET:
            members = []
            while True:
                m = self.short()
                if not m:
                    return members
                members.append(m.decode("ascii"))
        if tag == T_LIST:
            items = []
            while True:
                t = self.u8()
                if t == T_END:
                    return items
                items.append((t, self.payload(t)))
        raise FormatError("unknown tag %d at %d" % (tag, self.pos - 1))


_INT_TAGS = (T_INT8, T_INT16, T_INT32)
_STR_TAGS = (T_STRING, T_LSTRING, T_WSTRING, T_UTF8)


def _decode_text(raw):
    try:
        return raw.decode(CODEPAGE)
    except UnicodeDecodeError:
        return raw          # kept as bytes; written back unchanged


def _read_value(rd, p, pic_or_list):
    t = rd.u8()
    k = "strings" if pic_or_list == "strings" else ("picture" if pic_or_list else p.kind)
    if k == "str":
        if t not in _STR_TAGS:
            raise FormatError("tag %d for string %s" % (t, p.name))
        return _decode_text(rd.payload(t))
    if k == "int":
        if t not in _INT_TAGS:
            raise FormatError("tag %d for integer %s" % (t, p.name))
        return rd.payload(t)
    if k in ("color", "charset"):
        if t in _INT_TAGS:
            return rd.payload(t)
        if t == T_IDENT:
            table = COLORS if k == "color" else CHARSETS
            return table.value_of(rd.payload(t).decode("ascii"))
        raise FormatError("tag %d for %s" % (t, p.name))
    if k == "bool":
        if t in (T_FALSE, T_TRUE):
            return t == T_TRUE
        if t == T_IDENT:
            word = rd.payload(t).decode("ascii").lower()
            if word in ("false", "true"):
                return word == "true"
        raise FormatError("tag %d for Boolean %s" % (t, p.name))
    if k == "enum":
        if t != T_IDENT:
            raise FormatError("tag %d for enumeration %s" % (t, p.name))
        word = rd.payload(t).decode("ascii").lower()
        for m in p.arg:
            if m.lower() == word:
                return m
        raise FormatError("%s is no member of %s" % (word, p.name))
    if k == "set":
        if t != T_SET:
            raise FormatError("tag %d for set %s" % (t, p.name))
        got = [m.lower() for m in rd.payload(t)]
        lower = [m.lower() for m in p.arg]
        for m in got:
            if m not in lower:
                raise FormatError("%s is no member of %s" % (m, p.name))
        return tuple(m for m in p.arg if m.lower() in got)
    if k == "double":
        if t in _INT_TAGS + (T_EXTENDED, T_INT64):
            return float(rd.payload(t))
        raise FormatError("tag %d for double %s" % (t, p.name))
    if k == "strings":
        if t != T_LIST:
            raise FormatError("tag %d for string list %s" % (t, p.name))
        lines = []
        while True:
            lt = rd.u8()
            if lt == T_END:
                return lines
            if lt not in _STR_TAGS:
                raise FormatError("tag %d inside string list %s" % (lt, p.name))
            lines.append(_decode_text(rd.payload(lt)))
    if k == "picture":
        if t != T_BINARY:
            raise FormatError("tag %d for picture %s" % (t, p.name))
        blob = rd.payload(t)
        if len(blob) < 4:
            raise FormatError("picture %s without size" % p.name)
        size = struct.unpack_from("<I", blob)[0]
        if size > len(blob) - 4:
            raise FormatError("picture %s size %d past its data" % (p.name, size))
        return bytes(blob[4:4 + size])
    raise FormatError("property %s takes no value" % p.name)


def _resolve(obj, path):
    """(holder object, property, 'strings'/'picture'/None) for a path."""
    segments = path.split(".")
    cur = obj
    for i, seg in enumerate(segments):
        p = _LOOKUP[cur.cls].get(seg.lower())
        if p is None:
            raise FormatError("%s has no property %s (path %s)" % (cur.cls, seg, path))
        last = i == len(segments) - 1
        if p.kind == "object":
            if last:
                raise FormatError("object property %s given a value" % path)
            cur = cur.values[p.name]
            continue
        if p.kind in ("strings", "jpeg", "bitmap"):
            defined = "strings" if p.kind == "strings" else "data"
            if i != len(segments) - 2 or segments[-1].lower() != defined:
                raise FormatError("bad path %s" % path)
            return cur, p, ("strings" if p.kind == "strings" else "picture")
        if not last:
            raise FormatError("segment %s of %s is not an object" % (seg, path))
        return cur, p, None
    raise FormatError("empty path")


def read_component(data, pos, obj):
    """Fill obj from the plain stream at pos; returns the end offset."""
    rd = _In(data, pos)
    if rd.take(4) != SIGNATURE:
        raise FormatError("no TPF0 signature at %d" % pos)
    if rd.peek() >= 0xF0:
        flags = rd.u8()
        if flags & 0x02:
            t = rd.u8()
            if t not in _INT_TAGS:
                raise FormatError("bad child position tag")
            rd.payload(t)
    rd.short()                                       # class name: caller decides
    obj.name = _decode_text(rd.short())
    while rd.peek() != 0:
        path = rd.short().decode("ascii")
        holder, p, special = _resolve(obj, path)
        holder.values[p.name] = _read_value(rd, p, special)
    rd.u8()
    if rd.u8() != 0:
        raise FormatError("child list not empty")
    return rd.pos


def read_raw(data, pos=0):
    """A stream by tags alone: dict(cls, name, props=[(path, tag, value)], end)."""
    rd = _In(data, pos)
    if rd.take(4) != SIGNATURE:
        raise FormatError("no TPF0 signature at %d" % pos)
    if rd.peek() >= 0xF0:
        if rd.u8() & 0x02:
            rd.payload(rd.u8())
    cls = rd.short().decode("ascii")
    name = rd.short()
    props = []
    while rd.peek() != 0:
        path = rd.short().decode("ascii")
        t = rd.u8()
        props.append((path, t, rd.payload(t)))
    rd.u8()
    if rd.u8() != 0:
        raise FormatError("child list not empty")
    return {"cls": cls, "name": name, "props": props, "end": rd.pos}


def parse_count(raw):
    """A count or offset field: blanks and zeros may lead, nothing may trail."""
    text = raw.decode("latin-1")
    if not re.fullmatch(r" *[0-9]+", text):
        raise FormatError("bad count field %r" % text)
    return int(text)


def read_framed(data, pos, obj, key_text=ALBUM_KEY):
    """Read a framed record into obj; returns (plain payload, next offset)."""
    n = parse_count(_In(data, pos).take(COUNT_FIELD_SIZE))
    start = pos + COUNT_FIELD_SIZE
    payload = _In(data, start).take(n)
    plain = scramble(payload, key_text) if key_text else bytes(payload)
    read_component(plain, 0, obj)
    return plain, start + n


def read_object(data, cls, pos=0):
    obj = Obj(cls)
    end = read_component(data, pos, obj)
    return obj, end


# ---------------------------------------------------------------- albums

class Album:
    """Everything an album file holds, in the order of the file."""

    def __init__(self):
        self.header = bytes(ALBUM_HEADER_SIZE)
        self.info = Obj("TQuillmereAlbumInfo", Version="1.1")
        self.image_settings = []
        self.text_items = []
        self.bgm = Obj("TQuillmereBgmInfo")
        self.bgm_data = b""
        self.cover_setting = Obj("TQuillmereImageSetting")
        self.cover_item = Obj("TQuillmereAlbumItem")
        self.items = []
        self.detail = Obj("TQuillmereDetailData")
        # Filled by read_album / write_album:
        self.item_positions = []
        self.detail_offset = None
        self.streams = []      # (label, plain component stream bytes)


def setting_count(info):
    disp = info["AlbumDispType"]
    if disp == "adImage":
        return info["VisibleCount"]
    return 1 if disp == "adThumb" else 0


def write_album(album, offset_pad="0", gap=b"", replace=None, count_pad="0"):
    """The album file's bytes.  Counts in the header follow the lists;
    gap is put between the last item and the DetailData record; replace maps
    a stream label (as read_album names them) to plain bytes used instead."""
    replace = replace or {}

    def framed(obj, label):
        return frame(replace.get(label) or write_component(obj), ALBUM_KEY, count_pad)

    def plain(obj, label):
        return replace.get(label) or write_component(obj)

    info = album.info
    info["FileCount"] = len(album.items)
    info["TextItemCount"] = len(album.text_items)
    album.bgm["BgmFileSize"] = len(album.bgm_data)
    if info["AlbumDispType"] == "adImage":
        info["VisibleCount"] = len(album.image_settings)
    if len(album.image_settings) != setting_count(info):
        raise FormatError("%s needs %d image settings" % (info["AlbumDispType"], setting_count(info)))
    if len(album.header) != ALBUM_HEADER_SIZE:
        raise FormatError("header must be 100 bytes")
    out = bytearray(album.header)
    out += framed(info, "AlbumInfo")
    field_at = len(out)
    out += b"?" * OFFSET_FIELD_SIZE
    for i, s in enumerate(album.image_settings):
        out += framed(s, "ImageSetting%d" % i)
    for i, t in enumerate(album.text_items):
        out += framed(t, "TextItem%d" % i)
    out += framed(album.bgm, "BgmInfo")
    out += album.bgm_data
    out += framed(album.cover_setting, "CoverSetting")
    out += plain(album.cover_item, "CoverItem")
    album.item_positions = []
    for i, item in enumerate(album.items):
        album.item_positions.append(len(out))
        out += plain(item, "Item%d" % i)
    out += gap
    album.detail_offset = len(out)
    out[field_at:field_at + OFFSET_FIELD_SIZE] = count_field(len(out), OFFSET_FIELD_SIZE, offset_pad)
    out += framed(album.detail, "DetailData")
    return bytes(out)


def read_album(data):
    a = Album()
    a.header = bytes(_In(data).take(ALBUM_HEADER_SIZE))
    pos = ALBUM_HEADER_SIZE

    def framed(obj, label):
        nonlocal pos
        plain, pos = read_framed(data, pos, obj)
        a.streams.append((label, plain))
        return obj

    def plain(obj, label):
        nonlocal pos
        end = read_component(data, pos, obj)
        a.streams.append((label, bytes(data[pos:end])))
        pos = end
        return obj

    framed(a.info, "AlbumInfo")
    if a.info["Version"] != "1.1":
        raise FormatError("version %r" % a.info["Version"])
    a.detail_offset = parse_count(_In(data, pos).take(OFFSET_FIELD_SIZE))
    pos += OFFSET_FIELD_SIZE
    for i in range(setting_count(a.info)):
        a.image_settings.append(framed(Obj("TQuillmereImageSetting"), "ImageSetting%d" % i))
    for i in range(a.info["TextItemCount"]):
        a.text_items.append(framed(Obj("TQuillmereTextItem"), "TextItem%d" % i))
    framed(a.bgm, "BgmInfo")
    a.bgm_data = bytes(_In(data, pos).take(a.bgm["BgmFileSize"]))
    pos += len(a.bgm_data)
    framed(a.cover_setting, "CoverSetting")
    plain(a.cover_item, "CoverItem")
    for i in range(a.info["FileCount"]):
        a.item_positions.append(pos)
        a.items.append(plain(Obj("TQuillmereAlbumItem"), "Item%d" % i))
    pos = a.detail_offset
    framed(a.detail, "DetailData")
    return a


def comment_for(detail, index_no):
    """Value of the name=value line named by the decimal IndexNo."""
    name = str(index_no)
    for line in detail["ImageCommentList"]:
        k, sep, v = line.partition("=")
        if sep and k == name:
            return v
    return ""


# ---------------------------------------------------------------- themes

THEME_LOCATIONS = ["A-1"] + ["B-%d" % i for i in range(1, 15)] + [
    "C-1", "C-2", "D-1", "D-2", "D-3", "E-1"]


def write_theme(info, files, trailing=b""):
    """Scrambled theme file: the info stream, then one stream per picture."""
    plain = write_component(info) + b"".join(write_component(f) for f in files)
    return scramble(plain + trailing, THEME_KEY)


def read_theme(data):
    """(info, pictures as the viewer sees them, plain streams).  One object is
    reused for every picture stream, so absent properties carry over."""
    plain = scramble(data, THEME_KEY)
    info = Obj("TQuilViewResourceInfo")
    end = read_component(plain, 0, info)
    streams = [plain[:end]]
    shared = Obj("TQuilViewResourceFile")
    files = []
    pos = end
    for _ in range(info["FileCount"]):
        nxt = read_component(plain, pos, shared)
        streams.append(plain[pos:nxt])
        files.append(shared.copy())
        pos = nxt
    return info, files, streams


# ---------------------------------------------------------------- settings

SETTINGS_DECLARATION = '<?xml version="1.0" encoding="Shift_JIS"?>'
_DECL_RE = re.compile(r'<\?xml\s+version\s*=\s*["\']1\.0["\']\s+encoding\s*=\s*["\']Shift_JIS["\']'
                      r'(\s+standalone\s*=\s*["\'](yes|no)["\'])?\s*\?>', re.I)


def _escape(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def _serialize(el, out):
    text = el.text or ""
    if not text and len(el) == 0 and el.text is None:
        out.append("<%s/>" % el.tag)
        return
    out.append("<%s>" % el.tag)
    out.append(_escape(text))
    for child in el:
        _serialize(child, out)
    out.append("</%s>" % el.tag)


_BLANKS = "".join(chr(c) for c in range(33))


def format_lines(text):
    """Re-break serialized XML: trimmed lines, and a CR LF after every
    '?>', '/>' and end tag, nothing else."""
    pieces = []
    for line in re.split(r"\r\n|\r|\n", text):
        line = line.strip(_BLANKS)
        if not line:
            continue
        pieces.append(re.sub(r"(\?>|/>|</[^>]*>)", "\\1\r\n", line))
    return "".join(pieces)


def settings_plain(root):
    """The plain Shift_JIS text of a settings document, as the store saves it."""
    parts = [SETTINGS_DECLARATION]
    _serialize(root, parts)
    return format_lines("\n".join(parts)).encode(CODEPAGE)


def write_settings(root):
    return scramble(settings_plain(root), SETTINGS_KEY)


def layout_problems(plain):
    """Differences of a plain settings text from the saved line layout."""
    problems = []
    if not plain.endswith(b"\r\n"):
        problems.append("does not end with CR LF")
    text = plain.decode(CODEPAGE)
    if re.search(r"\r(?!\n)|(?<!\r)\n", text):
        problems.append("line break other than CR LF")
    m = _DECL_RE.match(text)
    if not m:
        problems.append("no Shift_JIS declaration at the start: %r" % text[:60])
    if format_lines(text) != text:
        for i, (a, b) in enumerate(zip(format_lines(text).split("\r\n"), text.split("\r\n"))):
            if a != b:
                problems.append("line %d is %r, expected %r" % (i + 1, b, a))
                break
        else:
            problems.append("line count differs")
    return problems


def parse_settings_plain(plain):
    text = plain.decode(CODEPAGE)
    m = _DECL_RE.match(text)
    body = text[m.end():] if m else text
    return ET.fromstring(body)


def read_settings(data):
    """(root element, plain bytes) of a scrambled settings file."""
    plain = scramble(data, SETTINGS_KEY)
    return parse_settings_plain(plain), plain


def _find(root, path):
    names = path.strip("/").split("/")
    if not names or names[0] != root.tag:
        return None
    el = root
    for n in names[1:]:
        el = el.find(n)
        if el is None:
            return None
    return el


def settings_get(root, path):
    el = _find(root, path)
    if el is None:
        return ""
    return el.text or ""


def settings_set(root, group_path, leaf, value):
    """Store a value, creating missing groups and the leaf; nothing is stored
    when the root element is missing."""
    prefix = "/"
    for name in group_path.split("/")[1:]:
        if _find(root, prefix + name) is None:
            parent = _find(root, prefix.rstrip("/"))
            if parent is None:
                return
            ET.SubElement(parent, name)
        prefix += name + "/"
    el = _find(root, group_path + "/" + leaf)
    if el is not None:
        # Text children take the value; an element without children gets one.
        if len(el) == 0 or el.text is not None:
            el.text = value
        return
    child = ET.SubElement(_find(root, group_path), leaf)
    child.text = value if value else None


# ---------------------------------------------------------------- test pictures

def make_jpeg(width, height, label=b""):
    """A small valid grey baseline JPEG; label lands in a COM segment so that
    pictures of the same size still differ."""
    def seg(marker, body):
        return struct.pack(">BBH", 0xFF, marker, len(body) + 2) + body
    blocks = -(-width // 8) * -(-height // 8)
    bits = "00" * blocks                       # DC difference 0, then EOB
    bits += "1" * (-len(bits) % 8)
    scan = bytearray()
    for i in range(0, len(bits), 8):
        b = int(bits[i:i + 8], 2)
        scan.append(b)
        if b == 0xFF:
            scan.append(0)
    huff = bytes([1] + [0] * 15) + b"\x00"
    return (b"\xFF\xD8"
            + seg(0xE0, b"JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00")
            + (seg(0xFE, label) if label else b"")
            + seg(0xDB, b"\x00" + bytes([1] * 64))
            + seg(0xC0, struct.pack(">BHHB", 8, height, width, 1) + b"\x01\x11\x00")
            + seg(0xC4, b"\x00" + huff) + seg(0xC4, b"\x10" + huff)
            + seg(0xDA, b"\x01\x01\x00\x00\x3F\x00")
            + bytes(scan) + b"\xFF\xD9")


def jpeg_size(data):
    """(width, height) from the first SOF marker."""
    pos = 2
    while pos + 4 <= len(data):
        if data[pos] != 0xFF:
            raise FormatError("not a JPEG marker at %d" % pos)
        marker = data[pos + 1]
        length = struct.unpack_from(">H", data, pos + 2)[0]
        if 0xC0 <= marker <= 0xCF and marker not in (0xC4, 0xC8, 0xCC):
            h, w = struct.unpack_from(">HH", data, pos + 5)
            return w, h
        pos += 2 + length
    raise FormatError("no SOF marker")


def make_bmp(width, height, rgb=(0, 0, 0)):
    """A 24-bit bottom-up BMP filled with one colour."""
    row = bytes((rgb[2], rgb[1], rgb[0])) * width
    row += b"\x00" * (-len(row) % 4)
    pixels = row * height
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    head = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    return head + info + pixels


def bmp_size(data):
    if data[:2] != b"BM":
        raise FormatError("not a BMP")
    w, h = struct.unpack_from("<ii", data, 18)
    return w, abs(h)
