// FFmpeg as a module loaded on demand: one frame of a video (AVI and every
// other container FFmpeg reads), taken at a percentage of its length.

#include "imaging/modules/module_abi.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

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

constexpr int64_t kMaxFramePixels = int64_t(1) << 28;
// A decoder holds about this many frames at once: the one being decoded and
// one it refers to or keeps in its pool.
constexpr int64_t kFramesHeld = 2;

// The bytes of one decoded frame; where the header does not name the pixel
// format (MJPEG), the widest these decoders give: 16 bits a sample, 4:4:4.
int64_t frameBytes(int format, int width, int height) {
    const int bytes =
        format == AV_PIX_FMT_NONE ? -1 : av_image_get_buffer_size(static_cast<AVPixelFormat>(format), width, height, 1);
    return bytes > 0 ? bytes : int64_t(width) * height * 6;
}

// What the video streams' headers claim, checked and charged before any
// decoder opens (stream information is found by decoding a frame): every
// video stream may then decode frames of its own claim at most, and one
// without a size decodes none.
struct Claims {
    std::vector<int64_t> pixels;  // by stream, 0: no size in the header
    AVDictionary **probeOptions = nullptr;
    int streams = 0;
    ~Claims() {
        for (int i = 0; i < streams && probeOptions; ++i) av_dict_free(&probeOptions[i]);
        av_free(probeOptions);
    }
};

// 0 when the claims fit; else the failure already written into `error`.
int chargeClaims(const AVFormatContext *format, QmMayAllocateFn mayAllocate, Claims &claims, char *error,
                 int errorSize) {
    claims.streams = int(format->nb_streams);
    claims.pixels.assign(format->nb_streams, 0);
    claims.probeOptions = static_cast<AVDictionary **>(av_calloc(format->nb_streams, sizeof(AVDictionary *)));
    if (!claims.probeOptions && format->nb_streams) return fail(error, errorSize, "out of memory");
    int64_t decoders = 0, largest = 0;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVCodecParameters *p = format->streams[i]->codecpar;
        if (p->codec_type != AVMEDIA_TYPE_VIDEO) continue;
        const int64_t w = p->width, h = p->height;
        if (w > 65535 || h > 65535 || w * h > kMaxFramePixels)
            return fail(error, errorSize, "frame size is out of range");
        claims.pixels[i] = w > 0 && h > 0 ? w * h : 0;
        av_dict_set_int(&claims.probeOptions[i], "max_pixels", std::max<int64_t>(claims.pixels[i], 1), 0);
        if (!claims.pixels[i]) continue;
        decoders += kFramesHeld * frameBytes(p->format, int(w), int(h));
        largest = std::max(largest, claims.pixels[i]);
    }
    // The decoders' frames and the picture handed out (4 bytes a pixel).
    if (mayAllocate && !mayAllocate(decoders + largest * 4))
        return fail(error, errorSize, "too large for the memory budget");
    return 0;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int qm_video_frame_budgeted(const char *path, int32_t percent,
                                                                              QmMayAllocateFn mayAllocate,
                                                                              QmModulePixels *out, char *error,
                                                                              int errorSize) {
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });  // failures are reported as values
    Session s;
    // Local files only: a playlist inside the file must not start network traffic.
    AVDictionary *options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    int rc = avformat_open_input(&s.format, path, nullptr, &options);
    av_dict_free(&options);
    if (rc < 0) return fail(error, errorSize, "cannot open the video", rc);
    Claims claims;
    if (chargeClaims(s.format, mayAllocate, claims, error, errorSize) != 0) return 1;
    if ((rc = avformat_find_stream_info(s.format, claims.probeOptions)) < 0)
        return fail(error, errorSize, "no stream information", rc);
    const AVCodec *decoder = nullptr;
    const int index = av_find_best_stream(s.format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (index < 0 || !decoder) return fail(error, errorSize, "no video stream");
    if (size_t(index) >= claims.pixels.size() || claims.pixels[size_t(index)] == 0)
        return fail(error, errorSize, "the video's header gives no frame size");
    AVStream *stream = s.format->streams[index];
    s.codec = avcodec_alloc_context3(decoder);
    if (!s.codec || avcodec_parameters_to_context(s.codec, stream->codecpar) < 0)
        return fail(error, errorSize, "no decoder for the video stream");
    s.codec->max_pixels = claims.pixels[size_t(index)];  // a frame larger than its header claims is not decoded
    if (avcodec_open2(s.codec, decoder, nullptr) < 0) return fail(error, errorSize, "no decoder for the video stream");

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
    if (w <= 0 || h <= 0 || w > 65535 || h > 65535 || int64_t(w) * h > claims.pixels[size_t(index)])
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
