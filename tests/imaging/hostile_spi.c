/*
 * A picture plug-in that lies: GetPicture answers with the bitmap chosen by
 * the file's base name ("zero_width.hst" gives a zero width, and so on), or
 * crashes ("crash.hst") or never returns ("hang.hst"). The host must refuse
 * every bad answer without reading outside the blocks, survive the rest, and
 * give every block back: the count of blocks not yet freed is written to the
 * file named by HOSTILE_SPI_COUNT_FILE after every change, since the plug-in
 * runs in the helper process, not the test's.
 *
 * The plug-in's own file name changes what it says about itself: "v_XXXX.spi"
 * gives the API version text "XXXX", a name with "greedy" claims every
 * file ("*") and accepts any content, and one with "crash_on_load" crashes
 * when asked about itself. Other words in its name make it turn on the
 * helper it runs in: "hang_on_load" never answers when asked about itself;
 * "crashes" and "hangs" do so in every GetPicture; "forger" writes a forged
 * answer on the helper's socket (its standard input) before it answers;
 * "tamperer" puts /dev/null, read-only, in place of the helper's picture
 * file; "forker" leaves a child process behind, whose number it writes to
 * the file named by HOSTILE_SPI_CHILD_FILE.
 *
 * Blocks are allocated exactly as large as SpiBlockSize reports (when it
 * reports anything), so a host that reads past them trips the sanitizers.
 */
#define _GNU_SOURCE
#include "quillmere_spi.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#define PREFIX 16

static int32_t liveBlocks;

static void countChanged(void) {
    const char *path = getenv("HOSTILE_SPI_COUNT_FILE");
    if (path == NULL) return;
    FILE *f = fopen(path, "w");
    if (f == NULL) return;
    fprintf(f, "%d", (int)liveBlocks);
    fclose(f);
}

/* This object's base name, as it was loaded. */
static const char *ownName(void) {
    Dl_info info;
    if (dladdr((void *)&countChanged, &info) == 0 || info.dli_fname == NULL) return "";
    const char *slash = strrchr(info.dli_fname, '/');
    return slash ? slash + 1 : info.dli_fname;
}

static int named(const char *word) {
    return strstr(ownName(), word) != NULL;
}

static int greedy(void) {
    return named("greedy");
}

/* Never returns; the helper must be killed. */
static void hangForever(void) {
    for (;;) pause();
}

/* A packet on the helper's socket that nobody asked for: to a host that
 * takes answers in turn it reads as "not supported", and the plug-in's real
 * answer is then taken for the next request's. */
static void forgeAnswer(void) {
    const unsigned char forged[1] = {0};
    (void)send(0, forged, sizeof forged, MSG_NOSIGNAL);
}

/* Every picture file (memfd) of the process becomes /dev/null, read-only:
 * whatever is copied there afterwards, by whichever plug-in, is lost. */
static void tamperWithPictureFiles(void) {
    DIR *fds = opendir("/proc/self/fd");
    if (fds == NULL) return;
    const int dirFd = dirfd(fds);
    for (struct dirent *entry; (entry = readdir(fds)) != NULL;) {
        const int fd = atoi(entry->d_name);
        char link[64], target[256];
        snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        const ssize_t n = readlink(link, target, sizeof target - 1);
        if (fd == dirFd || n <= 0) continue;
        target[n] = '\0';
        if (strncmp(target, "/memfd:quillmere-picture", 24) != 0) continue;
        const int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (null < 0) continue;
        dup2(null, fd);
        close(null);
    }
    closedir(fds);
}

/* A child that outlives the call, gone after a minute should a test fail. */
static void leaveChild(void) {
    const pid_t child = fork();
    if (child == 0) {
        alarm(60);
        hangForever();
    }
    const char *path = getenv("HOSTILE_SPI_CHILD_FILE");
    if (child < 0 || path == NULL) return;
    FILE *f = fopen(path, "w");
    if (f == NULL) return;
    fprintf(f, "%d", (int)child);
    fclose(f);
}

/* reported < 0: SpiBlockSize says "unknown". */
static void *block(size_t size, int64_t reported) {
    unsigned char *raw = calloc(1, size + PREFIX);
    if (raw == NULL) return NULL;
    memcpy(raw, &reported, sizeof reported);
    ++liveBlocks;
    countChanged();
    return raw + PREFIX;
}

QM_SPI_EXPORT void SpiFree(void *p) {
    if (p == NULL) return;
    --liveBlocks;
    countChanged();
    free((unsigned char *)p - PREFIX);
}

