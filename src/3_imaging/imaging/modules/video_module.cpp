// FFmpeg as a module loaded on demand: one frame of a video (AVI and every
// other container FFmpeg reads), taken at a percentage of its length.

#include "imaging/modules/module_abi.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

constexpr int kMaxPacketsAfterSeek = 5000;  // a damaged file must not keep the loader busy forever

struct Session {
    AVFormatContext *format = nullptr;
    AVCodecContext *codec = nullptr;
    AVFrame *frame = nullptr;
    AVPacket *packet = nullptr;
    SwsContext *scaler = nullptr;
    ~Session() {
        sws_freeContext(scaler);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
};

int fail(char *error, int errorSize, const char *what, int code = 0) {
    char reason[AV_ERROR_MAX_STRING_SIZE] = "";
    if (code) av_strerror(code, reason, sizeof reason);
    std::snprintf(error, static_cast<size_t>(errorSize), "%s%s%s", what, code ? ": " : "", reason);
    return 1;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int qm_video_frame(const char *path, int32_t percent,
                                                                     QmModulePixels *out, char *error, int errorSize) {
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });  // failures are reported as values
    Session s;
    // Local files only: a playlist inside the file must not start network traffic.
    AVDictionary *options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    int rc = avformat_open_input(&s.format, path, nullptr, &options);
    av_dict_free(&options);
    if (rc < 0) return fail(error, errorSize, "cannot open the video", rc);
    if ((rc = avformat_find_stream_info(s.format, nullptr)) < 0)
        return fail(error, errorSize, "no stream information", rc);
    const AVCodec *decoder = nullptr;
    const int index = av_find_best_stream(s.format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (index < 0 || !decoder) return fail(error, errorSize, "no video stream");
    AVStream *stream = s.format->streams[index];
    s.codec = avcodec_alloc_context3(decoder);
    if (!s.codec || avcodec_parameters_to_context(s.codec, stream->codecpar) < 0 ||
        avcodec_open2(s.codec, decoder, nullptr) < 0)
        return fail(error, errorSize, "no decoder for the video stream");

    // The frame number is percent × frames div 100; its time from the frame rate.
    AVRational rate = stream->avg_frame_rate.num ? stream->avg_frame_rate : stream->r_frame_rate;
    int64_t frames = stream->nb_frames;
    if (frames <= 0 && stream->duration > 0 && rate.num)
        frames = av_rescale_q(stream->duration, stream->time_base, av_inv_q(rate));
    const int64_t wanted = percent > 0 && frames > 0 ? int64_t(percent) * frames / 100 : 0;
    const int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    const int64_t target = rate.num ? start + av_rescale_q(wanted, av_inv_q(rate), stream->time_base) : start;
    if (wanted > 0 && av_seek_frame(s.format, index, target, AVSEEK_FLAG_BACKWARD) >= 0) avcodec_flush_buffers(s.codec);

    s.frame = av_frame_alloc();
    s.packet = av_packet_alloc();
    if (!s.frame || !s.packet) return fail(error, errorSize, "out of memory");
    bool got = false;
    for (int packets = 0; !got && packets < kMaxPacketsAfterSeek; ++packets) {
        const bool more = av_read_frame(s.format, s.packet) >= 0;
        if (more && s.packet->stream_index != index) {
            av_packet_unref(s.packet);
            continue;
        }
        avcodec_send_packet(s.codec, more ? s.packet : nullptr);  // nullptr drains the decoder at the end
        av_packet_unref(s.packet);
        while (avcodec_receive_frame(s.codec, s.frame) >= 0) {
            const int64_t pts = s.frame->best_effort_timestamp;
            if (pts == AV_NOPTS_VALUE || pts >= target || !more) {
                got = true;
                break;
            }
        }
        if (!more && !got) break;
    }
    if (!got) return fail(error, errorSize, "no frame could be decoded");

    const int w = s.frame->width, h = s.frame->height;
    if (w <= 0 || h <= 0 || w > 65535 || h > 65535 || int64_t(w) * h > (int64_t(1) << 28))
        return fail(error, errorSize, "frame size is out of range");
    s.scaler = sws_getContext(w, h, static_cast<AVPixelFormat>(s.frame->format), w, h, AV_PIX_FMT_BGRA, SWS_POINT,
                              nullptr, nullptr, nullptr);
    if (!s.scaler) return fail(error, errorSize, "cannot convert the frame");
    auto *pixels = static_cast<uint8_t *>(std::malloc(size_t(w) * size_t(h) * 4));
    if (!pixels) return fail(error, errorSize, "out of memory");
    uint8_t *planes[4] = {pixels, nullptr, nullptr, nullptr};
    int strides[4] = {w * 4, 0, 0, 0};
    sws_scale(s.scaler, s.frame->data, s.frame->linesize, 0, h, planes, strides);
    for (int i = 0; i < w * h; ++i) pixels[4 * i + 3] = 255;  // frames are opaque
    out->width = w;
    out->height = h;
    out->bitsPerPixel = 24;
    out->bgra = pixels;
    return 0;
}

extern "C" __attribute__((visibility("default"))) void qm_module_free(void *memory) {
    std::free(memory);
}
