#pragma once
// The conversation between the viewer and a plug-in helper
// (quillmere-spi-host), which runs one plug-in: one request, one answer,
// each a single packet of a SOCK_SEQPACKET socket. Plain C++ so the helper
// needs no Qt. A picture's bytes do not travel in the packet: they come in a
// memfd passed along with the answer (SCM_RIGHTS), the header block first,
// the pixel block after it.
//
// Every packet begins with the request's number (u32), counted up by the
// viewer; the helper answers each request with one packet that carries the
// same number. The plug-in shares the helper's socket, so an answer under
// another number, or one nobody asked for, is a packet it forged: the viewer
// drops that helper.
//
// Fields are in host byte order (both ends are the same machine); texts are
// a 32-bit length and that many bytes. The reader checks every length
// against what is left, since either side may be talking to a broken peer.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace qm::spi_wire {

// After the number:
enum Op : uint32_t {
    kLoad = 1,         // text path -> i32 ok; ok: texts version, name, u32 n, n x (pattern, description)
                       //                      else: text reason
    kIsSupported = 2,  // text name, 2048 head bytes -> i32 answer
    kPictureInfo = 3,  // text name -> i32 code, 7 x i32 (SpiPictureInfo's fields)
    kPicture = 4,      // text name, 2048 head bytes -> u8 IsSupported's answer; when it is 1:
                       //   i32 code, text reason, u8 info?, u8 bits?, i64 info length, i64 bits length,
                       //   and the memfd when the picture came (one round trip for the usual case)
};

inline constexpr size_t kNumberBytes = sizeof(uint32_t);
inline constexpr size_t kMaxPacket = 64 * 1024;
inline constexpr size_t kMaxText = 4096;
// The largest header block worth sending: a 124-byte header, masks, 256 colours.
inline constexpr int64_t kMaxInfoBytes = 4096;
// What the helper copies out of a plug-in at most: pictures whose header
// claims more pixel bytes are refused before anything is copied.
inline constexpr int64_t kMaxPixelBytes = int64_t{512} << 20;

class Writer {
public:
    void u8(uint8_t v) { bytes_.push_back(v); }
    void u32(uint32_t v) { raw(&v, sizeof v); }
    void i32(int32_t v) { raw(&v, sizeof v); }
    void i64(int64_t v) { raw(&v, sizeof v); }
    void text(const std::string &s) {
        const size_t n = s.size() < kMaxText ? s.size() : kMaxText;
        u32(static_cast<uint32_t>(n));
        raw(s.data(), n);
    }
    void raw(const void *p, size_t n) {
        if (n == 0) return;
        const size_t at = bytes_.size();
        bytes_.resize(at + n);
        std::memcpy(bytes_.data() + at, p, n);
    }
    const std::vector<uint8_t> &bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

// Reads fields until the first one that does not fit; ok() tells whether all did.
class Reader {
public:
    Reader(const uint8_t *p, size_t n) : p_(p), left_(n) {}
    uint8_t u8() {
        uint8_t v = 0;
        take(&v, sizeof v);
        return v;
    }
    uint32_t u32() {
        uint32_t v = 0;
        take(&v, sizeof v);
        return v;
    }
    int32_t i32() {
        int32_t v = 0;
        take(&v, sizeof v);
        return v;
    }
    int64_t i64() {
        int64_t v = 0;
        take(&v, sizeof v);
        return v;
    }
    std::string text() {
        const uint32_t n = u32();
        if (!ok_ || n > kMaxText || n > left_) {
            ok_ = false;
            return {};
        }
        std::string s(reinterpret_cast<const char *>(p_), n);
        p_ += n;
        left_ -= n;
        return s;
    }
    const uint8_t *bytes(size_t n) {
        if (!ok_ || n > left_) {
            ok_ = false;
            return nullptr;
        }
        const uint8_t *at = p_;
        p_ += n;
        left_ -= n;
        return at;
    }
    bool ok() const { return ok_; }
    bool atEnd() const { return ok_ && left_ == 0; }

private:
    void take(void *v, size_t n) {
        if (!ok_ || n > left_) {
            ok_ = false;
            return;
        }
        std::memcpy(v, p_, n);
        p_ += n;
        left_ -= n;
    }
    const uint8_t *p_;
    size_t left_;
    bool ok_ = true;
};

}  // namespace qm::spi_wire
