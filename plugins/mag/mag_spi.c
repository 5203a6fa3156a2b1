/*
 * MAG (MAKI-chan Graphics, "MAKI02") picture plug-in.
 *
 * File layout, as publicly described by its author:
 *   "MAKI02  " (8 bytes), machine code (4), user name (18), a comment of any
 *   length ended by 0x1A, then the 32-byte header (little-endian):
 *     0  0x00            1  machine code      2  machine flags
 *     3  screen mode: bit 0 200-line (2:1 dots), bit 1 8 colours,
 *        bit 2 digital, bit 7 256 colours
 *     4  x start   6  y start   8  x end   10 y end        (16 bits, inclusive)
 *     12 flag A offset   16 flag B offset   20 flag B size
 *     24 pixel offset    28 pixel size                      (32 bits, from the header)
 *   then the palette: 16 or 256 entries of green, red, blue bytes.
 *
 * Pixels come in units of two bytes (4 pixels at 16 colours, 2 at 256). Each
 * line has one 4-bit flag per unit; a flag byte holds two flags. Per line and
 * flag byte, one bit of flag A (most significant first) says whether the next
 * byte of flag B is XORed into the flag byte carried over from the line above.
 * Flag 0 takes the next unit from the pixel stream; flags 1 to 15 copy the
 * unit at a fixed distance to the left and up (kCopyDx / kCopyDy). Lines cover
 * x start rounded down to a whole flag byte (8 or 4 pixels) up to x end
 * rounded up; the pixels outside x start .. x end are dropped.
 *
 * Decisions:
 *  - The 200-line bit marks pictures made for screens with 2:1 dots (640x200
 *    on a 4:3 monitor). Each line is given twice so they keep that look; the
 *    reported size is the doubled one.
 *  - Palette bytes are taken as they are (no widening of 4-bit values).
 *  - A copy that reaches left of or above the picture gives colour 0; valid
 *    encoders never write one, and refusing it would lose a whole picture.
 *  - Every offset and size is checked against the data before use, flag A is
 *    checked to hold every bit the size needs before anything is allocated,
 *    and running out of flag B or pixel bytes is SPI_BROKEN_DATA.
 *  - Limits: 32768 pixels a side, 2^28 pixels, 64 MiB read from a file.
 */
#define _POSIX_C_SOURCE 200809L
#define _FILE_OFFSET_BITS 64

#include "quillmere_spi.h"

#include <fcntl.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#define MAG_SIGNATURE "MAKI02  "
#define MAG_SIGNATURE_SIZE 8
#define MAG_HEADER_SIZE 32
#define MAG_MAX_SIDE 32768u
#define MAG_MAX_PIXELS (1u << 28)
#define MAG_MAX_READ ((int64_t)64 * 1024 * 1024)
#define MAG_HISTORY 17 /* the line being decoded and the 16 above it that copies reach */
#define MAG_PROGRESS_STEP 16

/* Copy distances of flags 1..15: units to the left, lines up. */
static const uint8_t kCopyDx[16] = {0, 1, 2, 4, 0, 1, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0};
static const uint8_t kCopyDy[16] = {0, 0, 0, 0, 1, 1, 2, 2, 2, 4, 4, 4, 8, 8, 8, 16};

typedef struct MagPicture {
    const uint8_t *base; /* the header */
    uint64_t avail;      /* bytes from the header to the end of the data */
    uint32_t colors;     /* 16 or 256 */
    int doubled;         /* 200-line picture: every line given twice */
    uint32_t left, top;
    uint32_t lines;     /* lines in the file */
    uint32_t flagBytes; /* flag bytes per line */
    uint32_t cropLeft;  /* pixels before x start in each decoded line */
    uint32_t width;     /* result size */
    uint32_t height;
    uint32_t flagAOffset, flagBOffset, flagBSize, pixelOffset, pixelSize;
} MagPicture;

