#pragma once
// The texts of the explorer's three property pages (file, picture, Exif),
// one member per label, so the selection handler fills a value and the
// frame shows it. A cleared set is what a new selection starts from.

#include <QString>

namespace qm::explorer {

inline constexpr char kNoExifText[] = "Exif情報はありません。";
inline constexpr char kExifVersionPrefix[] = "Exif Version ： ";

// The eleven texts of the Exif page, each as a camera owner reads it.
struct ExifTexts {
    QString description;      // lblExifDescription
    QString maker;            // lblExifMaker
    QString model;            // lblExifMachine
    QString dateTaken;        // lblExifMakeDate: "2026:12:15 10:20:30" as written
    QString dateDigitized;    // lblExifDisitalDate
    QString xResolution;      // lblExifWidthDpi: "72"
    QString yResolution;      // lblExifHeightDpi
    QString resolutionUnit;   // lblExifDipTani: "inch", "cm"
    QString exifVersion;      // lblExifVersion, with kExifVersionPrefix: "Exif Version ： 2.30"
    QString flashPixVersion;  // lblExifFlashPix: "1.00"
    QString colorSpace;       // lblExifColorSpec: "sRGB", "Uncalibrated"
    bool operator==(const ExifTexts &) const = default;
};

// The six texts the picture-information worker hands over.
struct ImageInfoTexts {
    QString size;    // lblImageSize: "100 × 50 ドット"
    QString kind;    // lblImageType: the type name of the file
    QString colour;  // lblUseColor: "Ｔｒｕｅ Ｃｏｌｏｒ (24bit)" …
    QString memory;  // lblMemSize: "15 KB"
    QString ratio;   // lblCompress: "無圧縮" or "7.527 ％"
    QString time;    // lblLoadTime: "0.047 秒"
    bool operator==(const ImageInfoTexts &) const = default;
};

struct PropertyPages {
    // File page.
    QString fileName;     // lblFileName
    QString fileKind;     // lblFileKind
    QString execProgram;  // lblExecProgram
    QString fileSize;     // lblFileSize
    bool readOnly = false;
    bool hidden = false;
    bool archive = false;
    // Picture page.
    QString imageFileName;  // lblImgFileName
    ImageInfoTexts image;
    // Exif page: the version label is shown only when Exif data was found.
    ExifTexts exif;
    bool exifVersionShown = false;
    bool operator==(const PropertyPages &) const = default;
};

// Every text empty, the Exif description "Exif情報はありません。", the version hidden.
PropertyPages ClearedPages();

}  // namespace qm::explorer
