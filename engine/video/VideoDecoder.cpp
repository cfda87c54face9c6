#include "engine/video/VideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace Engine {
namespace {
std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}
}  // namespace

struct VideoDecoder::Impl {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* scaler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    bool hasAudio = false;
    bool flushing = false;  // the file is read to its end; the decoder gives back what it holds
    double timeBase = 0;
    double frameDuration = 1.0 / 30.0;
    int64_t decoded = 0;

    ~Impl() {
        if (scaler) sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        if (format) avformat_close_input(&format);
    }
};

VideoDecoder::VideoDecoder() : impl_(std::make_unique<Impl>()) {}
VideoDecoder::~VideoDecoder() = default;

std::unique_ptr<VideoDecoder> VideoDecoder::Open(const std::string& path, std::string& error) {
    std::unique_ptr<VideoDecoder> d(new VideoDecoder());
    Impl& m = *d->impl_;
    av_log_set_level(AV_LOG_QUIET);  // faults come back as results; the caller logs them once
    int rc = avformat_open_input(&m.format, path.c_str(), nullptr, nullptr);
    if (rc < 0) {
        error = "cannot open: " + AvError(rc);
        return nullptr;
    }
    if ((rc = avformat_find_stream_info(m.format, nullptr)) < 0) {
        error = "no stream information: " + AvError(rc);
        return nullptr;
    }
    const AVCodec* decoder = nullptr;
    m.stream = av_find_best_stream(m.format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (m.stream < 0 || !decoder) {
        error = "no video stream this build decodes";
        return nullptr;
    }
    m.hasAudio = av_find_best_stream(m.format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) >= 0;
    AVStream* s = m.format->streams[m.stream];
    m.codec = avcodec_alloc_context3(decoder);
    if (!m.codec || avcodec_parameters_to_context(m.codec, s->codecpar) < 0) {
        error = "cannot set the decoder up";
        return nullptr;
    }
    m.codec->thread_count = 1;  // one worker thread already decodes ahead of the frames
    if ((rc = avcodec_open2(m.codec, decoder, nullptr)) < 0) {
        error = "cannot open the decoder: " + AvError(rc);
        return nullptr;
    }
    if (m.codec->width <= 0 || m.codec->height <= 0 || m.codec->pix_fmt == AV_PIX_FMT_NONE) {
        error = "the video has no picture size";
        return nullptr;
    }
    m.timeBase = av_q2d(s->time_base);
    if (s->avg_frame_rate.num > 0 && s->avg_frame_rate.den > 0)
        m.frameDuration = 1.0 / av_q2d(s->avg_frame_rate);
    m.packet = av_packet_alloc();
    m.frame = av_frame_alloc();
    if (!m.packet || !m.frame) {
        error = "out of memory";
        return nullptr;
    }
    return d;
}

int VideoDecoder::Width() const {
    return impl_->codec->width;
}
int VideoDecoder::Height() const {
    return impl_->codec->height;
}
double VideoDecoder::FrameDuration() const {
    return impl_->frameDuration;
}
bool VideoDecoder::HasAudio() const {
    return impl_->hasAudio;
}

bool VideoDecoder::Next(VideoFrame& out, std::string& error) {
    Impl& m = *impl_;
    error.clear();
    for (;;) {
        int rc = avcodec_receive_frame(m.codec, m.frame);
        if (rc == 0) break;
        if (rc == AVERROR_EOF) return false;
        if (rc != AVERROR(EAGAIN)) {
            error = "decoding failed: " + AvError(rc);
            return false;
        }
        if (m.flushing) return false;
        // The decoder wants more: the next packet of the picture stream, or the end of the file.
        for (;;) {
            rc = av_read_frame(m.format, m.packet);
            if (rc < 0) {
                m.flushing = true;
                avcodec_send_packet(m.codec, nullptr);
                break;
            }
            if (m.packet->stream_index != m.stream) {
                av_packet_unref(m.packet);
                continue;
            }
            rc = avcodec_send_packet(m.codec, m.packet);
            av_packet_unref(m.packet);
            if (rc < 0 && rc != AVERROR(EAGAIN)) {
                error = "decoding failed: " + AvError(rc);
                return false;
            }
            break;
        }
    }
    const int w = m.codec->width, h = m.codec->height;
    if (m.frame->width != w || m.frame->height != h) {
        av_frame_unref(m.frame);
        error = "the picture size changes inside the video";
        return false;
    }
    m.scaler = sws_getCachedContext(m.scaler, w, h, AVPixelFormat(m.frame->format), w, h, AV_PIX_FMT_RGB24,
                                    SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!m.scaler) {
        av_frame_unref(m.frame);
        error = "cannot convert the picture format";
        return false;
    }
    out.rgb.resize(size_t(w) * size_t(h) * 3);
    uint8_t* dst[4] = {out.rgb.data(), nullptr, nullptr, nullptr};
    int dstStride[4] = {w * 3, 0, 0, 0};
    sws_scale(m.scaler, m.frame->data, m.frame->linesize, 0, h, dst, dstStride);
    int64_t pts = m.frame->best_effort_timestamp;
    out.time = pts != AV_NOPTS_VALUE ? double(pts - (m.format->streams[m.stream]->start_time != AV_NOPTS_VALUE
                                                         ? m.format->streams[m.stream]->start_time
                                                         : 0)) *
                                           m.timeBase
                                     : double(m.decoded) * m.frameDuration;
    if (out.time < 0) out.time = 0;
    ++m.decoded;
    av_frame_unref(m.frame);
    return true;
}

}  // namespace Engine
