// quillmere-spi-host: runs one picture plug-in outside the viewer. A plug-in
// is foreign code; here it can crash, hang or scribble without taking the
// viewer or another plug-in with it. The viewer talks to this program over
// the socket on its standard input (see spi_wire.h), starts it in a process
// group of its own and ends the group as a whole, and starts a new one
// whenever it dies, stops answering or answers out of turn.
//
// Kept small on purpose: it loads, asks and copies. Whatever it sends back is
// checked again by the viewer, which does not trust it either.

#include "imaging/plugins/helper/plugin_file_check.h"
#include "imaging/plugins/helper/spi_wire.h"
#include "quillmere_spi.h"

#include <dlfcn.h>
#include <malloc.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <csignal>
#include <cstdlib>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace qm::spi_wire;

constexpr int kChannel = 0;  // standard input: the socket to the viewer
// Room for a plug-in's own copy of the largest picture, ours in the memfd
// while it is written, and the code around them.
constexpr rlim_t kAddressSpace = rlim_t{3} << 30;
// The viewer's decoding memory budget, handed over at start (the wire's largest by default).
int64_t maxPixelBytes = kMaxPixelBytes;
constexpr int kMaxFileTypes = 64;
constexpr int32_t kInfoTextLimit = 512;  // less than the buffer: a plug-in that writes one byte too many stays inside
constexpr int kInfoBufferSize = 1024;

struct Plugin {
    SpiIsSupportedFn isSupported = nullptr;
    SpiGetPictureInfoFn getPictureInfo = nullptr;
    SpiGetPictureFn getPicture = nullptr;
    SpiFreeFn spiFree = nullptr;
    SpiBlockSizeFn blockSize = nullptr;
};
std::optional<Plugin> plugin;  // this helper's one plug-in, once loaded
uint32_t answering = 0;        // the number of the request being answered

std::string pluginText(SpiGetPluginInfoFn getInfo, int32_t infono) {
    char buffer[kInfoBufferSize] = {};
    const int32_t written = getInfo(infono, buffer, kInfoTextLimit);
    if (written <= 0) return {};
    return std::string(buffer, strnlen(buffer, static_cast<size_t>(std::min(written, kInfoTextLimit))));
}

// The answer to the request being answered, under its number.
bool send(const Writer &w, int fd = -1) {
    iovec io[2] = {{&answering, kNumberBytes}, {const_cast<uint8_t *>(w.bytes().data()), w.bytes().size()}};
    msghdr msg{};
    msg.msg_iov = io;
    msg.msg_iovlen = 2;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    if (fd >= 0) {
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        cmsghdr *c = CMSG_FIRSTHDR(&msg);
        c->cmsg_level = SOL_SOCKET;
        c->cmsg_type = SCM_RIGHTS;
        c->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(c), &fd, sizeof fd);
    }
    ssize_t sent;
    do sent = ::sendmsg(kChannel, &msg, MSG_NOSIGNAL);
    while (sent < 0 && errno == EINTR);
    return sent == static_cast<ssize_t>(kNumberBytes + w.bytes().size());
}

void load(Reader &r) {
    const std::string path = r.text();
    Writer w;
    auto refuse = [&](const std::string &why) {
        w.i32(0);
        w.text(why);
        send(w);
    };
    if (!r.atEnd()) return refuse("malformed request");
    if (plugin) return refuse("this helper runs one plug-in");
    std::string why;
    if (!qm::CheckPluginFile(path, &why)) return refuse(why);
    void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char *e = dlerror();
        return refuse(e ? e : "cannot load");
    }
    const auto getInfo = reinterpret_cast<SpiGetPluginInfoFn>(dlsym(handle, "GetPluginInfo"));
    if (!getInfo) return refuse("no GetPluginInfo");
    const std::string version = pluginText(getInfo, 0);
    const bool picture = version == SPI_API_PICTURE;
    const bool archive = version.size() >= 3 && version[2] == 'A';
    if (!picture && !archive) return refuse("unknown API version \"" + version + "\"");
    Plugin p;
    if (picture) {
        p.isSupported = reinterpret_cast<SpiIsSupportedFn>(dlsym(handle, "IsSupported"));
        p.getPictureInfo = reinterpret_cast<SpiGetPictureInfoFn>(dlsym(handle, "GetPictureInfo"));
        p.getPicture = reinterpret_cast<SpiGetPictureFn>(dlsym(handle, "GetPicture"));
        p.spiFree = reinterpret_cast<SpiFreeFn>(dlsym(handle, "SpiFree"));
        p.blockSize = reinterpret_cast<SpiBlockSizeFn>(dlsym(handle, "SpiBlockSize"));
        if (!p.isSupported || !p.getPicture || !p.spiFree) return refuse("IsSupported, GetPicture or SpiFree missing");
    }
    std::vector<std::string> types;
    for (int n = 0; n < kMaxFileTypes; ++n) {
        std::string pattern = pluginText(getInfo, 2 * n + 2);
        if (pattern.empty()) break;
        types.push_back(std::move(pattern));
        types.push_back(pluginText(getInfo, 2 * n + 3));
    }
    w.i32(1);
    w.text(version);
    w.text(pluginText(getInfo, 1));
    w.u32(static_cast<uint32_t>(types.size() / 2));
    for (const std::string &t : types) w.text(t);
    plugin = p;  // the handle stays open for the life of the process
    send(w);
}

