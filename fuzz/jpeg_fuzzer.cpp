// The loader's JPEG path from arbitrary bytes: the header, the whole picture
// at a DCT scale, and rows shrunk as they arrive, as a picture bound for a box
// is decoded.

#include "imaging/codecs/jpeg_decoder.h"
#include "imaging/resize.h"

#include <cstdint>
#include <memory>
#include <vector>

using namespace qm::imaging;

namespace {

// Shrinks each decoded row into a thumbnail-sized box, never holding the
// scaled picture whole (the loader's own sink is private to it).
class ShrinkSink final : public JpegRowSink {
public:
    bool start(int width, int height) override {
        const QSize size = FitInBox(width, height, 96, 96);
        if (size.width() <= 0 || size.height() <= 0 || size.width() > width || size.height() > height) return false;
        row_.resize(size_t(width) * 3);
        shrinker_ = std::make_unique<RowStreamShrinker>(width, height, size.width(), size.height());
        return !shrinker_->result().isNull();
    }
    uchar *row(int) override { return row_.data(); }
    void rowDone(int) override { shrinker_->push(row_.data()); }

private:
    std::vector<uchar> row_;
    std::unique_ptr<RowStreamShrinker> shrinker_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const auto *bytes = reinterpret_cast<const uchar *>(data);
    const auto length = static_cast<qint64>(size);
    JpegHeader header;
    if (!ReadJpegHeader(bytes, length, header)) return 0;
    // The scale and transform follow from the input's length, so every
    // combination is reached without a selector byte spoiling the seeds.
    const int denominator = 1 << (size % 4);
    const bool fastDct = (size / 4) % 2 == 0;
    Decoded whole;
    DecodeJpeg(bytes, length, denominator, fastDct, whole);
    ShrinkSink sink;
    DecodeJpegRows(bytes, length, JpegScaleFor(header.size, QSize(96, 96)), true, sink);
    return 0;
}
