#pragma once
// The loader: any file to a bitmap scaled into a box. Files it cannot
// decode still give a picture: the file's icon.

#include "imaging/img_loader_types.h"

#include <QFont>
#include <QImage>
#include <QString>

#include <cstdint>

namespace qm::imaging {

struct JpegHeader;

class TImgUtil {
public:
    TImgUtil();

    // 0 on success; 1 when neither a file nor a folder of that name exists
    // (empty bitmap); another value when decoding failed (the bitmap then
    // holds the file's icon). Callers of igtNormal pass a 0 × 0 box.
    int LoadFile(const QString &fileName, int boxWidth, int boxHeight, int iconIndex = 0);
    // A JPEG already in memory (an album's source read once): 0 on success,
    // 2 when it does not decode (no icon then).
    int LoadJpegData(const QByteArray &bytes, int boxWidth, int boxHeight);

    QImage Bitmap;          // the result of the last load
    int BitsPerPixel = 24;  // depth of the decoded pixels (a BMP keeps its own)
    TFileKind FileKind = fkUnknown;
    int OrgWidth = 0;  // size as decoded (upright), before the scaling step
    int OrgHeight = 0;
    TGetType GetType = igtPreview;
    int32_t BKColor = 0xFFFFFF;  // behind icons and text pages
    QFont Font;                  // for text pages; 12 points
    bool FastDct = true;         // the JPEG decoder's fast integer transform
    TImgCustom *Hook = nullptr;  // not owned

    int aviFramePos() const { return aviFramePos_; }
    void setAviFramePos(int percent);  // outside 0 … 100 is ignored

    // Why the last load failed, for tools and tests (the user sees the icon).
    const QString &lastError() const { return lastError_; }

private:
    TFileKind detectKind(const QString &fileName) const;
    bool decode(const QString &fileName, int boxWidth, int boxHeight);
    // Upright by the Exif orientation.
    bool decodeJpeg(const QString &fileName, int boxWidth, int boxHeight);
    bool decodeJpegData(const QByteArray &bytes, int boxWidth, int boxHeight);
    bool decodeStoredJpeg(const uchar *data, qint64 size, const JpegHeader &header, int boxWidth, int boxHeight);
    bool decodeTextPage(const QString &fileName, int boxWidth, int boxHeight);
    bool decodeRichPage(const QString &fileName, int boxWidth, int boxHeight);
    QSize scaledSize(QSize decoded, int boxWidth, int boxHeight) const;
    bool applyScaling(int boxWidth, int boxHeight);  // false when the budget refuses the working copy
    void takeIcon(const QString &fileName);

    int aviFramePos_ = 20;
    QString lastError_;
};

// A file's icon as the loader shows it: drawn over `background` (a TColor).
QImage IconOnBackground(const QImage &icon, int32_t background);

}  // namespace qm::imaging