static uint16_t le16(const uint8_t *p) {
    return (uint16_t)(p[0] | (p[1] << 8));
}
static uint32_t le32(const uint8_t *p) {
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

/* A section [offset, offset + size) lies inside the data after the header. */
static int inside(const MagPicture *m, uint64_t offset, uint64_t size) {
    return offset <= m->avail && size <= m->avail - offset;
}

static int32_t parse(const uint8_t *data, size_t size, MagPicture *m) {
    if (data == NULL || size < MAG_SIGNATURE_SIZE || memcmp(data, MAG_SIGNATURE, MAG_SIGNATURE_SIZE) != 0)
        return SPI_UNKNOWN_FORMAT;
    const uint8_t *end = memchr(data + MAG_SIGNATURE_SIZE, 0x1A, size - MAG_SIGNATURE_SIZE);
    if (end == NULL) return SPI_BROKEN_DATA;
    /* The header opens with 0x00; some writers leave bytes between the 0x1A and it. */
    size_t header = (size_t)(end - data) + 1;
    while (header < size && data[header] != 0) ++header;
    if (size - header < MAG_HEADER_SIZE) return SPI_BROKEN_DATA;

    const uint8_t *h = data + header;
    memset(m, 0, sizeof *m);
    m->base = h;
    m->avail = size - header;
    m->colors = (h[3] & 0x80) ? 256 : 16;
    m->doubled = h[3] & 0x01;
    const uint32_t x0 = le16(h + 4), y0 = le16(h + 6), x1 = le16(h + 8), y1 = le16(h + 10);
    if (x1 < x0 || y1 < y0) return SPI_BROKEN_DATA;
    m->flagAOffset = le32(h + 12);
    m->flagBOffset = le32(h + 16);
    m->flagBSize = le32(h + 20);
    m->pixelOffset = le32(h + 24);
    m->pixelSize = le32(h + 28);
    if (!inside(m, MAG_HEADER_SIZE, (uint64_t)m->colors * 3)) return SPI_BROKEN_DATA;
    if (!inside(m, m->flagBOffset, m->flagBSize) || !inside(m, m->pixelOffset, m->pixelSize)) return SPI_BROKEN_DATA;

    const uint32_t perFlagByte = m->colors == 256 ? 4 : 8; /* pixels covered by one flag byte */
    const uint32_t alignedLeft = x0 / perFlagByte * perFlagByte;
    const uint32_t alignedRight = x1 / perFlagByte * perFlagByte + perFlagByte; /* exclusive */
    m->left = x0;
    m->top = y0;
    m->cropLeft = x0 - alignedLeft;
    m->flagBytes = (alignedRight - alignedLeft) / perFlagByte;
    m->lines = y1 - y0 + 1;
    m->width = x1 - x0 + 1;
    m->height = m->doubled ? m->lines * 2 : m->lines;
    if (m->width > MAG_MAX_SIDE || m->height > MAG_MAX_SIDE || (uint64_t)m->width * m->height > MAG_MAX_PIXELS)
        return SPI_NO_MEMORY;
    /* Flag A holds one bit per flag byte of every line: check it all before allocating. */
    const uint64_t flagABytes = ((uint64_t)m->lines * m->flagBytes + 7) / 8;
    if (!inside(m, m->flagAOffset, flagABytes)) return SPI_BROKEN_DATA;
    return SPI_OK;
}

/* ---- Input ------------------------------------------------------------- */

typedef struct MagInput {
    const uint8_t *data;
    size_t size;
    uint8_t *owned; /* read from a file; freed by release_input */
} MagInput;

static void release_input(MagInput *in) {
    free(in->owned);
    in->owned = NULL;
}

static int32_t read_file(const char *name, int64_t offset, MagInput *in) {
    if (name == NULL || offset < 0) return SPI_FILE_READ_ERROR;
    /* Regular files only: opening a FIFO or device could wait for ever. */
    const int fd = open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return SPI_FILE_READ_ERROR;
    struct stat st;
    FILE *f = NULL;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (f = fdopen(fd, "rb")) == NULL) {
        close(fd);
        return SPI_FILE_READ_ERROR;
    }
    int32_t rc = SPI_FILE_READ_ERROR;
    if (fseeko(f, 0, SEEK_END) == 0) {
        const int64_t total = (int64_t)ftello(f);
        if (total >= offset && fseeko(f, (off_t)offset, SEEK_SET) == 0) {
            int64_t want = total - offset;
            /* Every section is checked against what was read, so a cut-off read fails cleanly. */
            if (want > MAG_MAX_READ) want = MAG_MAX_READ;
            uint8_t *bytes = malloc(want > 0 ? (size_t)want : 1);
            if (bytes == NULL) {
                rc = SPI_NO_MEMORY;
            } else if (fread(bytes, 1, (size_t)want, f) != (size_t)want) {
                free(bytes);
            } else {
                in->data = in->owned = bytes;
                in->size = (size_t)want;
                rc = SPI_OK;
            }
        }
    }
    fclose(f);
    return rc;
}

static int32_t open_input(const char *buf, int64_t len, uint32_t flag, MagInput *in) {
    memset(in, 0, sizeof *in);
    switch (flag & SPI_INPUT_MASK) {
        case SPI_INPUT_FILE:
            return read_file(buf, len, in);
        case SPI_INPUT_MEMORY:
            if (buf == NULL || len < 0 || (uint64_t)len > SIZE_MAX) return SPI_FILE_READ_ERROR;
            in->data = (const uint8_t *)buf;
            in->size = (size_t)len;
            return SPI_OK;
        default:
            return SPI_NOT_IMPLEMENTED;
    }
}

