/*
 * Turns the picture stream of a video file into RGB24 frames on request, and its sound stream into
 * one block of 16-bit samples, through FFmpeg. Open fills an Impl with the demuxer, the codec and
 * the reusable packet and frame; each Next then takes one picture out of the codec, feeding it
 * packets of the chosen stream until one comes out. DecodeSound works apart from any open decoder:
 * it opens the file itself, drains the sound stream in one call and frees its own contexts. Faults
 * are returned as text in error, while a plain end leaves error empty.
 */
#include "engine/video/VideoDecoder.h"

#include <algorithm>
#include <cmath>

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
/// One sample of a decoded sound frame as a float in -1..1.
float SampleAt(const AVFrame* f, int channel, int index) {
    // Interleaved formats keep all channels in data[0], so a sample sits at index * channels +
    // channel: in stereo, index 3 of channel 1 is element 7. Planar formats (the ones ending in P)
    // have one plane per channel and are indexed directly.
    const int channels = f->ch_layout.nb_channels;
    switch (AVSampleFormat(f->format)) {
        case AV_SAMPLE_FMT_S16:
            // Dividing by 32768 maps -32768 to exactly -1 and 32767 to just under 1.
            return reinterpret_cast<const int16_t*>(f->data[0])[index * channels + channel] / 32768.0f;
        case AV_SAMPLE_FMT_S16P:
            return reinterpret_cast<const int16_t*>(f->data[channel])[index] / 32768.0f;
        case AV_SAMPLE_FMT_FLT:
            return reinterpret_cast<const float*>(f->data[0])[index * channels + channel];
        case AV_SAMPLE_FMT_FLTP:
            return reinterpret_cast<const float*>(f->data[channel])[index];
        case AV_SAMPLE_FMT_S32:
            // The division is done in double because a float cannot hold all the digits of a
            // 32-bit sample; only the result is narrowed.
            return float(reinterpret_cast<const int32_t*>(f->data[0])[index * channels + channel] /
                         2147483648.0);
        case AV_SAMPLE_FMT_S32P:
            return float(reinterpret_cast<const int32_t*>(f->data[channel])[index] / 2147483648.0);
        default:
            return 0;
    }
}

// Must list the same formats as SampleAt, which returns silence for others; DecodeSound asks here
// first so that such a format becomes an error instead of a mute track.
bool SupportedSampleFormat(int format) {
    switch (AVSampleFormat(format)) {
        case AV_SAMPLE_FMT_S16:
        case AV_SAMPLE_FMT_S16P:
        case AV_SAMPLE_FMT_FLT:
        case AV_SAMPLE_FMT_FLTP:
        case AV_SAMPLE_FMT_S32:
        case AV_SAMPLE_FMT_S32P:
            return true;
        default:
            return false;
    }
}
}  // namespace

// Owns every FFmpeg object of one open file. Each pointer stays null until Open reaches its step,
// so the destructor can clean up after a failure at any point.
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
    // Pictures returned so far; gives a time to pictures that carry no timestamp.
    int64_t decoded = 0;

    ~Impl() {
        if (scaler) sws_freeContext(scaler);
        // These FFmpeg free functions take the address of the pointer, accept a null pointer in it
        // and reset it to null.
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        if (format) avformat_close_input(&format);
    }
};

VideoDecoder::VideoDecoder() : impl_(std::make_unique<Impl>()) {}
// Defaulted here and not in the header because unique_ptr needs the complete Impl to delete it.
VideoDecoder::~VideoDecoder() = default;