QM_SPI_EXPORT int64_t SpiBlockSize(const void *p) {
    int64_t reported;
    memcpy(&reported, (const unsigned char *)p - PREFIX, sizeof reported);
    return reported;
}

QM_SPI_EXPORT int32_t GetPluginInfo(int32_t infono, char *buf, int32_t buflen) {
    static const char *const texts[] = {SPI_API_PICTURE, "Hostile test plug-in", "*.hst;*.HOSTILE", "hostile answers"};
    if (infono < 0 || infono > 3 || buf == NULL || buflen < 1) return 0;
    const char *text = texts[infono];
    char version[64] = {0};
    const char *name = ownName();
    if (strstr(name, "crash_on_load") != NULL) raise(SIGSEGV);
    if (strstr(name, "hang_on_load") != NULL) hangForever();
    if (infono == 0 && strncmp(name, "v_", 2) == 0) {
        size_t len = strcspn(name + 2, ".");
        if (len >= sizeof version) len = sizeof version - 1;
        memcpy(version, name + 2, len);
        text = version;
    }
    if (infono == 2 && greedy()) text = "*";
    size_t n = strlen(text);
    if (n >= (size_t)buflen) n = (size_t)buflen - 1;
    memcpy(buf, text, n);
    buf[n] = '\0';
    return (int32_t)n;
}

QM_SPI_EXPORT int32_t IsSupported(const char *filename, const uint8_t *head) {
    (void)filename;
    return greedy() || memcmp(head, "HOST", 4) == 0;
}

typedef struct Answer {
    SpiBitmapInfoHeader h;
    uint32_t extra[3]; /* masks after a 40-byte header, when used */
    int extraCount;
    SpiRgbQuad palette[4]; /* the first entries; the rest are black */
    uint32_t paletteCount; /* entries really allocated */
    const uint8_t *pixels;
    size_t pixelBytes;  /* bytes really allocated */
    int64_t infoReport; /* -2: the true size, -1: unknown, else this */
    int64_t bitsReport;
} Answer;

static SpiBitmapInfoHeader header(int32_t w, int32_t h, uint16_t bits) {
    SpiBitmapInfoHeader x;
    memset(&x, 0, sizeof x);
    x.biSize = sizeof x;
    x.biWidth = w;
    x.biHeight = h;
    x.biPlanes = 1;
    x.biBitCount = bits;
    x.biCompression = SPI_BI_RGB;
    return x;
}

static const uint8_t kFour[] = {1, 2, 3, 0, 3, 2, 1, 0}; /* 3 x 2 at 8 bits, rows bottom-up */
static const uint8_t kNibbles[] = {0x12, 0x30, 0, 0, 0x45, 0x60, 0, 0};
static const uint8_t kMono[] = {0xAA, 0x80, 0, 0};
static const uint8_t kBgr[] = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 255, 0};
static const uint8_t kBgrx[] = {10, 20, 30, 0};
static const uint8_t kRgbx[] = {30, 20, 10, 0};
static const uint8_t k565[] = {0x00, 0xF8, 0, 0};
static const uint8_t k555[] = {0x00, 0xFC, 0, 0}; /* top bit set: must be cleared */
static const uint8_t kZeros[64];

static int has(const char *name, const char *what) {
    return strcmp(name, what) == 0;
}

