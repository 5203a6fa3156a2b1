/*
 * Turns a file, or JPEG bytes in memory, into one bitmap that suits a box and the scaling mode in
 * GetType. LoadFile resets the results, lets detectKind choose the kind and has decode run the
 * matching reader under a memory budget; kinds without a picture, and failed decodes, end in
 * takeIcon. The readers pass their result through Bitmap, BitsPerPixel, OrgWidth, OrgHeight and
 * lastError_, so an object serves one load at a time. Scaling happens either while rows arrive, in
 * a ShrinkingSink, or afterwards in applyScaling, and both take the target size from scaledSize.
 */
#include "imaging/img_util.h"

#include "base/program_environment.h"
#include "base/regular_file.h"

#include "base/file_kinds.h"
#include "imaging/codecs/bmp_codec.h"
#include "imaging/codecs/icon_decoder.h"
#include "imaging/codecs/jpeg_decoder.h"
#include "imaging/codecs/jpeg_metadata.h"
#include "imaging/codecs/picture_file.h"
#include "imaging/file_icons.h"
#include "imaging/modules/optional_modules.h"
#include "imaging/pixels/bitmap.h"
#include "imaging/pixels/memory_budget.h"
#include "imaging/resize.h"
#include "imaging/shrinking_sink.h"
#include "imaging/text_page.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QStringDecoder>
#include <QTextDocument>

#include <cmath>
#include <functional>
#include <memory>
#include <new>
#include <vector>

