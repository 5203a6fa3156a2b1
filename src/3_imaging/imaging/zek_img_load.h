#pragma once
// The program's loader hook: GIF, PNG, TIFF and the other content-tested
// formats, album covers, and every extension a picture plug-in declares.

#include "base/file_kinds.h"
#include "imaging/img_loader_types.h"

#include <functional>

namespace qm::imaging {

// Decodes through the picture plug-ins; false when none succeeds.
using SusieDecode = std::function<bool(const QString &fileName, QImage &bitmap)>;

class TZekImgLoad final : public TImgCustom {
public:
    TZekImgLoad();

    // The plug-in extension list is used by reference, never copied or freed.
    void setSusiePluginExts(const SusieExtList *exts) { exts_ = exts ? exts : &ownExts_; }
    const SusieExtList &SusiePluginExts() const { return *exts_; }
    void setSusieDecode(SusieDecode decode) { susieDecode_ = std::move(decode); }

    bool CanLoadFile(const QString &fileName) override;
    bool LoadFileToBitmap(const QString &fileName, QImage &bitmap, int &bitsPerPixel,
                          PictureRowSink *rows = nullptr) override;

private:
    bool preferred(const QString &ext) const;
    bool trySusie(const QString &fileName, QImage &bitmap, int &bitsPerPixel) const;

    SusieExtList ownExts_;
    const SusieExtList *exts_ = &ownExts_;
    SusieDecode susieDecode_;
};

// The content-tested formats: decodes whatever the bytes turn out to be
// (TIFF, PNG, JPEG, GIF, BMP, and through ImageMagick Photoshop and Photo CD).
enum class ContentResult { Decoded, Unrecognized, Failed };
ContentResult DecodeByContent(const QByteArray &bytes, QImage &bitmap, int &bitsPerPixel, QString *error = nullptr,
                              PictureRowSink *rows = nullptr);

}  // namespace qm::imaging
