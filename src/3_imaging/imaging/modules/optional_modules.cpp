/*
 * Finds the codec modules at run time, calls them through their C entry points and turns what they
 * return into a Decoded picture. Both decode functions follow one path: fetch the module, loaded
 * on first use, pass it a callback that charges the memory budget, then let one shared step check
 * the result and take over the pixels. A module that cannot be loaded gives false and a message,
 * so the program runs without it. The format test is separate and looks only at the bytes.
 */
#include "imaging/modules/optional_modules.h"

#include "base/program_environment.h"

#include "imaging/modules/module_abi.h"
#include "imaging/pixels/memory_budget.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <mutex>

#include <dlfcn.h>

namespace qm::imaging {
namespace {

struct Module {
    void *handle = nullptr;
    QmModuleFreeFn release = nullptr;
    void *entry = nullptr;
    QString error;
};

// The modules live in the folder the program names (its program folder's "lib").
Module load(const char *file, const char *entry) {
    Module module;
    for (const QString &folder : {ModuleFolder()}) {
        if (folder.isEmpty()) continue;
        const QString path = QDir(folder).filePath(QString::fromLatin1(file));
        if (!QFile::exists(path)) continue;
        // RTLD_NOW makes a missing dependency or symbol fail here, with a message, instead of in
        // the middle of a decode. RTLD_LOCAL keeps the modules' symbols apart, as both export a
        // function named qm_module_free.
        module.handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!module.handle) {
            // Copied at once, because a later dl call may overwrite the text.
            module.error = QString::fromLocal8Bit(dlerror());
            continue;
        }
        module.entry = dlsym(module.handle, entry);
        module.release = reinterpret_cast<QmModuleFreeFn>(dlsym(module.handle, QM_MODULE_FREE));
        if (module.entry && module.release) return module;
        module.error = QStringLiteral("%1 lacks its entry points").arg(path);
        dlclose(module.handle);
        module.handle = nullptr;
    }
    // Set only when nothing more exact is known, so a failed load keeps its own reason.
    if (module.error.isEmpty()) module.error = QStringLiteral("%1 is not installed").arg(QLatin1String(file));
    return module;
}

// Loaded once per process and kept: modules are never unloaded while a
// decoder may run on another thread.
const Module &magick() {
    // Initialising a local static is thread-safe, so simultaneous first callers load the module
    // once. A failure is remembered too: a module installed later is noticed only after a restart.
    static const Module module = load(QM_MAGICK_MODULE, QM_MAGICK_DECODE);
    return module;
}
const Module &video() {
    static const Module module = load(QM_VIDEO_MODULE, QM_VIDEO_FRAME);
    return module;
}

// Takes ownership of `pixels` when `result` is 0. Either the buffer is released here or the QImage
// holds it and calls the module's release function once its last shared copy is gone. With another
// result the buffer is not touched.
bool take(const Module &module, int result, QmModulePixels &pixels, const char *message, Decoded &out, QString *error) {
    if (result != 0) {
        if (error) *error = QString::fromUtf8(message);
        return false;
    }
    if (!plausibleSize(pixels.width, pixels.height) || !pixels.bgra) {
        module.release(pixels.bgra);
        if (error) *error = QStringLiteral("the decoded picture has no plausible size");
        return false;
    }
    // The module's pixels become the picture as they are: no second whole copy.
    QImage image(pixels.bgra, pixels.width, pixels.height, qsizetype(pixels.width) * 4, QImage::Format_ARGB32,
                 module.release, pixels.bgra);
    if (image.isNull()) {
        module.release(pixels.bgra);
        if (error) *error = QStringLiteral("out of memory");
        return false;
    }
    out.image = image;
    // Kept apart from the image, which is 32-bit in memory even for an opaque picture reported as
    // 24.
    out.bitsPerPixel = pixels.bitsPerPixel;
    return true;
}

}  // namespace

bool DecodeWithMagick(const QByteArray &bytes, const char *format, Decoded &out, QString *error) {
    const Module &module = magick();
    if (!module.entry) {
        if (error) *error = module.error;
        return false;
    }
    QmModulePixels pixels{};
    char message[512] = {0};
    // ImageMagick holds 16-bit RGBA (8 bytes a pixel) while it hands out 8-bit BGRA, which becomes our picture.
    const QmMayDecodeFn mayDecode = [](int64_t width, int64_t height) -> int {
        // At 12 bytes a pixel, a picture of 1000 × 1000 is charged 12,000,000 bytes. The lambda
        // captures nothing, as it must to convert to a plain C function pointer.
        return ChargePicture(width, height, 8 + 4) ? 1 : 0;
    };
    const int result = reinterpret_cast<QmDecodeBytesFn>(module.entry)(
        reinterpret_cast<const uint8_t *>(bytes.constData()), bytes.size(), format, mayDecode, &pixels, message,
        sizeof message);
    return take(module, result, pixels, message, out, error);
}

bool DecodeVideoFrame(const QString &fileName, int percent, Decoded &out, QString *error) {
    const Module &module = video();
    if (!module.entry) {
        if (error) *error = module.error;
        return false;
    }
    QmModulePixels pixels{};
    char message[512] = {0};
    // The module passes one sum: two decoded frames for each video stream of known size, plus 4
    // bytes a pixel for the largest. One 1920 × 1080 stream in 8-bit 4:2:0 asks for 2 × 3,110,400
    // + 8,294,400 = 14,515,200 bytes.
    const QmMayAllocateFn mayAllocate = [](int64_t bytes) -> int { return ChargeDecodeMemory(bytes) ? 1 : 0; };
    // The temporary from encodeName lives until the call returns, so the module may use the path
    // only during it.
    const int result = reinterpret_cast<QmVideoFrameFn>(module.entry)(QFile::encodeName(fileName).constData(), percent,
                                                                      mayAllocate, &pixels, message, sizeof message);
    return take(module, result, pixels, message, out, error);
}

const char *MagickFormatOf(const QByteArray &bytes) {
    if (bytes.startsWith("8BPS")) return "PSD";
    // The tag sits at offset 2048, so shorter data is ruled out by size first.
    if (bytes.size() >= 0x808 && bytes.mid(0x800, 7) == "PCD_IPI") return "PCD";  // Photo CD image pack
    return nullptr;
}

}  // namespace qm::imaging