/* ---- Blocks handed to the host ------------------------------------------ */

/* Each block carries its size in front, so SpiBlockSize can answer. */
#define BLOCK_PREFIX 16

static void *block_alloc(uint64_t size) {
    if (size > SIZE_MAX - BLOCK_PREFIX) return NULL;
    uint8_t *raw = calloc(1, (size_t)size + BLOCK_PREFIX);
    if (raw == NULL) return NULL;
    const int64_t stored = (int64_t)size;
    memcpy(raw, &stored, sizeof stored);
    return raw + BLOCK_PREFIX;
}

QM_SPI_EXPORT void SpiFree(void *block) {
    if (block != NULL) free((uint8_t *)block - BLOCK_PREFIX);
}

QM_SPI_EXPORT int64_t SpiBlockSize(const void *block) {
    if (block == NULL) return -1;
    int64_t stored;
    memcpy(&stored, (const uint8_t *)block - BLOCK_PREFIX, sizeof stored);
    return stored;
}

/* ---- Decoding ---------------------------------------------------------- */

/* One decoded line (x start .. x end of it) into a zeroed DIB row. */
static void put_line(const MagPicture *m, const uint8_t *line, uint8_t *row) {
    if (m->colors == 256) {
        memcpy(row, line + m->cropLeft, m->width);
        return;
    }
    for (uint32_t q = 0; q < m->width; ++q) {
        const uint32_t p = q + m->cropLeft;
        const uint8_t index = (uint8_t)((p & 1) ? line[p >> 1] & 0x0F : line[p >> 1] >> 4);
        row[q >> 1] |= (uint8_t)((q & 1) ? index : index << 4);
    }
}

static int32_t decode(const MagPicture *m, uint8_t *bits, uint64_t rowBytes, SpiProgress progress, intptr_t data) {
    const uint32_t units = m->flagBytes * 2;
    const size_t lineBytes = (size_t)units * 2;
    uint8_t *history = calloc(MAG_HISTORY, lineBytes);
    uint8_t *flags = calloc(m->flagBytes, 1);
    if (history == NULL || flags == NULL) {
        free(history);
        free(flags);
        return SPI_NO_MEMORY;
    }
    const uint8_t *flagA = m->base + m->flagAOffset; /* parse() checked that every bit is there */
    const uint8_t *flagB = m->base + m->flagBOffset;
    const uint8_t *pixel = m->base + m->pixelOffset;
    uint32_t flagBLeft = m->flagBSize, pixelLeft = m->pixelSize;
    uint64_t bit = 0;
    int32_t rc = SPI_OK;

    for (uint32_t y = 0; y < m->lines && rc == SPI_OK; ++y) {
        if (progress != NULL && y % MAG_PROGRESS_STEP == 0 && progress((int32_t)y, (int32_t)m->lines, data) != 0) {
            rc = SPI_ABORTED;
            break;
        }
        for (uint32_t i = 0; i < m->flagBytes; ++i, ++bit) {
            if (!((flagA[bit >> 3] >> (7 - (bit & 7))) & 1)) continue;
            if (flagBLeft == 0) {
                rc = SPI_BROKEN_DATA;
                break;
            }
            flags[i] ^= *flagB++;
            --flagBLeft;
        }
        uint8_t *line = history + (size_t)(y % MAG_HISTORY) * lineBytes;
        for (uint32_t u = 0; u < units && rc == SPI_OK; ++u) {
            const uint8_t f = (u & 1) ? flags[u >> 1] & 0x0F : flags[u >> 1] >> 4;
            uint8_t *dst = line + (size_t)u * 2;
            if (f == 0) {
                if (pixelLeft < 2) {
                    rc = SPI_BROKEN_DATA;
                    break;
                }
                dst[0] = pixel[0];
                dst[1] = pixel[1];
                pixel += 2;
                pixelLeft -= 2;
            } else if (kCopyDy[f] > y || kCopyDx[f] > u) {
                dst[0] = dst[1] = 0; /* outside the picture */
            } else {
                const uint8_t *src =
                    history + (size_t)((y - kCopyDy[f]) % MAG_HISTORY) * lineBytes + (size_t)(u - kCopyDx[f]) * 2;
                dst[0] = src[0];
                dst[1] = src[1];
            }
        }
        if (rc != SPI_OK) break;
        const uint32_t outY = m->doubled ? y * 2 : y;
        uint8_t *row = bits + (uint64_t)(m->height - 1 - outY) * rowBytes; /* bottom-up */
        put_line(m, line, row);
        if (m->doubled) memcpy(row - rowBytes, row, (size_t)rowBytes);
    }
    if (rc == SPI_OK && progress != NULL && progress((int32_t)m->lines, (int32_t)m->lines, data) != 0) rc = SPI_ABORTED;
    free(history);
    free(flags);
    return rc;
}

