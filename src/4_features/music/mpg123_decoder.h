#pragma once
// An MP3 file decoded by libmpg123 to interleaved signed 16-bit samples at
// the file's own rate and channel count.

#include <QString>

#include <cstddef>
#include <cstdint>

struct mpg123_handle_struct;

namespace qm {

class Mpg123Decoder {
public:
    // Throws Mp3PlaybackError when the file is missing or holds no MP3 audio.
    explicit Mpg123Decoder(const QString &path);
    ~Mpg123Decoder();
    Mpg123Decoder(const Mpg123Decoder &) = delete;
    Mpg123Decoder &operator=(const Mpg123Decoder &) = delete;

    int rate() const { return rate_; }
    int channels() const { return channels_; }
    qint64 lengthMs() const { return lengthMs_; }

    // Fills up to `count` samples; fewer only at the end of the track or on
    // a decoding error, after which it keeps returning 0.
    std::size_t read(int16_t *out, std::size_t count);

private:
    mpg123_handle_struct *handle_ = nullptr;
    int fd_ = -1;  // mpg123 does not close descriptors it was given
    int rate_ = 0;
    int channels_ = 0;
    qint64 lengthMs_ = 0;
    bool ended_ = false;
};

}  // namespace qm
