#include "music/mpg123_decoder.h"

#include "music/mp3_playback.h"

#include "base/regular_file.h"

#include <mpg123.h>
#include <unistd.h>

namespace qm {

namespace {

QString handleError(mpg123_handle *handle) {
    return QString::fromLocal8Bit(mpg123_strerror(handle));
}

// One output format for every rate and channel count, so the samples
// handed on are always signed 16-bit.
void allowOnlySigned16(mpg123_handle *handle) {
    mpg123_format_none(handle);
    const long *rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
}

}  // namespace

Mpg123Decoder::Mpg123Decoder(const QString &path) {
    QString why;
    fd_ = OpenRegularFileDescriptor(path, &why);
    if (fd_ < 0) throw Mp3PlaybackError(Mp3PlaybackError::FileNotFound, why);

    int error = MPG123_OK;
    handle_ = mpg123_new(nullptr, &error);
    if (!handle_) {
        ::close(fd_);
        throw Mp3PlaybackError(Mp3PlaybackError::NotDecodable, QString::fromLocal8Bit(mpg123_plain_strerror(error)));
    }
    mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    allowOnlySigned16(handle_);

    long rate = 0;
    int channels = 0;
    int encoding = 0;
    // The descriptor checked above, so the decoder never opens a pipe or device by name.
    if (mpg123_open_fd(handle_, fd_) != MPG123_OK ||
        mpg123_getformat(handle_, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 || channels <= 0) {
        const QString text = handleError(handle_);
        mpg123_delete(handle_);
        handle_ = nullptr;
        ::close(fd_);
        throw Mp3PlaybackError(Mp3PlaybackError::NotDecodable, text);
    }
    rate_ = static_cast<int>(rate);
    channels_ = channels;
    // Lock the format so a later frame cannot change it under the device.
    mpg123_format_none(handle_);
    mpg123_format(handle_, rate, channels, MPG123_ENC_SIGNED_16);

    if (mpg123_scan(handle_) == MPG123_OK) {
        const off_t samples = mpg123_length(handle_);
        if (samples > 0) lengthMs_ = static_cast<qint64>(samples) * 1000 / rate_;
    }
}

Mpg123Decoder::~Mpg123Decoder() {
    if (handle_) {
        mpg123_close(handle_);
        mpg123_delete(handle_);
    }
    if (fd_ >= 0) ::close(fd_);
}

std::size_t Mpg123Decoder::read(int16_t *out, std::size_t count) {
    std::size_t filled = 0;
    while (!ended_ && filled < count) {
        size_t bytes = 0;
        const int result = mpg123_read(handle_, reinterpret_cast<unsigned char *>(out + filled),
                                       (count - filled) * sizeof(int16_t), &bytes);
        filled += bytes / sizeof(int16_t);
        if (result == MPG123_OK || result == MPG123_NEW_FORMAT) {
            if (bytes == 0 && result == MPG123_OK) ended_ = true;  // no progress: treat as the end
            continue;
        }
        ended_ = true;  // MPG123_DONE or an error
    }
    return filled;
}

}  // namespace qm
