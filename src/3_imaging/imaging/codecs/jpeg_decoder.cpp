#include "imaging/codecs/jpeg_decoder.h"

#include "imaging/pixels/bitmap.h"
#include "imaging/pixels/memory_budget.h"

#include <csetjmp>
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>

namespace qm::imaging {
namespace {

// libjpeg reports errors through a callback that must not return; it jumps
// back to the decode function, which then cleans up. No object with a
// destructor lives between the setjmp and a jump.
struct ErrorManager {
    jpeg_error_mgr base;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void onError(j_common_ptr info) {
    auto *errors = reinterpret_cast<ErrorManager *>(info->err);
    (*info->err->format_message)(info, errors->message);
    longjmp(errors->jump, 1);
}

void onMessage(j_common_ptr, int) {}  // warnings of damaged data are not printed

// A progressive file of thousands of tiny scans would keep the decoder busy
// for minutes; real files have a dozen.
constexpr int kMaxScans = 1000;
void onProgress(j_common_ptr info) {
    auto *decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number > kMaxScans) ERREXIT(info, JERR_NOT_COMPILED);
}

// Adobe CMYK JPEGs store inverted ink values.
void cmykRowToBgr(const uchar *cmyk, uchar *bgr, int width, bool inverted) {
    for (int x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
        int c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        bgr[0] = static_cast<uchar>(y * k / 255);
        bgr[1] = static_cast<uchar>(m * k / 255);
        bgr[2] = static_cast<uchar>(c * k / 255);
    }
}

// Decoded rows into an image of the decoded size.
class ImageSink final : public JpegRowSink {
public:
    bool start(int width, int height) override {
        if (!ChargePicture(width, height, 3)) return false;
        image = AllocateImage(width, height, kFormat24);
        return !image.isNull();
    }
    uchar *row(int y) override { return image.scanLine(y); }
    QImage image;
};

// Returns false on failure; the sink receives the decoded rows.
bool decode(const uchar *data, qint64 size, int denominator, bool fastDct, JpegRowSink *sink, char *message,
            bool headerOnly, QSize *headerSize) {
    jpeg_decompress_struct info;
    ErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    errors.base.emit_message = onMessage;
    errors.message[0] = 0;
    uchar *volatile cmykRow = nullptr;  // read again after a jump
    if (setjmp(errors.jump)) {
        delete[] cmykRow;
        jpeg_destroy_decompress(&info);
        std::snprintf(message, JMSG_LENGTH_MAX, "%s", errors.message);
        return false;
    }
    jpeg_create_decompress(&info);
    // Progressive pictures keep all their coefficients in memory: never beyond the budget.
    info.mem->max_memory_to_use = static_cast<long>(MemoryBudget());
    jpeg_progress_mgr progress;
    progress.progress_monitor = onProgress;
    info.progress = &progress;
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    if (headerSize) *headerSize = QSize(static_cast<int>(info.image_width), static_cast<int>(info.image_height));
    if (headerOnly) {
        jpeg_destroy_decompress(&info);
        return true;
    }
    if (!plausibleSize(info.image_width, info.image_height)) {
        jpeg_destroy_decompress(&info);
        std::snprintf(message, JMSG_LENGTH_MAX, "picture of %ux%u pixels is too large", info.image_width,
                      info.image_height);
        return false;
    }
    info.scale_num = 1;
    info.scale_denom = static_cast<unsigned>(denominator);
    info.dct_method = fastDct ? JDCT_IFAST : JDCT_ISLOW;
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
    // What the decoder itself will hold, asked for before it takes it: the
    // coefficients of a progressive picture, and a few rows of every component.
    int64_t working = int64_t(info.image_width) * 3 * 16;
    if (info.progressive_mode || info.buffered_image) {
        for (int c = 0; c < info.num_components; ++c)
            working += int64_t(info.comp_info[c].width_in_blocks) * info.comp_info[c].height_in_blocks *
                       int64_t(DCTSIZE2 * sizeof(JCOEF));
    }
    jpeg_calc_output_dimensions(&info);
    if (!sink->start(static_cast<int>(info.output_width), static_cast<int>(info.output_height)) ||
        !ChargeDecodeMemory(working)) {
        jpeg_destroy_decompress(&info);
        std::snprintf(message, JMSG_LENGTH_MAX, "%s", kTooLargeForBudget);
        return false;
    }
    jpeg_start_decompress(&info);
    if (cmyk) cmykRow = new uchar[size_t(info.output_width) * 4];
    while (info.output_scanline < info.output_height) {
        const int y = static_cast<int>(info.output_scanline);
        uchar *row = sink->row(y);
        JSAMPROW target = cmyk ? cmykRow : row;
        jpeg_read_scanlines(&info, &target, 1);
        if (cmyk) cmykRowToBgr(cmykRow, row, static_cast<int>(info.output_width), info.saw_Adobe_marker);
        sink->rowDone(y);
    }
    jpeg_finish_decompress(&info);
    delete[] cmykRow;
    jpeg_destroy_decompress(&info);
    return true;
}

}  // namespace

bool ReadJpegHeader(const uchar *data, qint64 size, JpegHeader &header) {
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) return false;
    char message[JMSG_LENGTH_MAX];
    return decode(data, size, 1, true, nullptr, message, true, &header.size);
}

bool DecodeJpegRows(const uchar *data, qint64 size, int denominator, bool fastDct, JpegRowSink &sink, QString *error) {
    char message[JMSG_LENGTH_MAX];
    if (size < 4 || !decode(data, size, denominator, fastDct, &sink, message, false, nullptr)) {
        if (error) *error = size < 4 ? QStringLiteral("not a JPEG file") : QString::fromLocal8Bit(message);
        return false;
    }
    return true;
}

bool DecodeJpeg(const uchar *data, qint64 size, int denominator, bool fastDct, Decoded &out, QString *error) {
    ImageSink sink;
    if (!DecodeJpegRows(data, size, denominator, fastDct, sink, error)) return false;
    out.image = sink.image;
    out.bitsPerPixel = 24;
    return true;
}

QImage DecodeJpegBytes(const QByteArray &bytes) {
    Decoded decoded;
    if (bytes.isEmpty() ||
        !DecodeJpeg(reinterpret_cast<const uchar *>(bytes.constData()), bytes.size(), 1, true, decoded))
        return {};
    return decoded.image;
}

int JpegScaleFor(QSize full, QSize box) {
    for (int d : {8, 4, 2})
        if (full.height() / d >= box.height() && full.width() / d >= box.width()) return d;
    return 1;
}

}  // namespace qm::imaging
