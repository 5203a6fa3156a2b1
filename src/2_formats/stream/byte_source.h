#pragma once
// Sequential byte input with cheap seeking, over memory or a file. Every
// read is checked against what is left, so readers of hostile files never
// allocate more than the file holds.

#include <QByteArray>
#include <QFile>

#include <cstdint>
#include <memory>

namespace qm::stream {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual int64_t position() const = 0;
    virtual int64_t size() const = 0;
    virtual bool seek(int64_t pos) = 0;
    // Reads exactly n bytes; false (position unspecified) when fewer remain or I/O fails.
    virtual bool read(void *dst, int64_t n) = 0;

    int64_t remaining() const { return size() - position(); }
    bool skip(int64_t n) { return n >= 0 && n <= remaining() && seek(position() + n); }
    bool peekByte(uint8_t &byte);
    // Reads n bytes into a new array; n is checked against what is left first.
    bool readBytes(int64_t n, QByteArray &out);
};

class MemorySource final : public ByteSource {
public:
    explicit MemorySource(const QByteArray &data) : data_(data) {}
    int64_t position() const override { return pos_; }
    int64_t size() const override { return data_.size(); }
    bool seek(int64_t pos) override;
    bool read(void *dst, int64_t n) override;

private:
    QByteArray data_;  // implicitly shared, never copied
    int64_t pos_ = 0;
};

// Reads a file through a small buffer of its own: seeking over large
// payloads (album pictures) then costs one small read, not a 16 KiB refill.
class FileSource final : public ByteSource {
public:
    static std::unique_ptr<FileSource> open(const QString &path);

    int64_t position() const override { return pos_; }
    int64_t size() const override { return size_; }
    bool seek(int64_t pos) override;
    bool read(void *dst, int64_t n) override;
    int64_t bytesFetched() const { return fetched_; }  // for benchmarks and tests

private:
    explicit FileSource(std::unique_ptr<QFile> file);
    bool fill();

    static constexpr int64_t kBufferSize = 4096;
    std::unique_ptr<QFile> file_;
    int64_t size_ = 0;
    int64_t pos_ = 0;
    int64_t bufferStart_ = 0;
    int64_t bufferLength_ = 0;
    int64_t fetched_ = 0;
    char buffer_[kBufferSize];
};

}  // namespace qm::stream
