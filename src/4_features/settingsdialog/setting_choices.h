#pragma once
// The fixed entries of the settings dialog's lists, in the order shown, with
// the key texts they stand for.

#include <QString>
#include <QStringList>

#include <array>

namespace qm::settingsdialog {

inline constexpr int kNoSelection = -1;

// One entry of a list: what the list shows and what the key holds.
struct Choice {
    const char16_t *caption;
    const char16_t *key;
};

// Start mode: the caption is the key.
inline constexpr std::array<Choice, 2> kStartModes{{
    {u"サムネイルモード", u"サムネイルモード"},
    {u"エクスプローラモード", u"エクスプローラモード"},
}};

// The window sizes of the thumbnail and explorer modes: the caption is the key.
inline constexpr std::array<Choice, 3> kWindowSizes{{
    {u"640 x 480 px", u"640 x 480 px"},
    {u"800 x 600 px", u"800 x 600 px"},
    {u"1024 x 768 px", u"1024 x 768 px"},
}};

// Thumbnail sizes (stored as the number) and explorer icon sizes (stored as
// the caption): the same seven, so that the two lists can follow each other.
inline constexpr std::array<Choice, 7> kThumbSizes{{
    {u"50 x 50 px", u"50"},
    {u"70 x 70 px", u"70"},
    {u"90 x 90 px", u"90"},
    {u"100 x 100 px", u"100"},
    {u"120 x 120 px", u"120"},
    {u"150 x 150 px", u"150"},
    {u"170 x 170 px", u"170"},
}};

inline constexpr std::array<Choice, 5> kMargins{{
    {u"3 x 3", u"3"},
    {u"5 x 5", u"5"},
    {u"10 x 10", u"10"},
    {u"15 x 15", u"15"},
    {u"20 x 20", u"20"},
}};

inline constexpr std::array<Choice, 4> kEffects{{
    {u"なし", u"none"},
    {u"半透明(アルファ)", u"alpha"},
    {u"ブライト", u"bright"},
    {u"モザイク", u"mozaic"},
}};

inline constexpr std::array<Choice, 3> kIconMargins{{
    {u"8 x 18 px", u"8 x 18 px"},
    {u"15 x 32 px", u"15 x 32 px"},
    {u"21 x 44 px", u"21 x 44 px"},
}};

inline constexpr std::array<Choice, 3> kFontDecorations{{
    {u"縁取りをする", u"framing"},
    {u"影をつける", u"shadow"},
    {u"装飾をしない", u"none"},
}};

inline constexpr std::array<Choice, 4> kTextPositions{{
    {u"左上", u"topleft"},
    {u"右上", u"topright"},
    {u"左下", u"bottomleft"},
    {u"右下", u"bottomright"},
}};

inline constexpr std::array<Choice, 4> kArchiveKinds{{
    {u"ZIP形式", u"zip"},
    {u"LZH形式", u"lzh"},
    {u"CAB形式", u"cab"},
    {u"RAR形式", u"rar"},
}};

// The choice of a picture plug-in.
inline constexpr std::array<Choice, 3> kPluginChoices{{
    {u"優先", u"優先"},
    {u"使用", u"使用"},
    {u"不使用", u"不使用"},
}};

// The file types of the file-type page with their extensions.
struct FileType {
    const char16_t *name;
    std::array<const char *, 3> extensions;  // unused places are null
};
inline constexpr std::array<FileType, 14> kFileTypes{{
    {u"ALBM", {".albm"}},
    {u"ANI", {".ani"}},
    {u"BMP", {".bmp"}},
    {u"CUR", {".cur"}},
    {u"GIF", {".gif"}},
    {u"JPG/JPEG/JPE", {".jpg", ".jpeg", ".jpe"}},
    {u"PNG", {".png"}},
    {u"PSD/PDD", {".psd", ".pdd"}},
    {u"TIF/TIFF", {".tif", ".tiff"}},
    {u"PCD", {".pcd"}},
    {u"ZIP", {".zip"}},
    {u"LZH", {".lzh"}},
    {u"CAB", {".cab"}},
    {u"RAR", {".rar"}},
}};

template <std::size_t N>
QStringList Captions(const std::array<Choice, N> &choices) {
    QStringList out;
    for (const Choice &c : choices) out.append(QString::fromUtf16(c.caption));
    return out;
}

// The entry whose key equals `key`; kNoSelection when none does.
template <std::size_t N>
int IndexOfKey(const std::array<Choice, N> &choices, const QString &key) {
    for (std::size_t i = 0; i < N; ++i)
        if (key == QString::fromUtf16(choices[i].key)) return int(i);
    return kNoSelection;
}

// The key of entry `index`; empty for kNoSelection or out of range.
template <std::size_t N>
QString KeyAt(const std::array<Choice, N> &choices, int index) {
    return index >= 0 && std::size_t(index) < N ? QString::fromUtf16(choices[std::size_t(index)].key) : QString();
}

// The first entry whose caption begins with the stored number: "10" finds
// "10 x 10", never "100 x 100 px" (the number must end where a blank starts).
template <std::size_t N>
int IndexOfNumber(const std::array<Choice, N> &choices, const QString &stored) {
    const QString number = stored.trimmed();
    if (number.isEmpty()) return kNoSelection;
    for (std::size_t i = 0; i < N; ++i)
        if (QString::fromUtf16(choices[i].caption).startsWith(number + QLatin1Char(' '))) return int(i);
    return kNoSelection;
}

}  // namespace qm::settingsdialog
