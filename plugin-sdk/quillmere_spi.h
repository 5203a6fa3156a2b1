/*
 * quillmere_spi.h: the picture plug-in interface of Quillmere Viewer.
 *
 * A plug-in is an ELF shared object named "*.spi" that exports the C entry
 * points below. The viewer loads every "*.spi" of its "plugin" folder (and of
 * the folder named in its settings) with dlopen(RTLD_NOW | RTLD_LOCAL), each
 * in a helper process of its own whose standard input is the helper's
 * connection to the viewer: a plug-in leaves standard input alone.
 *
 * Conventions:
 *  - All types are fixed-width; all text is UTF-8 and NUL-terminated.
 *  - Multi-byte fields are in the byte order of the host (little-endian on
 *    every platform the viewer runs on).
 *  - A plug-in must be re-entrant for distinct calls on distinct data; the
 *    viewer never calls one plug-in from two threads at the same time.
 *  - Memory handed to the viewer is allocated by the plug-in and released by
 *    the viewer through the plug-in's own SpiFree, so the two sides never
 *    need to share an allocator.
 *
 * The layout follows the classic picture plug-in interface, with its Windows
 * types replaced by fixed-width ones and its memory handles by plain
 * pointers released through SpiFree.
 */
#ifndef QUILLMERE_SPI_H
#define QUILLMERE_SPI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Marks an entry point for export; build plug-ins with -fvisibility=hidden so
 * that only these names leave the object. */
#if defined(__GNUC__)
#define QM_SPI_EXPORT __attribute__((visibility("default")))
#else
#define QM_SPI_EXPORT
#endif

/* ---- API version texts (GetPluginInfo(0, ...)) ---------------------------- */

#define SPI_API_PICTURE "00IN" /* picture plug-in: the viewer decodes through it */
#define SPI_API_ARCHIVE "00AM" /* archive plug-in: listed, not used for pictures */

/* ---- Result codes -------------------------------------------------------- */

#define SPI_NOT_IMPLEMENTED (-1) /* the entry point or input kind is not supported */
#define SPI_OK 0                 /* success */
#define SPI_ABORTED 1            /* the progress callback asked to stop */
#define SPI_UNKNOWN_FORMAT 2     /* not a format this plug-in reads */
#define SPI_BROKEN_DATA 3        /* the data is damaged or inconsistent */
#define SPI_NO_MEMORY 4          /* out of memory, or the picture exceeds the plug-in's limits */
#define SPI_MEMORY_ERROR 5       /* memory could not be locked or accessed */
#define SPI_FILE_READ_ERROR 6    /* the file or buffer could not be read */
#define SPI_INTERNAL_ERROR 8     /* a fault inside the plug-in */

/* ---- Input kinds (the low three bits of `flag`) --------------------------- */

#define SPI_INPUT_FILE 0   /* buf: file name (UTF-8, NUL-terminated); len: byte offset into the file */
#define SPI_INPUT_MEMORY 1 /* buf: the file's bytes; len: their count */
#define SPI_INPUT_MASK 7   /* the other bits of `flag` are reserved: ignore them */

/* Bytes handed to IsSupported: the start of the file, zero-padded. */
#define SPI_HEAD_SIZE 2048

/* ---- Picture information ------------------------------------------------- */

/*
 * What GetPictureInfo reports. Only plain integers: no pointer and no
 * separately allocated text, so the caller owns the whole structure and there
 * is nothing to release. 28 bytes, no padding.
 */
typedef struct SpiPictureInfo {
    int32_t left;       /* position the picture was saved at (0 when the format has none) */
    int32_t top;
    int32_t width;      /* size in pixels of the bitmap GetPicture returns */
    int32_t height;
    int32_t x_density;  /* pixel density; 0 when unknown */
    int32_t y_density;
    int32_t colorDepth; /* bits per pixel of the picture: 1, 4, 8, 16, 24 or 32 */
} SpiPictureInfo;

/* ---- The returned bitmap (a Windows device-independent bitmap) ----------- */

/*
 * GetPicture returns two blocks:
 *  *bitmapInfo: an SpiBitmapInfoHeader (biSize >= 40), then for BI_BITFIELDS
 *               with a 40-byte header the three colour masks (red, green,
 *               blue; uint32_t each), then the palette: biClrUsed SpiRgbQuad
 *               entries, or 1 << biBitCount when biClrUsed is 0 and the
 *               depth is 1, 4 or 8.
 *  *bits:       the pixel rows, each padded to a multiple of 4 bytes:
 *               ((biBitCount * biWidth + 31) / 32) * 4 bytes per row. Rows
 *               run bottom-up when biHeight > 0, top-down when it is < 0.
 * Depths 1, 4 and 8 index the palette (the leftmost pixel in the most
 * significant bits), 16 is X1R5G5B5 unless BI_BITFIELDS masks say R5G6B5,
 * 24 is B,G,R bytes, 32 is B,G,R,X bytes.
 */
