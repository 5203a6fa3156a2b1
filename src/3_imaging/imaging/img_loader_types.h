#pragma once
// Kinds of files the loader tells apart, and its scaling modes.

#include <QImage>
#include <QString>

namespace qm::imaging {

class PictureRowSink;

enum TFileKind {
    fkUnknown,
    fkSusie,
    fkBitmap,
    fkJpeg,
    fkIcon,
    fkCursor,
    fkAniCursor,
    fkEnhMetafile,
    fkMetafile,
    fkExe,
    fkDll,
    fkHtml,
    fkText,
    fkMail,
    fkFolder,
    fkHooked,
    fkAvi,
};
// The identifier, e.g. "fkJpeg".
const char *fileKindName(TFileKind kind);

enum TGetType { igtNormal, igtPreview, igtStretch, igtFit };

// A loader hook: formats beyond the ones the loader reads itself.
class TImgCustom {
public:
    virtual ~TImgCustom() = default;
    virtual bool CanLoadFile(const QString &fileName) = 0;
    // False (or an empty bitmap for formats nothing accepts) as documented by
    // the hook. Given `rows`, a decoder that accepts it hands its rows there
    // and leaves `bitmap` alone.
    virtual bool LoadFileToBitmap(const QString &fileName, QImage &bitmap, int &bitsPerPixel,
                                  PictureRowSink *rows = nullptr) = 0;
};

}  // namespace qm::imaging
