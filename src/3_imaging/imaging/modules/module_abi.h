/* The plain C boundary of the codec modules that are loaded on demand
   (ImageMagick for the content-tested formats, FFmpeg for video frames):
   linking them would cost every process start tens of milliseconds. */
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct QmModulePixels {
    int32_t width;
    int32_t height;
    int32_t bitsPerPixel; /* depth of a Windows bitmap holding them: 24, 32 with alpha */
    uint8_t *bgra;        /* width × height × 4 bytes B,G,R,A, freed with qm_module_free */
} QmModulePixels;

/* Asked once the picture's size is known and before its pixels are
   allocated: non-zero when a picture of width × height may be decoded
   (the caller's memory budget). */
typedef int (*QmMayDecodeFn)(int64_t width, int64_t height);

/* 0 on success; otherwise `error` holds a message. `format` names the
   file format ("PSD", "PCD", "WMF"), so that nothing is guessed from names. */
typedef int (*QmDecodeBytesFn)(const uint8_t *data, int64_t size, const char *format, QmMayDecodeFn mayDecode,
                               QmModulePixels *out, char *error, int errorSize);
/* Asked before the module's decoders allocate: non-zero when `bytes` more may
   be held by this decode (the caller's memory budget). */
typedef int (*QmMayAllocateFn)(int64_t bytes);
/* The frame's size is taken from the stream's header and `mayAllocate` asked
   before any decoder opens; no frame larger than that is ever decoded. */
typedef int (*QmVideoFrameFn)(const char *path, int32_t percent, QmMayAllocateFn mayAllocate, QmModulePixels *out,
                              char *error, int errorSize);
typedef void (*QmModuleFreeFn)(void *memory);

#define QM_MAGICK_MODULE "libqm_magick.so"
#define QM_MAGICK_DECODE "qm_magick_decode"
#define QM_VIDEO_MODULE "libqm_video.so"
#define QM_VIDEO_FRAME "qm_video_frame_budgeted" /* named anew when its arguments changed */
#define QM_MODULE_FREE "qm_module_free"

#ifdef __cplusplus
}
#endif