/* The answer for a case; 0 when the name is unknown. */
static int answer_for(const char *c, Answer *a) {
    memset(a, 0, sizeof *a);
    a->infoReport = -2;
    a->bitsReport = -2;
    a->pixels = kZeros;
    a->pixelBytes = sizeof kZeros;
    const SpiRgbQuad black = {0, 0, 0, 0}, red = {0, 0, 255, 0}, green = {0, 255, 0, 0}, blue = {255, 0, 0, 0};
    a->palette[0] = black;
    a->palette[1] = red;
    a->palette[2] = green;
    a->palette[3] = blue;

    /* Good answers first: the host must take these. */
    if (has(c, "ok_8bit")) {
        a->h = header(3, 2, 8);
        a->h.biClrUsed = 4;
        a->paletteCount = 4;
        a->pixels = kFour;
        a->pixelBytes = sizeof kFour;
    } else if (has(c, "ok_4bit_topdown")) {
        a->h = header(3, -2, 4);
        a->paletteCount = 16;
        a->pixels = kNibbles;
        a->pixelBytes = sizeof kNibbles;
    } else if (has(c, "ok_1bit")) {
        a->h = header(9, 1, 1);
        a->paletteCount = 2;
        a->pixels = kMono;
        a->pixelBytes = sizeof kMono;
    } else if (has(c, "ok_24")) {
        a->h = header(2, 2, 24);
        a->pixels = kBgr;
        a->pixelBytes = sizeof kBgr;
    } else if (has(c, "ok_32")) {
        a->h = header(1, 1, 32);
        a->pixels = kBgrx;
        a->pixelBytes = sizeof kBgrx;
    } else if (has(c, "ok_565")) {
        a->h = header(1, 1, 16);
        a->h.biCompression = SPI_BI_BITFIELDS;
        a->extra[0] = 0xF800, a->extra[1] = 0x07E0, a->extra[2] = 0x001F, a->extraCount = 3;
        a->pixels = k565;
        a->pixelBytes = sizeof k565;
    } else if (has(c, "ok_555")) {
        a->h = header(1, 1, 16);
        a->pixels = k555;
        a->pixelBytes = sizeof k555;
    } else if (has(c, "ok_rgbx_masks")) {
        a->h = header(1, 1, 32);
        a->h.biCompression = SPI_BI_BITFIELDS;
        a->extra[0] = 0xFF, a->extra[1] = 0xFF00, a->extra[2] = 0xFF0000, a->extraCount = 3;
        a->pixels = kRgbx;
        a->pixelBytes = sizeof kRgbx;
    } else if (has(c, "ok_unknown_sizes")) {
        a->h = header(3, 2, 8);
        a->h.biClrUsed = 4;
        a->paletteCount = 4;
        a->pixels = kFour;
        a->pixelBytes = sizeof kFour;
        a->infoReport = a->bitsReport = -1;
    }
    /* Bad answers: each must be refused. */
    else if (has(c, "zero_width"))
        a->h = header(0, 2, 24);
    else if (has(c, "zero_height"))
        a->h = header(2, 0, 24);
    else if (has(c, "negative_width"))
        a->h = header(-2, 2, 24);
    else if (has(c, "min_height"))
        a->h = header(2, INT32_MIN, 24);
    else if (has(c, "huge_width"))
        a->h = header(40000, 1, 8);
    else if (has(c, "huge_height"))
        a->h = header(1, -40000, 8);
    else if (has(c, "huge_pixels"))
        a->h = header(20000, 20000, 8);
    else if (has(c, "max_everything"))
        a->h = header(INT32_MAX, INT32_MAX, 32);
    else if (has(c, "lie_unknown_sizes")) {
        a->h = header(8000, 8000, 32); /* 256 MB claimed, 64 bytes there, and no size to tell */
        a->infoReport = a->bitsReport = -1;
    } else if (has(c, "negative_everything")) {
        memset(&a->h, 0xFF, sizeof a->h); /* biSize, sizes, planes, depth, compression, colours: all -1 */
    } else if (has(c, "bits_0"))
        a->h = header(2, 2, 0);
    else if (has(c, "bits_7"))
        a->h = header(2, 2, 7);
    else if (has(c, "bits_64"))
        a->h = header(2, 2, 64);
    else if (has(c, "planes_0")) {
        a->h = header(2, 2, 24);
        a->h.biPlanes = 0;
    } else if (has(c, "planes_2")) {
        a->h = header(2, 2, 24);
        a->h.biPlanes = 2;
    } else if (has(c, "rle8")) {
        a->h = header(2, 2, 8);
        a->h.biCompression = 1;
    } else if (has(c, "jpeg")) {
        a->h = header(2, 2, 24);
        a->h.biCompression = 4;
    } else if (has(c, "bitfields_24")) {
        a->h = header(2, 2, 24);
        a->h.biCompression = SPI_BI_BITFIELDS;
        a->extra[0] = 0xFF0000, a->extra[1] = 0xFF00, a->extra[2] = 0xFF, a->extraCount = 3;
    } else if (has(c, "bad_masks_16")) {
        a->h = header(1, 1, 16);
        a->h.biCompression = SPI_BI_BITFIELDS;
        a->extra[0] = 0xF000, a->extra[1] = 0x0F00, a->extra[2] = 0x00F0, a->extraCount = 3;
    } else if (has(c, "bad_masks_32")) {
        a->h = header(1, 1, 32);
        a->h.biCompression = SPI_BI_BITFIELDS;
        a->extra[0] = 0xFFFFFFFF, a->extra[1] = 0, a->extra[2] = 0, a->extraCount = 3;
    } else if (has(c, "masks_short_header")) {
        a->h = header(1, 1, 16);
        a->h.biSize = 44;
        a->h.biCompression = SPI_BI_BITFIELDS;
        a->extra[0] = 0xF800, a->extraCount = 1;
    } else if (has(c, "masks_outside")) {
        a->h = header(1, 1, 16);
        a->h.biCompression = SPI_BI_BITFIELDS; /* but no masks in the block */
    } else if (has(c, "header_12")) {
        a->h = header(2, 2, 24);
        a->h.biSize = 12;
    } else if (has(c, "header_huge")) {
        a->h = header(2, 2, 24);
        a->h.biSize = 0x7FFFFFFF;
    } else if (has(c, "palette_300")) {
        a->h = header(2, 2, 8);
        a->h.biClrUsed = 300;
        a->paletteCount = 4;
    } else if (has(c, "palette_17_at_4_bits")) {
        a->h = header(2, 2, 4);
        a->h.biClrUsed = 17;
        a->paletteCount = 4;
    } else if (has(c, "palette_huge_at_24_bits")) {
        a->h = header(2, 2, 24);
        a->h.biClrUsed = 0xFFFFFFFF;
    } else if (has(c, "palette_outside")) {
        a->h = header(2, 2, 8); /* 256 entries implied, 4 there */
        a->paletteCount = 4;
    } else if (has(c, "info_block_tiny")) {
        a->h = header(2, 2, 24);
        a->infoReport = 20;
    } else if (has(c, "bits_too_small")) {
        a->h = header(16, 2, 24); /* 96 bytes needed, 64 there */
    } else if (has(c, "size_image_small")) {
        a->h = header(16, 2, 24);
        a->h.biSizeImage = 8;
        a->infoReport = a->bitsReport = -1;
    } else if (has(c, "null_info") || has(c, "null_bits") || has(c, "error_with_blocks") || has(c, "same_block") ||
               has(c, "cancelled") || has(c, "odd_code")) {
        a->h = header(2, 2, 8);
        a->paletteCount = 4;
        a->h.biClrUsed = 4;
    } else {
        return 0;
    }
    return 1;
}