typedef struct SpiBitmapInfoHeader {
    uint32_t biSize;         /* size of this header: 40, or more for later versions */
    int32_t biWidth;         /* > 0 */
    int32_t biHeight;        /* > 0 bottom-up, < 0 top-down */
    uint16_t biPlanes;       /* 1 */
    uint16_t biBitCount;     /* 1, 4, 8, 16, 24 or 32 */
    uint32_t biCompression;  /* SPI_BI_RGB, or SPI_BI_BITFIELDS for 16 and 32 bits */
    uint32_t biSizeImage;    /* byte size of the rows, or 0 */
    int32_t biXPelsPerMeter; /* 0 when unknown */
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;      /* palette entries; 0: the full palette for depths up to 8 */
    uint32_t biClrImportant;
} SpiBitmapInfoHeader;

typedef struct SpiRgbQuad {
    uint8_t rgbBlue;
    uint8_t rgbGreen;
    uint8_t rgbRed;
    uint8_t rgbReserved; /* 0 */
} SpiRgbQuad;

#define SPI_BI_RGB 0u
#define SPI_BI_BITFIELDS 3u

#if defined(__cplusplus)
static_assert(sizeof(SpiPictureInfo) == 28, "SpiPictureInfo must stay 28 bytes");
static_assert(sizeof(SpiBitmapInfoHeader) == 40, "SpiBitmapInfoHeader must stay 40 bytes");
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
_Static_assert(sizeof(SpiPictureInfo) == 28, "SpiPictureInfo must stay 28 bytes");
_Static_assert(sizeof(SpiBitmapInfoHeader) == 40, "SpiBitmapInfoHeader must stay 40 bytes");
#endif

/* ---- Progress ----------------------------------------------------------- */

/*
 * Called by a plug-in while it decodes, with num out of denom done. Return 0
 * to go on; any other value asks the plug-in to stop, release what it
 * allocated and return SPI_ABORTED. The viewer may pass NULL: check first.
 */
typedef int32_t (*SpiProgress)(int32_t num, int32_t denom, intptr_t data);

/* ---- Entry points ------------------------------------------------------- */

/*
 * Text about the plug-in, chosen by infono:
 *   0       the API version text (SPI_API_PICTURE or SPI_API_ARCHIVE)
 *   1       the plug-in's name
 *   2n + 2  the n-th file-type pattern, e.g. "*.mag" (several: "*.pic;*.pi")
 *   2n + 3  the n-th file-type description
 * Writes at most buflen - 1 bytes (whole UTF-8 characters) and a NUL into buf
 * and returns the bytes written without the NUL; returns 0 when infono has no
 * text (the viewer stops asking for patterns there) or buflen < 1.
 * Required.
 */
QM_SPI_EXPORT int32_t GetPluginInfo(int32_t infono, char *buf, int32_t buflen);

/*
 * Non-zero when the plug-in reads the file. head holds its first
 * SPI_HEAD_SIZE bytes, zero-padded when the file is shorter. Decide from the
 * content; filename is for reference only. Required for picture plug-ins.
 */
QM_SPI_EXPORT int32_t IsSupported(const char *filename, const uint8_t *head);

/*
 * Fills *info from the picture's header without decoding its pixels. buf, len
 * and flag as for GetPicture. Returns a result code. Optional.
 */
QM_SPI_EXPORT int32_t GetPictureInfo(const char *buf, int64_t len, uint32_t flag, SpiPictureInfo *info);

/*
 * Decodes the picture. flag & SPI_INPUT_MASK chooses the input (SPI_INPUT_FILE:
 * buf is the file name and len the offset of the picture inside the file;
 * SPI_INPUT_MEMORY: buf holds len bytes). On success sets *bitmapInfo and
 * *bits to blocks the caller releases with SpiFree and returns SPI_OK. On
 * failure returns another code and should leave both pointers NULL; the
 * viewer releases every non-NULL pointer it gets back, success or not, so a
 * plug-in must never leave a stale pointer in them. progress may be NULL.
 * Required for picture plug-ins.
 */
QM_SPI_EXPORT int32_t GetPicture(const char *buf, int64_t len, uint32_t flag, void **bitmapInfo, void **bits,
                                 SpiProgress progress, intptr_t data);

/* Releases a block that GetPicture handed out; NULL is ignored. Required for
 * picture plug-ins. */
QM_SPI_EXPORT void SpiFree(void *block);

/*
 * Byte size of a block that GetPicture handed out, or -1 when unknown.
 * Optional but recommended: with it the viewer checks that the palette and
 * every pixel row really lie inside the blocks before reading them.
 */
QM_SPI_EXPORT int64_t SpiBlockSize(const void *block);

/* ---- Pointer types for hosts (dlsym) ------------------------------------ */

typedef int32_t (*SpiGetPluginInfoFn)(int32_t infono, char *buf, int32_t buflen);
typedef int32_t (*SpiIsSupportedFn)(const char *filename, const uint8_t *head);
typedef int32_t (*SpiGetPictureInfoFn)(const char *buf, int64_t len, uint32_t flag, SpiPictureInfo *info);
typedef int32_t (*SpiGetPictureFn)(const char *buf, int64_t len, uint32_t flag, void **bitmapInfo, void **bits,
                                   SpiProgress progress, intptr_t data);
typedef void (*SpiFreeFn)(void *block);
typedef int64_t (*SpiBlockSizeFn)(const void *block);

#ifdef __cplusplus
}
#endif

#endif /* QUILLMERE_SPI_H */
