/*
 * Bounds-checked reading and seeking over a byte array or a file. Both sources keep a logical
 * position that seek merely moves; the bytes are touched when read is called. The file source
 * serves small reads from one buffered window and sends large ones straight to the caller's
 * memory, so the QFile is positioned anew before each file access.
 */
#include "stream/byte_source.h"

#include "base/regular_file.h"

#include <cstring>

namespace qm::stream {

bool ByteSource::peekByte(uint8_t &byte) {
    const int64_t here = position();
    if (!read(&byte, 1)) return false;
    return seek(here);
}

bool ByteSource::readBytes(int64_t n, QByteArray &out) {
    if (n < 0 || n > remaining()) return false;
    out.resize(static_cast<qsizetype>(n));
    return read(out.data(), n);
}

bool MemorySource::seek(int64_t pos) {
    if (pos < 0 || pos > size()) return false;
    pos_ = pos;
    return true;
}

bool MemorySource::read(void *dst, int64_t n) {
    if (n < 0 || n > remaining()) return false;
    if (n > 0) std::memcpy(dst, data_.constData() + pos_, static_cast<size_t>(n));
    pos_ += n;
    return true;
}

std::unique_ptr<FileSource> FileSource::open(const QString &path) {
    auto file = OpenRegularFile(path);
    if (!file) return nullptr;
    return std::unique_ptr<FileSource>(new FileSource(std::move(file)));
}

FileSource::FileSource(std::unique_ptr<QFile> file) : file_(std::move(file)), size_(file_->size()) {}

bool FileSource::seek(int64_t pos) {
    if (pos < 0 || pos > size_) return false;
    pos_ = pos;
    return true;
}

bool FileSource::fill() {
    // The window is emptied first, so a failed seek or read leaves no stale bytes that would pass
    // for data at pos_.
    bufferStart_ = pos_;
    bufferLength_ = 0;
    if (!file_->seek(pos_)) return false;
    const int64_t got = file_->read(buffer_, kBufferSize);
    if (got <= 0) return false;
    bufferLength_ = got;
    fetched_ += got;
    return true;
}

bool FileSource::read(void *dst, int64_t n) {
    if (n < 0 || n > remaining()) return false;
    auto *out = static_cast<char *>(dst);
    while (n > 0) {
        const bool inBuffer = pos_ >= bufferStart_ && pos_ < bufferStart_ + bufferLength_;
        if (!inBuffer) {
            // Bytes already buffered are used up first: reading 10000 at position 4000 with 0 to
            // 4095 buffered copies 96, then fetches the other 9904 directly. The window is left as
            // it was and stays valid for its own range.
            if (n >= kBufferSize) {  // large payload: straight into the destination
                if (!file_->seek(pos_) || file_->read(out, n) != n) return false;
                fetched_ += n;
                pos_ += n;
                return true;
            }
            if (!fill()) return false;
        }
        const int64_t offset = pos_ - bufferStart_;
        const int64_t take = std::min(n, bufferLength_ - offset);
        std::memcpy(out, buffer_ + offset, static_cast<size_t>(take));
        out += take;
        pos_ += take;
        n -= take;
    }
    return true;
}

}  // namespace qm::stream