// The plug-in, when it reads pictures.
const Plugin *picturePlugin() {
    return plugin && plugin->getPicture ? &*plugin : nullptr;
}

void isSupported(Reader &r) {
    const std::string name = r.text();
    const uint8_t *head = r.bytes(SPI_HEAD_SIZE);
    const Plugin *p = picturePlugin();
    Writer w;
    w.i32(p && r.atEnd() && p->isSupported(name.c_str(), head) != 0 ? 1 : 0);
    send(w);
}

void pictureInfo(Reader &r) {
    const std::string name = r.text();
    const Plugin *p = picturePlugin();
    SpiPictureInfo info{};
    int32_t rc = SPI_NOT_IMPLEMENTED;
    if (p && r.atEnd() && p->getPictureInfo) rc = p->getPictureInfo(name.c_str(), 0, SPI_INPUT_FILE, &info);
    Writer w;
    w.i32(rc);
    for (int32_t v : {info.left, info.top, info.width, info.height, info.x_density, info.y_density, info.colorDepth})
        w.i32(v);
    send(w);
}

// The header block's bytes worth copying: the header, masks after a 40-byte
// one, the palette the depth allows. The viewer decides whether they suffice.
int64_t infoBytesWanted(const SpiBitmapInfoHeader &h) {
    if (h.biSize < sizeof h || h.biSize > 1024) return sizeof h;
    int64_t n = h.biSize;
    if (h.biCompression == SPI_BI_BITFIELDS && h.biSize == sizeof h) n += 12;
    if (h.biBitCount >= 1 && h.biBitCount <= 8) {
        const uint32_t full = 1u << h.biBitCount;
        n += 4 * int64_t{h.biClrUsed == 0 || h.biClrUsed > full ? full : h.biClrUsed};
    }
    return n;
}

// Pixel bytes the header claims, or -1 beyond maxPixelBytes; 0 for a size
// no picture has (the viewer refuses it by its header alone).
int64_t pixelBytesClaimed(const SpiBitmapInfoHeader &h) {
    if (h.biHeight == INT32_MIN) return 0;
    const int64_t width = h.biWidth;
    const int64_t height = h.biHeight < 0 ? -int64_t{h.biHeight} : int64_t{h.biHeight};
    if (width <= 0 || height <= 0) return 0;
    const int64_t stride = (int64_t{h.biBitCount} * width + 31) / 32 * 4;
    if (stride > maxPixelBytes || stride * height > maxPixelBytes) return -1;
    return stride * height;
}

// The pwrite system call rather than a mapping: a block shorter than its
// plug-in says gives EFAULT here instead of a fault. Called directly, so that
// the kernel, not a sanitizer's wrapper, decides what the plug-in's block holds.
bool copyOut(int fd, const void *from, int64_t n, int64_t at) {
    const auto *p = static_cast<const char *>(from);
    while (n > 0) {
        const auto done = static_cast<ssize_t>(
            ::syscall(SYS_pwrite64, fd, p, static_cast<size_t>(std::min<int64_t>(n, int64_t{1} << 30)), at));
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return false;
        p += done;
        n -= done;
        at += done;
    }
    return true;
}

// One memfd serves picture after picture: its pages stay allocated, where a
// new one per picture would have the kernel allocate and clear them again.
// The viewer has read the last picture before it asks for the next. One
// that grew past kKeptPictureBytes is let go after its picture.
constexpr int64_t kKeptPictureBytes = int64_t{64} << 20;
int pictureFd = -1;
int64_t pictureFdSize = 0;

int pictureFile(int64_t size) {
    if (pictureFd < 0) {
        pictureFd = memfd_create("quillmere-picture", MFD_CLOEXEC);
        pictureFdSize = 0;
    }
    if (pictureFd >= 0 && size > pictureFdSize) {
        if (::ftruncate(pictureFd, size) != 0) return -1;
        pictureFdSize = size;
    }
    return pictureFd;
}

void letGoOfLargePictureFile() {
    if (pictureFd >= 0 && pictureFdSize > kKeptPictureBytes) {
        ::close(pictureFd);
        pictureFd = -1;
    }
}

