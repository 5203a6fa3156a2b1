// ImageMagick as a module loaded on demand: Photoshop, Photo CD and the
// other formats no dedicated decoder reads.

#include "imaging/modules/module_abi.h"

#include <Magick++.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

constexpr long long kMaxPixels = 1LL << 28;

int fail(char *error, int errorSize, const char *message) {
    std::snprintf(error, static_cast<size_t>(errorSize), "%s", message);
    return 1;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int qm_magick_decode(const char *path, QmModulePixels *out,
                                                                       char *error, int errorSize) {
    static std::once_flag once;
    std::call_once(once, [] { Magick::InitializeMagick(nullptr); });
    try {
        // The header first: absurd sizes are refused before any pixel is decoded.
        Magick::Image probe;
        probe.quiet(true);
        probe.ping(path);
        const long long w = static_cast<long long>(probe.columns());
        const long long h = static_cast<long long>(probe.rows());
        if (w <= 0 || h <= 0 || w > 65535 || h > 65535 || w * h > kMaxPixels)
            return fail(error, errorSize, "picture size is out of range");

        Magick::Image image;
        image.quiet(true);
        image.read(path);  // the first picture: for Photoshop files the merged one
        if (image.columns() == 0 || image.rows() == 0) return fail(error, errorSize, "no picture was decoded");
        const size_t width = image.columns(), height = image.rows();
        auto *pixels = static_cast<uint8_t *>(std::malloc(width * height * 4));
        if (!pixels) return fail(error, errorSize, "out of memory");
        image.write(0, 0, width, height, "BGRA", Magick::CharPixel, pixels);
        out->width = static_cast<int32_t>(width);
        out->height = static_cast<int32_t>(height);
        out->bitsPerPixel = static_cast<int32_t>(image.depth() * (image.matte() ? 4 : 3));
        out->bgra = pixels;
        return 0;
    } catch (const std::exception &e) {
        return fail(error, errorSize, e.what());
    }
}

extern "C" __attribute__((visibility("default"))) void qm_module_free(void *memory) { std::free(memory); }