namespace qm::imaging {

const char *fileKindName(TFileKind kind) {
    // Indexed by the enum value, so the order must follow TFileKind; a new kind needs its name
    // here, and the range check below must end at the last one.
    static const char *const names[] = {"fkUnknown",   "fkSusie",       "fkBitmap",   "fkJpeg",   "fkIcon", "fkCursor",
                                        "fkAniCursor", "fkEnhMetafile", "fkMetafile", "fkExe",    "fkDll",  "fkHtml",
                                        "fkText",      "fkMail",        "fkFolder",   "fkHooked", "fkAvi"};
    return kind >= fkUnknown && kind <= fkAvi ? names[kind] : "fkUnknown";
}

namespace {

// A rich page draws what the file itself holds: images and style sheets it
// names are not loaded (they could be any file, a device or a pipe).
class SelfContainedDocument final : public QTextDocument {
protected:
    QVariant loadResource(int, const QUrl &) override { return {}; }
};

// Text pages and rich pages need fonts, which need a GUI session.
bool canRenderText() {
    return GuiAvailable();
}

// The image is null when it cannot be allocated. Filling matters because a new QImage holds
// undefined pixels and the text painted on it covers only some of them.
QImage paintDevice(int width, int height, int32_t background) {
    QImage image(width, height, kFormat24);
    if (image.isNull()) return image;
    image.setDotsPerMeterX(3780);  // 96 dpi: text sizes do not follow the screen
    image.setDotsPerMeterY(3780);
    image.fill(colorFromTColor(background));
    return image;
}

}  // namespace

TImgUtil::TImgUtil() {
    Font.setPointSize(12);
}

void TImgUtil::setAviFramePos(int percent) {
    // A percentage outside 0 … 100 is ignored and the previous position stays.
    if (percent >= 0 && percent <= 100) aviFramePos_ = percent;
}

// The hook is asked first, so it can take over formats that are also built in. The folder test
// applies only to names without an extension; a folder named with one is judged by that extension.
TFileKind TImgUtil::detectKind(const QString &fileName) const {
    if (Hook && Hook->CanLoadFile(fileName)) return fkHooked;
    const QString ext = LowerExtension(fileName);
    if (ext.isEmpty()) return QFileInfo(fileName).isDir() ? fkFolder : fkUnknown;
    const qm::FileKind *kind = FindFileKind(fileName);  // the member FileKind hides the type
    // A known format still counts as unknown unless its entry is marked as built into the loader.
    if (!kind || !(kind->roles & kLoaderBuiltIn)) return fkUnknown;
    switch (kind->format) {
        case FileFormat::Bitmap:
            return fkBitmap;
        case FileFormat::Jpeg:
            return fkJpeg;
        case FileFormat::Icon:
            return fkIcon;
        case FileFormat::Cursor:
            return fkCursor;
        case FileFormat::AniCursor:
            return fkAniCursor;
        case FileFormat::EnhMetafile:
            return fkEnhMetafile;
        case FileFormat::Metafile:
            return fkMetafile;
        case FileFormat::Executable:
            return fkExe;
        case FileFormat::Library:
            return fkDll;
        case FileFormat::Html:
            return fkHtml;
        case FileFormat::Mail:
            return fkMail;
        case FileFormat::Text:
            return fkText;
        case FileFormat::Avi:
            return fkAvi;
        default:
            return fkUnknown;
    }
}

// Returns 0 when Bitmap holds the picture, or the icon for kinds that only have one; 1 when the
// file does not exist, with Bitmap left empty; 2 when decoding failed and the icon stands in, with
// the reason in lastError_.
int TImgUtil::LoadFile(const QString &fileName, int boxWidth, int boxHeight, int iconIndex) {
    Q_UNUSED(iconIndex);  // every caller asks for the file's associated icon
    FileKind = fkUnknown;
    Bitmap = QImage(0, 0, kFormat24);
    BitsPerPixel = 24;
    OrgWidth = OrgHeight = 0;
    lastError_.clear();
    if (!QFileInfo::exists(fileName)) {
        lastError_ = QStringLiteral("%1 does not exist").arg(fileName);
        return 1;
    }
    FileKind = detectKind(fileName);
    switch (FileKind) {
        case fkUnknown:
        case fkIcon:
        case fkCursor:
        case fkAniCursor:
        case fkExe:
        case fkDll:
        case fkFolder:
            takeIcon(fileName);
            return 0;
        default:
            break;
    }
    bool decoded = false;
    {
        // The inner block closes this budget before takeIcon below opens its own.
        DecodeBudgetScope budget;
        try {
            decoded = decode(fileName, boxWidth, boxHeight);
        } catch (const std::bad_alloc &) {  // a picture too large for memory shows its icon like any failure
            lastError_ = QStringLiteral("out of memory");
        }
        // A refused charge replaces whatever message the reader left, because several readers
        // return false after a refusal without setting one.
        if (!decoded && budget.refused()) lastError_ = QString::fromLatin1(kTooLargeForBudget);
    }
    if (decoded) return 0;
    if (lastError_.isEmpty()) lastError_ = QStringLiteral("cannot decode %1").arg(fileName);
    takeIcon(fileName);
    return 2;
}

// Cases that return directly have set OrgWidth and OrgHeight themselves. Those that break leave a
// full-size Bitmap, whose size is recorded at the end before applyScaling changes it.
bool TImgUtil::decode(const QString &fileName, int boxWidth, int boxHeight) {
    switch (FileKind) {
        case fkJpeg:
            return decodeJpeg(fileName, boxWidth, boxHeight);
        case fkText:
            return decodeTextPage(fileName, boxWidth, boxHeight);
        case fkHtml:
        case fkMail:
            return decodeRichPage(fileName, boxWidth, boxHeight);
        case fkBitmap: {
            QByteArray bytes;
            Decoded decoded;
            if (!ReadPictureFile(fileName, bytes, &lastError_) || !DecodeBmp(bytes, decoded, &lastError_)) return false;
            Bitmap = decoded.image;
            BitsPerPixel = decoded.bitsPerPixel;
            break;
        }
        case fkHooked: {
            int bits = 24;
            // A fitted or thumbnail view takes the rows shrunk as they are decoded, where the format allows.
            ShrinkingSink sink([&](QSize decoded) { return scaledSize(decoded, boxWidth, boxHeight); },
                               colorFromTColor(BKColor));
            // Normal view wants the full-size picture, so the hook gets no sink then.
            if (!Hook->LoadFileToBitmap(fileName, Bitmap, bits, GetType == igtNormal ? nullptr : &sink)) return false;
            BitsPerPixel = bits;
            // With an accepted sink the hook has left Bitmap alone: the picture is the sink's,
            // already scaled, and the original size is known only from there.
            if (sink.accepted()) {
                Bitmap = sink.result();
                BitsPerPixel = 24;
                OrgWidth = sink.sourceSize().width();
                OrgHeight = sink.sourceSize().height();
                return true;
            }
            break;
        }
        case fkAvi: {
            Decoded decoded;
            if (!IsRegularFile(fileName)) {  // the video library would wait on a pipe
                lastError_ = QStringLiteral("%1 is not a regular file").arg(fileName);
                return false;
            }
            if (!DecodeVideoFrame(fileName, aviFramePos_, decoded, &lastError_)) return false;
            // Three bytes per pixel are charged for the 24-bit copy made on the next line, before
            // it is allocated.
            if (!ChargePicture(decoded.image.width(), decoded.image.height(), 3)) return false;
            Bitmap = to24(decoded.image);
            BitsPerPixel = 24;
            break;
        }
        case fkMetafile: {
            // Drawn by ImageMagick's WMF reader onto the background colour.
            QByteArray bytes;
            Decoded decoded;
            if (!ReadPictureFile(fileName, bytes, &lastError_) || !DecodeWithMagick(bytes, "WMF", decoded, &lastError_))
                return false;
            if (!ChargePicture(decoded.image.width(), decoded.image.height(), 3)) return false;
            Bitmap = FlattenOver(decoded.image, colorFromTColor(BKColor));
            BitsPerPixel = 24;
            break;
        }
        default:  // enhanced metafiles: no Linux decoder reads them, the icon stands in
            lastError_ = QStringLiteral("no decoder for %1").arg(QLatin1String(fileKindName(FileKind)));
            return false;
    }
    OrgWidth = Bitmap.width();
    OrgHeight = Bitmap.height();
    return applyScaling(boxWidth, boxHeight);
}

// Works like LoadFile for bytes already in memory, but has no file to take an icon from: a failure
// returns 2 and leaves Bitmap null.
int TImgUtil::LoadJpegData(const QByteArray &bytes, int boxWidth, int boxHeight) {
    FileKind = fkJpeg;
    Bitmap = QImage(0, 0, kFormat24);
    BitsPerPixel = 24;
    OrgWidth = OrgHeight = 0;
    lastError_.clear();
    DecodeBudgetScope budget;
    bool decoded = false;
    try {
        decoded = decodeJpegData(bytes, boxWidth, boxHeight);
    } catch (const std::bad_alloc &) {
        lastError_ = QStringLiteral("out of memory");
    }
    if (!decoded && budget.refused()) lastError_ = QString::fromLatin1(kTooLargeForBudget);
    if (decoded) return 0;
    if (lastError_.isEmpty()) lastError_ = QStringLiteral("not a readable JPEG file");
    Bitmap = QImage();
    return 2;
}

bool TImgUtil::decodeJpeg(const QString &fileName, int boxWidth, int boxHeight) {
    QByteArray bytes;
    return ReadPictureFile(fileName, bytes, &lastError_) && decodeJpegData(bytes, boxWidth, boxHeight);
}

bool TImgUtil::decodeJpegData(const QByteArray &bytes, int boxWidth, int boxHeight) {
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const qint64 size = bytes.size();
    JpegHeader header;
    if (!ReadJpegHeader(data, size, header)) {
        lastError_ = QStringLiteral("not a readable JPEG file");
        return false;
    }
    // A photo taken on its side is decoded as stored, into the box turned the same way, then stood upright.
    const int orientation = JpegOrientation(data, size);
    // For a photo stored a quarter turn off, a 160 × 120 box becomes 120 × 160 here, so that the
    // picture fits the caller's box once it is turned.
    if (OrientationSwapsAxes(orientation)) std::swap(boxWidth, boxHeight);
    if (!decodeStoredJpeg(data, size, header, boxWidth, boxHeight)) return false;
    // The original size comes from the header, as Bitmap may already be reduced. A photo stored as
    // 4000 × 3000 with swapped axes reports 3000 × 4000.
    const QSize upright = OrientedSize(header.size, orientation);
    OrgWidth = upright.width();
    OrgHeight = upright.height();
    return StandUpright(Bitmap, orientation);
}

bool TImgUtil::decodeStoredJpeg(const uchar *data, qint64 size, const JpegHeader &header, int boxWidth, int boxHeight) {
    const QSize box(boxWidth, boxHeight);
    // No scaling is needed in normal view or when the stored size is already the box; the picture
    // is then decoded at full size and applyScaling is skipped.
    const bool exact = GetType == igtNormal || header.size == box;
    // The decoder itself can reduce the picture by this denominator, so the sink and applyScaling
    // start from that smaller size and not from the header's.
    const int denominator = exact ? 1 : JpegScaleFor(header.size, box);
    if (!exact) {
        // A picture that only shrinks is shrunk row by row as it is decoded:
        // the scaled decode never holds the whole picture.
        ShrinkingSink sink([&](QSize decoded) { return scaledSize(decoded, boxWidth, boxHeight); });
        const bool decoded = DecodeJpegRows(data, size, denominator, FastDct, sink, &lastError_);
        // Only a sink that declined leads to the second decode below. If it took the picture and
        // decoding failed, the failure is final.
        if (!sink.declined()) {
            if (!decoded) return false;
            Bitmap = sink.result();
            return true;
        }
        // The message of the declined attempt must not outlive a second decode that succeeds.
        lastError_.clear();
    }
    Decoded decoded;
    if (!DecodeJpeg(data, size, denominator, FastDct, decoded, &lastError_)) return false;
    Bitmap = decoded.image;
    return exact || applyScaling(boxWidth, boxHeight);
}

// The target size for a decoded picture, shared by the sinks and applyScaling so that both routes
// give the same result.
QSize TImgUtil::scaledSize(QSize decoded, int boxWidth, int boxHeight) const {
    const int w = decoded.width();
    const int h = decoded.height();
    switch (GetType) {
        case igtNormal:
            return decoded;
        case igtPreview:
            return FitInBox(w, h, boxWidth, boxHeight);
        case igtStretch:
            // Enlarges only when both sides are below the box. In a 200 × 100 box a 50 × 40
            // picture grows, while a 50 × 100 one goes to FitInBox.
            return (w < boxWidth && h < boxHeight) ? EnlargeToBox(w, h, boxWidth, boxHeight)
                                                   : FitInBox(w, h, boxWidth, boxHeight);
        case igtFit:
            // The box is filled exactly, whatever the picture's proportions.
            return QSize(boxWidth, boxHeight);
    }
    return decoded;
}

bool TImgUtil::applyScaling(int boxWidth, int boxHeight) {
    // In normal view this is the bitmap's own size, so the branch below returns with the picture
    // untouched, alpha included.
    const QSize size = scaledSize(Bitmap.size(), boxWidth, boxHeight);
    if (size == Bitmap.size()) {
        // Thumbnails and their cache keep no alpha: transparent pixels show the background.
        if (GetType == igtNormal || !Bitmap.hasAlphaChannel()) return true;
        // Flattening builds a second picture beside the first, so it is charged even though the
        // size stays the same.
        if (!ChargePicture(Bitmap.width(), Bitmap.height(), 3)) return false;
        Bitmap = FlattenOver(Bitmap, colorFromTColor(BKColor));
        return true;
    }
    // The scaled picture, and a 24-bit copy of a source of another depth.
    if (!ChargePicture(size.width(), size.height(), 4) ||
        (Bitmap.format() != kFormat24 && !ChargePicture(Bitmap.width(), Bitmap.height(), 3)))
        return false;
    // Transparent pixels show the background, not the colour stored under them.
    Bitmap = FlattenOver(Bitmap, colorFromTColor(BKColor));
    ResizeBitmap(Bitmap, size.width(), size.height());
    BitsPerPixel = 24;
    return true;
}

// Draws the start of the text on a page twice the box in each direction and lets applyScaling
// shrink it, which smooths the letters. In normal view the page stays at double size.
bool TImgUtil::decodeTextPage(const QString &fileName, int boxWidth, int boxHeight) {
    const auto file = OpenRegularFile(fileName, &lastError_);
    if (!file) return false;
    if (!canRenderText() || boxWidth <= 0 || boxHeight <= 0) {
        lastError_ = QStringLiteral("text pages need a box and a GUI session");
        return false;
    }
    QImage page = paintDevice(2 * boxWidth, 2 * boxHeight, BKColor);
    if (page.isNull()) return false;
    // Measured against the page and not the screen, so the point size resolves at the page's 96
    // dpi, as it will when drawn.
    const int lineHeight = QFontMetrics(Font, &page).boundingRect(QStringLiteral("H")).height();
    // Also guards the division that follows.
    if (lineHeight < 1) return false;
    // The extra line fills a partly visible last row. A box 160 high gives a page of 320, and with
    // lines of 16 pixels that reads 320 / 16 + 1 = 21 lines.
    const int maxLines = (2 * boxHeight) / lineHeight + 1;
    const int maxChars = boxWidth;

    const QStringList text = ReadTextPageLines(*file, maxLines, maxChars);
    QPainter painter(&page);
    painter.setFont(Font);
    painter.setPen(Qt::black);
    painter.drawText(page.rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs, text.join(QLatin1Char('\n')));
    // Painting ends before the page is assigned, so that Bitmap can share its pixels; QImage makes
    // a deep copy while a painter is active.
    painter.end();
    Bitmap = page;
    OrgWidth = page.width();
    OrgHeight = page.height();
    return applyScaling(boxWidth, boxHeight);
}

// Lays the document out on a page 640 pixels wide with the proportions of the box, so the final
// resize to the box does not distort it. What does not fit the page's height is cut off.
bool TImgUtil::decodeRichPage(const QString &fileName, int boxWidth, int boxHeight) {
    const auto file = OpenRegularFile(fileName, &lastError_);
    if (!file) return false;
    if (boxWidth <= 0 || !canRenderText()) {
        lastError_ = QStringLiteral("rich pages need a box and a GUI session");
        return false;
    }
    const int width = 640;
    // A 160 × 120 box gives 640 / 160 × 120 = 480. A very flat box such as 1000 × 1 truncates to 0
    // and is refused below.
    const int height = static_cast<int>(std::trunc(640.0 / boxWidth * boxHeight));
    if (height <= 0) return false;
    const QByteArray bytes = file->read(4 * 1024 * 1024);  // a page shows the start only
    SelfContainedDocument document;
    document.setDocumentMargin(8);
    if (FileKind == fkHtml) {
        // The encoding is taken from the byte order mark or the page's own charset declaration; if
        // Qt has no decoder for it, the bytes are read as UTF-8.
        QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
        document.setHtml(decoder.isValid() ? decoder.decode(bytes) : QString::fromUtf8(bytes));
    } else {
        // Mail goes in as plain text, so markup inside it is shown and not interpreted.
        document.setPlainText(DecodePageText(bytes));
    }
    // Without a width the document would not wrap its paragraphs at the page's edge.
    document.setTextWidth(width);
    QImage page = paintDevice(width, height, 0xFFFFFF);
    QPainter painter(&page);
    document.drawContents(&painter, QRectF(0, 0, width, height));
    painter.end();
    Bitmap = page;
    OrgWidth = width;
    OrgHeight = height;
    // Every mode but normal goes straight to the box size without applyScaling, since the page
    // already has the box's proportions.
    if (GetType != igtNormal) ResizeBitmap(Bitmap, boxWidth, boxHeight);
    return true;
}

// The result has no alpha channel: the background is filled in first and the icon blended over it,
// so its transparent parts show that colour.
QImage IconOnBackground(const QImage &icon, int32_t background) {
    QImage picture(icon.size(), kFormat24);
    picture.fill(colorFromTColor(background));
    QPainter painter(&picture);
    painter.drawImage(0, 0, icon);
    return picture;
}

void TImgUtil::takeIcon(const QString &fileName) {
    // Icons and cursors show their own picture, as the desktop does, within the budget.
    DecodeBudgetScope budget;
    Decoded own;
    QByteArray bytes;
    // The file is read only for the three icon kinds. No error pointer is passed, so an unreadable
    // icon file quietly gets the desktop's icon and LoadFile still returns 0.
    const bool ownPicture = (FileKind == fkIcon || FileKind == fkCursor || FileKind == fkAniCursor) &&
                            ReadPictureFile(fileName, bytes) &&
                            (FileKind == fkAniCursor ? DecodeAniCursor(bytes, own) : DecodeIcon(bytes, own));
    Bitmap = IconOnBackground(ownPicture ? own.image : platform::FileIcon(fileName), BKColor);
    BitsPerPixel = 24;
    // The icon is not scaled to the box; its own size is reported as the original one.
    OrgWidth = Bitmap.width();
    OrgHeight = Bitmap.height();
}

}  // namespace qm::imaging