void picture(Reader &r) {
    const std::string name = r.text();
    const uint8_t *head = r.bytes(SPI_HEAD_SIZE);
    const Plugin *p = picturePlugin();
    Writer w;
    if (p && r.atEnd() && p->isSupported(name.c_str(), head) == 0) {
        w.u8(0);
        send(w);
        return;
    }
    auto answer = [&](int32_t rc, const std::string &why, bool info, bool bits, int64_t infoLen, int64_t bitsLen,
                      int fd) {
        w.u8(1);
        w.i32(rc);
        w.text(why);
        w.u8(info);
        w.u8(bits);
        w.i64(infoLen);
        w.i64(bitsLen);
        send(w, fd);
    };
    if (!p || !r.atEnd()) return answer(SPI_INTERNAL_ERROR, "malformed request", false, false, 0, 0, -1);

    void *info = nullptr;
    void *bits = nullptr;
    const int32_t rc = p->getPicture(name.c_str(), 0, SPI_INPUT_FILE, &info, &bits, nullptr, 0);
    auto release = [&] {
        // Whatever came back goes back, success or not, and one block only once.
        if (info) p->spiFree(info);
        if (bits && bits != info) p->spiFree(bits);
    };
    if (rc != SPI_OK || !info || !bits) {
        release();
        return answer(rc, {}, info != nullptr, bits != nullptr, 0, 0, -1);
    }
    const int64_t infoSize = p->blockSize ? p->blockSize(info) : -1;
    const int64_t bitsSize = p->blockSize ? p->blockSize(bits) : -1;
    int64_t infoLen = int64_t{sizeof(SpiBitmapInfoHeader)};
    int64_t bitsLen = 0;
    if (infoSize >= 0 && infoSize < infoLen) {
        infoLen = infoSize;  // too short even for the header: the viewer refuses it
    } else {
        SpiBitmapInfoHeader h;
        std::memcpy(&h, info, sizeof h);
        infoLen = infoBytesWanted(h);
        if (infoSize >= 0) infoLen = std::min(infoLen, infoSize);
        bitsLen = pixelBytesClaimed(h);
        if (bitsLen < 0) {
            release();
            return answer(SPI_NO_MEMORY, "more pixels than the memory budget holds", true, true, 0, 0, -1);
        }
        if (bitsSize >= 0) bitsLen = std::min(bitsLen, bitsSize);
    }
    const int fd = pictureFile(infoLen + bitsLen);
    const bool copied = fd >= 0 && copyOut(fd, info, infoLen, 0) && copyOut(fd, bits, bitsLen, infoLen);
    release();
    if (!copied) {
        letGoOfLargePictureFile();
        return answer(SPI_MEMORY_ERROR, "blocks shorter than the header says", true, true, 0, 0, -1);
    }
    answer(SPI_OK, {}, true, true, infoLen, bitsLen, fd);
    letGoOfLargePictureFile();
}

}  // namespace

int main(int argc, char *argv[]) {
    if (argc > 1) {
        const long long budget = std::atoll(argv[1]);
        if (budget > 0 && budget < maxPixelBytes) maxPixelBytes = budget;
    }
    // Ends with the viewer even while a plug-in hangs: the socket hangs up
    // when the viewer's end closes. (Not PR_SET_PDEATHSIG: that follows the
    // thread that started us, and viewer threads come and go.) Whatever the
    // plug-in started goes too: the viewer made this process the leader of
    // a group of its own, and the group ends as a whole.
    std::thread([] {
        pollfd p{kChannel, 0, 0};
        while (::poll(&p, 1, -1) < 0 && errno == EINTR) {
        }
        if (::getpgrp() == ::getpid()) ::kill(0, SIGKILL);
        _exit(0);
    }).detach();
    std::signal(SIGPIPE, SIG_IGN);
    // A plug-in allocates and frees a picture's worth of memory per picture;
    // keeping it in the heap spares the page faults of mapping it anew each time.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
#ifndef QM_SANITIZED  // the sanitizers reserve terabytes of address space
    const rlimit limit{kAddressSpace, kAddressSpace};
    setrlimit(RLIMIT_AS, &limit);
#endif
    std::vector<uint8_t> packet(kMaxPacket);
    for (;;) {
        ssize_t got;
        do got = ::recv(kChannel, packet.data(), packet.size(), MSG_TRUNC);
        while (got < 0 && errno == EINTR);
        if (got <= 0) return 0;  // the viewer has gone
        if (static_cast<size_t>(got) > packet.size() || static_cast<size_t>(got) < kNumberBytes + 4) return 2;
        Reader r(packet.data(), static_cast<size_t>(got));
        answering = r.u32();
        switch (r.u32()) {
            case kLoad:
                load(r);
                break;
            case kIsSupported:
                isSupported(r);
                break;
            case kPictureInfo:
                pictureInfo(r);
                break;
            case kPicture:
                picture(r);
                break;
            default:
                return 2;
        }
    }
}