std::unique_ptr<VideoDecoder> VideoDecoder::Open(const std::string& path, std::string& error) {
    // The constructor is private, so make_unique cannot be used. From here on each early return
    // destroys d, and with it whatever has been opened so far.
    std::unique_ptr<VideoDecoder> d(new VideoDecoder());
    Impl& m = *d->impl_;
    // The level is global to the process, not to this decoder.
    av_log_set_level(AV_LOG_QUIET);  // faults come back as results; the caller logs them once
    // On failure this call leaves m.format null, so the destructor has nothing to close.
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
    // No decoder is asked for, so this only tells that a sound stream exists; DecodeSound can
    // still fail on it.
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
    // A stream without a usable average rate keeps the default of 1/30 s. A rate of 25/1 gives
    // 0.04 s.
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

bool VideoDecoder::DecodeSound(const std::string& path, std::vector<int16_t>& samples, int& channels,
                               int& sampleRate, std::string& error) {
    samples.clear();
    error.clear();
    av_log_set_level(AV_LOG_QUIET);
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
        error = "cannot open";
        return false;
    }
    AVCodecContext* codec = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    const AVCodec* decoder = nullptr;
    int stream = -1;
    bool ok = false;
    // A failure here leaves stream at -1, which skips the decoding and falls through to the common
    // cleanup with error still empty.
    if (avformat_find_stream_info(format, nullptr) >= 0)
        stream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (stream >= 0 && decoder && packet && frame) {
        codec = avcodec_alloc_context3(decoder);
        if (codec && avcodec_parameters_to_context(codec, format->streams[stream]->codecpar) >= 0 &&
            avcodec_open2(codec, decoder, nullptr) >= 0 && codec->sample_rate > 0 &&
            codec->ch_layout.nb_channels > 0) {
            sampleRate = codec->sample_rate;
            // Further channels are dropped, not mixed down: a six-channel track yields its first
            // two.
            channels = std::min(codec->ch_layout.nb_channels, 2);
            ok = true;
            bool ended = false;
            while (ok && !ended) {
                int rc = av_read_frame(format, packet);
                if (rc < 0) {
                    ended = true;
                    // A null packet tells the codec that no more input follows, so the loop below
                    // also collects the frames it was still holding back.
                    avcodec_send_packet(codec, nullptr);
                } else if (packet->stream_index != stream) {
                    av_packet_unref(packet);
                    continue;
                } else {
                    rc = avcodec_send_packet(codec, packet);
                    av_packet_unref(packet);
                    if (rc < 0 && rc != AVERROR(EAGAIN)) {
                        error = "sound decoding failed: " + AvError(rc);
                        ok = false;
                    }
                }
                // One packet may give no frame or several. Draining the codec before the next read
                // makes room for the next packet.
                while (ok && (rc = avcodec_receive_frame(codec, frame)) == 0) {
                    if (!SupportedSampleFormat(frame->format)) {
                        error = "unsupported sound sample format";
                        ok = false;
                    }
                    for (int i = 0; ok && i < frame->nb_samples; ++i)
                        for (int c = 0; c < channels; ++c) {
                            // Float formats may exceed full scale: without the clamp, 1.2 would
                            // become 39320 and not fit 16 bits. A value of 0.5 becomes 16383.5 and
                            // is rounded to 16384.
                            float v = std::clamp(SampleAt(frame, c, i), -1.0f, 1.0f);
                            samples.push_back(int16_t(std::lround(v * 32767.0f)));
                        }
                    av_frame_unref(frame);
                }
            }
        } else {
            error = "cannot open the sound decoder";
        }
    }
    // Success and failure both arrive here once the file is open, so everything allocated above is
    // released in one place.
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    return ok && !samples.empty();
}

bool VideoDecoder::Next(VideoFrame& out, std::string& error) {
    Impl& m = *impl_;
    error.clear();
    for (;;) {
        // Asks the codec before reading the file, since one packet can yield several pictures and
        // reordered ones come out later than their packet went in.
        int rc = avcodec_receive_frame(m.codec, m.frame);
        if (rc == 0) break;
        if (rc == AVERROR_EOF) return false;
        if (rc != AVERROR(EAGAIN)) {
            error = "decoding failed: " + AvError(rc);
            return false;
        }
        // After the flush there is no more input to give, so a codec still asking for some counts
        // as the end.
        if (m.flushing) return false;
        // The decoder wants more: the next packet of the picture stream, or the end of the file.
        for (;;) {
            rc = av_read_frame(m.format, m.packet);
            if (rc < 0) {
                // Any read failure counts as the end of the file; the flag stops later calls from
                // reading again, while the outer loop empties the codec.
                m.flushing = true;
                avcodec_send_packet(m.codec, nullptr);
                break;
            }
            if (m.packet->stream_index != m.stream) {
                // Packets are reference counted and reused, so each one has to be released before
                // the next read, even when it belongs to another stream.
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
    // The scaler and the output buffer are both laid out for w × h, so a picture of another size
    // is refused before conversion.
    if (m.frame->width != w || m.frame->height != h) {
        av_frame_unref(m.frame);
        error = "the picture size changes inside the video";
        return false;
    }
    // Returns the same context while size and pixel format stay the same, and replaces it when
    // they change, so the result must be stored back.
    m.scaler = sws_getCachedContext(m.scaler, w, h, AVPixelFormat(m.frame->format), w, h, AV_PIX_FMT_RGB24,
                                    SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!m.scaler) {
        av_frame_unref(m.frame);
        error = "cannot convert the picture format";
        return false;
    }
    // Rows are packed without padding: 640 × 360 gives a stride of 1920 and 691200 bytes in total.
    out.rgb.resize(size_t(w) * size_t(h) * 3);
    uint8_t* dst[4] = {out.rgb.data(), nullptr, nullptr, nullptr};
    int dstStride[4] = {w * 3, 0, 0, 0};
    sws_scale(m.scaler, m.frame->data, m.frame->linesize, 0, h, dst, dstStride);
    int64_t pts = m.frame->best_effort_timestamp;
    // Timestamps count from the stream's own start: with a time base of 1/90000 and a start of
    // 9000, a timestamp of 12000 gives 3000 / 90000 = 0.033 s. Without a timestamp the picture
    // count is used, so the third picture at 30 per second gets 2 / 30 = 0.067 s.
    out.time = pts != AV_NOPTS_VALUE ? double(pts - (m.format->streams[m.stream]->start_time != AV_NOPTS_VALUE
                                                         ? m.format->streams[m.stream]->start_time
                                                         : 0)) *
                                           m.timeBase
                                     : double(m.decoded) * m.frameDuration;
    // A picture stamped before the stream's start time is shown at the start.
    if (out.time < 0) out.time = 0;
    ++m.decoded;
    av_frame_unref(m.frame);
    return true;
}

}  // namespace Engine
