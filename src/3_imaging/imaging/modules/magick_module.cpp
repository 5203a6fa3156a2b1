// ImageMagick as a module loaded on demand: Photoshop, Photo CD and the
// other formats no dedicated decoder reads.

#include "imaging/modules/module_abi.h"

#include <Magick++.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace {

// 1 << 28 is 268,435,456 pixels, which at 4 bytes each makes at most 1 GiB of BGRA. The side limit
// alone would let 65535 × 65535 through, about 4.29 billion pixels.
constexpr long long kMaxPixels = 1LL << 28;

// The 1 it returns lets an exit be written as `return fail(...)`. A message longer than the
// caller's buffer is cut to fit and stays terminated.
int fail(char *error, int errorSize, const char *message) {
    std::snprintf(error, static_cast<size_t>(errorSize), "%s", message);
    return 1;
}

}  // namespace

// Works in two passes over the same bytes: a ping that gets the size without decoding pixels, then
// the full read once the limits and the caller's budget agree. `out` is written only after the
// last step that can fail, so on failure it keeps what the caller put there.
extern "C" __attribute__((visibility("default"))) int qm_magick_decode(const uint8_t *data, int64_t size,
                                                                       const char *format, QmMayDecodeFn mayDecode,
                                                                       QmModulePixels *out, char *error,
                                                                       int errorSize) {
    static std::once_flag once;
    // Decodes may start on several threads at once; call_once lets one of them initialise the
    // library while the others wait.
    std::call_once(once, [] { Magick::InitializeMagick(nullptr); });
    if (!data || size <= 0 || !format) return fail(error, errorSize, "nothing to decode");
    try {
        // From memory and with the format named: nothing is read from a
        // name, and only the first picture (for Photoshop the merged one).
        const Magick::Blob blob(data, static_cast<size_t>(size));
        Magick::Image probe;
        // Quiet keeps mere warnings from being thrown, which would otherwise end the decode of a
        // readable picture.
        probe.quiet(true);
        probe.magick(format);
        probe.subRange(1);
        probe.ping(blob);
        const long long w = static_cast<long long>(probe.columns());
        const long long h = static_cast<long long>(probe.rows());
        if (w <= 0 || h <= 0 || w > 65535 || h > 65535 || w * h > kMaxPixels)
            return fail(error, errorSize, "picture size is out of range");
        // The question has to come before the full read, which is where the pixel memory is taken.
        // A null callback means no budget applies.
        if (mayDecode && !mayDecode(w, h)) return fail(error, errorSize, "too large for the memory budget");

        Magick::Image image;
        image.quiet(true);
        image.subRange(1);
        image.read(blob, format);
        if (image.columns() == 0 || image.rows() == 0) return fail(error, errorSize, "no picture was decoded");
        const size_t width = image.columns(), height = image.rows();
        // The owner frees the buffer if the export below throws. It comes from malloc because
        // qm_module_free hands it to free.
        std::unique_ptr<uint8_t, decltype(&std::free)> pixels(static_cast<uint8_t *>(std::malloc(width * height * 4)),
                                                              &std::free);
        if (!pixels) return fail(error, errorSize, "out of memory");
        image.write(0, 0, width, height, "BGRA", Magick::CharPixel, pixels.get());
        out->width = static_cast<int32_t>(width);
        out->height = static_cast<int32_t>(height);
        out->bitsPerPixel = image.matte() ? 32 : 24;  // as a Windows bitmap holds it, whatever the sample depth
        out->bgra = pixels.release();
        return 0;
    } catch (const std::exception &e) {
        // An exception must not cross the C boundary, so it becomes a message and a non-zero
        // result.
        return fail(error, errorSize, e.what());
    }
}

// Frees the picture with the same C runtime that allocated it; the loading side takes this
// function as its release pointer.
extern "C" __attribute__((visibility("default"))) void qm_module_free(void *memory) {
    std::free(memory);
}
