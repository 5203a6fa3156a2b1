#pragma once
// Saving the shown picture, its format chosen by the file's extension.

#include <QImage>
#include <QString>

namespace qm::view {

enum class SaveResult { Saved, UnknownExtension, WriteFailed };

// ".bmp" (at the picture's own depth where it has one), ".jpg"/".jpeg"/
// ".jpe" (quality 90), ".gif" (colours reduced), ".png"; letter case
// ignored. The file is written beside the target and renamed over it, so a
// failed save never leaves half a picture in place of the old one. A JPEG
// keeps the Exif, XMP and ICC data of `sourceJpeg` (the file the picture
// came from), marked upright and without the old Exif thumbnail.
SaveResult SaveImage(const QImage &picture, int bitsPerPixel, const QString &path, QString *error = nullptr,
                     const QByteArray &sourceJpeg = {});

// ".jpg", ".jpeg" or ".jpe", letter case ignored.
bool IsJpegSaveName(const QString &path);

inline constexpr const char16_t kUnknownSaveTypeMessage[] = u"拡張子から保存ファイルタイプを判別できません。";

}  // namespace qm::view