QM_SPI_EXPORT int32_t GetPicture(const char *buf, int64_t len, uint32_t flag, void **bitmapInfo, void **bits,
                                 SpiProgress progress, intptr_t data) {
    (void)len;
    (void)progress;
    (void)data;
    *bitmapInfo = NULL;
    *bits = NULL;
    if ((flag & SPI_INPUT_MASK) != SPI_INPUT_FILE) return SPI_NOT_IMPLEMENTED;
    /* The case: the base name without folder and extension. */
    const char *base = strrchr(buf, '/');
    base = base ? base + 1 : buf;
    char name[64] = {0};
    size_t n = strcspn(base, ".");
    if (n >= sizeof name) return SPI_UNKNOWN_FORMAT;
    memcpy(name, base, n);

    if (has(name, "crash") || named("crashes")) raise(SIGSEGV);
    if (has(name, "hang") || named("hangs")) hangForever();
    if (named("forger")) forgeAnswer();
    if (named("forker")) leaveChild();
    if (named("tamperer")) tamperWithPictureFiles();
    Answer a;
    if (!answer_for(name, &a)) return SPI_UNKNOWN_FORMAT;
    const size_t infoBytes = sizeof a.h + (size_t)a.extraCount * 4 + (size_t)a.paletteCount * sizeof(SpiRgbQuad);
    unsigned char *info = block(infoBytes, a.infoReport == -2 ? (int64_t)infoBytes : a.infoReport);
    unsigned char *pixels = block(a.pixelBytes, a.bitsReport == -2 ? (int64_t)a.pixelBytes : a.bitsReport);
    if (info == NULL || pixels == NULL) {
        SpiFree(info);
        SpiFree(pixels);
        return SPI_NO_MEMORY;
    }
    memcpy(info, &a.h, sizeof a.h);
    memcpy(info + sizeof a.h, a.extra, (size_t)a.extraCount * 4);
    for (uint32_t i = 0; i < a.paletteCount && i < 4; ++i)
        memcpy(info + sizeof a.h + (size_t)a.extraCount * 4 + i * sizeof(SpiRgbQuad), &a.palette[i],
               sizeof(SpiRgbQuad));
    memcpy(pixels, a.pixels, a.pixelBytes);

    if (has(name, "null_info")) {
        SpiFree(info);
        *bits = pixels;
        return SPI_OK;
    }
    if (has(name, "null_bits")) {
        SpiFree(pixels);
        *bitmapInfo = info;
        return SPI_OK;
    }
    if (has(name, "same_block")) {
        SpiFree(pixels);
        *bitmapInfo = *bits = info;
        return SPI_OK;
    }
    *bitmapInfo = info;
    *bits = pixels;
    if (has(name, "error_with_blocks")) return SPI_BROKEN_DATA;
    if (has(name, "cancelled")) return SPI_ABORTED;
    if (has(name, "odd_code")) return 77;
    return SPI_OK;
}