/* ---- Entry points ------------------------------------------------------ */

static int32_t copy_text(const char *text, char *buf, int32_t buflen) {
    if (buf == NULL || buflen < 1) return 0;
    size_t n = strlen(text);
    if (n > (size_t)buflen - 1) {
        n = (size_t)buflen - 1;
        while (n > 0 && ((unsigned char)text[n] & 0xC0) == 0x80) --n; /* never split a character */
    }
    memcpy(buf, text, n);
    buf[n] = '\0';
    return (int32_t)n;
}

QM_SPI_EXPORT int32_t GetPluginInfo(int32_t infono, char *buf, int32_t buflen) {
    static const char *const kTexts[] = {SPI_API_PICTURE, "Quillmere MAG plug-in", "*.mag", "MAG (MAKI-chan) 画像"};
    if (infono < 0 || infono >= (int32_t)(sizeof kTexts / sizeof kTexts[0])) return 0;
    return copy_text(kTexts[infono], buf, buflen);
}

QM_SPI_EXPORT int32_t IsSupported(const char *filename, const uint8_t *head) {
    (void)filename;
    return head != NULL && memcmp(head, MAG_SIGNATURE, MAG_SIGNATURE_SIZE) == 0;
}

QM_SPI_EXPORT int32_t GetPictureInfo(const char *buf, int64_t len, uint32_t flag, SpiPictureInfo *info) {
    if (info == NULL) return SPI_INTERNAL_ERROR;
    MagInput in;
    int32_t rc = open_input(buf, len, flag, &in);
    if (rc != SPI_OK) return rc;
    MagPicture m;
    rc = parse(in.data, in.size, &m);
    if (rc == SPI_OK) {
        memset(info, 0, sizeof *info);
        info->left = (int32_t)m.left;
        info->top = (int32_t)m.top;
        info->width = (int32_t)m.width;
        info->height = (int32_t)m.height;
        info->colorDepth = m.colors == 256 ? 8 : 4;
    }
    release_input(&in);
    return rc;
}

QM_SPI_EXPORT int32_t GetPicture(const char *buf, int64_t len, uint32_t flag, void **bitmapInfo, void **bits,
                                 SpiProgress progress, intptr_t data) {
    if (bitmapInfo == NULL || bits == NULL) return SPI_INTERNAL_ERROR;
    *bitmapInfo = NULL;
    *bits = NULL;
    MagInput in;
    int32_t rc = open_input(buf, len, flag, &in);
    if (rc != SPI_OK) return rc;
    MagPicture m;
    rc = parse(in.data, in.size, &m);
    if (rc != SPI_OK) {
        release_input(&in);
        return rc;
    }

    const uint16_t depth = m.colors == 256 ? 8 : 4;
    const uint64_t rowBytes = ((uint64_t)depth * m.width + 31) / 32 * 4;
    const uint64_t imageBytes = rowBytes * m.height;
    uint8_t *info = block_alloc(sizeof(SpiBitmapInfoHeader) + (uint64_t)m.colors * sizeof(SpiRgbQuad));
    uint8_t *pixels = block_alloc(imageBytes);
    if (info == NULL || pixels == NULL) {
        SpiFree(info);
        SpiFree(pixels);
        release_input(&in);
        return SPI_NO_MEMORY;
    }

    SpiBitmapInfoHeader header;
    memset(&header, 0, sizeof header);
    header.biSize = sizeof header;
    header.biWidth = (int32_t)m.width;
    header.biHeight = (int32_t)m.height;
    header.biPlanes = 1;
    header.biBitCount = depth;
    header.biCompression = SPI_BI_RGB;
    header.biSizeImage = (uint32_t)imageBytes;
    header.biClrUsed = m.colors;
    memcpy(info, &header, sizeof header);
    const uint8_t *grb = m.base + MAG_HEADER_SIZE;
    for (uint32_t i = 0; i < m.colors; ++i) {
        const SpiRgbQuad quad = {grb[i * 3 + 2], grb[i * 3], grb[i * 3 + 1], 0};
        memcpy(info + sizeof header + i * sizeof quad, &quad, sizeof quad);
    }

    rc = decode(&m, pixels, rowBytes, progress, data);
    release_input(&in);
    if (rc != SPI_OK) {
        SpiFree(info);
        SpiFree(pixels);
        return rc;
    }
    *bitmapInfo = info;
    *bits = pixels;
    return SPI_OK;
}
