// zorvo-splash TEMPLATE.svgt OUT_DIR WORK_DIR
//
// Renders the splash video: the SVG template's {{keys}} are filled for every picture of a short
// animation (the sun rising over the houses), each picture is rasterised by rsvg-convert into
// WORK_DIR, and the pictures are encoded (MPEG-4 part 2 in an MP4 file, with a short AAC sound track
// of chimes made here) at three sizes:
// OUT_DIR/ZorvoH.mp4 1280x720, ZorvoM.mp4 960x540 and ZorvoL.mp4 640x360. The output is bit-exact
// for the same template, so rebuilding changes nothing.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tools/art/ArtCommon.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace {

// Counts as a tick rate as well: one video time-base tick is one picture, and 44100 / 30 gives
// exactly 1470 sound samples per picture.
constexpr int FPS = 30;
constexpr double DURATION = 2.0;  // seconds
// The size rsvg-convert draws at and the size every scaler expects as input. The mismatch message
// in Render spells these numbers out separately.
constexpr int SOURCE_W = 1280, SOURCE_H = 720;

using ArtTool::Failure;

// Lets ValuesAt pass (t - start) / length unchecked: before the start it gives 0, after the end it
// stays at 1.
double Clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}
// Fast at first, then settling: 0.5 gives 1 - 0.5^3 = 0.875. The ends map exactly to 0 and 1.
double EaseOutCubic(double v) {
    v = 1 - Clamp01(v);
    return 1 - v * v * v;
}
// Overshoots before it settles: 0 gives 0, 0.5 gives about 1.088, the peak is about 1.10 near
// 0.58, and 1 gives 1. Values fed from it can therefore pass their final position for a moment.
double EaseOutBack(double v) {
    v = Clamp01(v);
    const double c1 = 1.70158, c3 = c1 + 1;
    return 1 + c3 * std::pow(v - 1, 3) + c1 * std::pow(v - 1, 2);
}

// Three fixed decimals keep the SVG text identical from run to run.
std::string Num(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", v);
    return text;
}

/// The template's values at time t: sky fades in, the hills slide up, the houses pop up one after
/// the other, the sun rises between them and smiles, and the stars twinkle.
std::map<std::string, std::string> ValuesAt(double t) {
    // These names must cover every key in the template, because Fill throws on one it can't find.
    // An entry the template doesn't use is simply ignored.
    std::map<std::string, std::string> v;
    v["sky"] = Num(EaseOutCubic(t / 0.25));
    // Runs from 260 down to 0 at 0.45 s, dipping to about -26 on the way because of the overshoot.
    v["hillY"] = Num(260 * (1 - EaseOutBack(t / 0.45)));
    // Starts are 0.30, 0.42 and 0.54 s, each lasting 0.35 s. The pops in SoundTrack follow these
    // times by 0.02 s, so change both together.
    for (int k = 0; k < 3; ++k)
        v["house" + std::to_string(k + 1)] = Num(EaseOutBack((t - 0.3 - 0.12 * k) / 0.35));
    // Covers 0.55 to 1.30 s, taking sunY from 760 to 200.
    const double rise = EaseOutCubic((t - 0.55) / 0.75);
    v["sunY"] = Num(760 - 560 * rise);
    v["rays"] = Num(45 * t);
    v["rayScale"] = Num(EaseOutBack((t - 0.8) / 0.35));
    // Begins at 1.1 s, the same moment as the first chime note in SoundTrack.
    const double smile = Clamp01((t - 1.1) / 0.3);
    v["smileY"] = Num(30);
    v["smileDip"] = Num(32 + 26 * smile);
    const double sparkle = Clamp01((t - 1.25) / 0.2);
    v["sparkle"] = Num(sparkle);
    // Swings between 0.7 and 1.0 of sparkle. The second value uses cosine, so the two are a
    // quarter of a cycle apart.
    v["twinkle"] = Num(sparkle * (0.85 + 0.15 * std::sin(t * 12)));
    v["twinkle2"] = Num(sparkle * (0.85 + 0.15 * std::cos(t * 12)));
    return v;
}

constexpr int SAMPLE_RATE = 44100;
constexpr double PI = 3.14159265358979323846;

/// The sound track, in step with the pictures: a soft pop as each house comes up, then a rising
/// four-note chime when the sun smiles. Mono, -1..1.
std::vector<float> SoundTrack() {
    std::vector<float> out(size_t(DURATION * SAMPLE_RATE), 0.0f);
    // Adds into the buffer rather than overwriting it, so notes may overlap.
    auto note = [&](double start, double hz, double decay, double gain) {
        for (size_t i = size_t(start * SAMPLE_RATE); i < out.size(); ++i) {
            const double t = double(i) / SAMPLE_RATE - start;
            const double attack = std::min(1.0, t / 0.008);  // no click at the start
            const double env = attack * std::exp(-t / decay);
            // The time test is needed because the attack ramp makes env 0 at the start, which
            // would end the note at once. A pop (decay 0.06) drops out after about 0.55 s; a chime
            // note lasts to the end of the track.
            if (env < 1e-4 && t > 0.01) break;
            out[i] += float(gain * env * (std::sin(2 * PI * hz * t) + 0.3 * std::sin(4 * PI * hz * t)));
        }
    };
    const double pops[] = {523.25, 659.25, 783.99};  // C5 E5 G5
    for (int k = 0; k < 3; ++k) note(0.32 + 0.12 * k, pops[k], 0.06, 0.22);
    const double chime[] = {1046.5, 1318.5, 1568.0, 2093.0};  // C6 E6 G6 C7
    for (int k = 0; k < 4; ++k) note(1.1 + 0.08 * k, chime[k], 0.35, 0.12);
    // Fade the last tenth of a second so the track ends in silence with the last picture.
    for (size_t i = 0; i < out.size(); ++i) {
        const double left = DURATION - double(i) / SAMPLE_RATE;
        if (left < 0.1) out[i] *= float(left / 0.1);
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
    }
    return out;
}

// Takes the text by value, so the loaded template stays intact for the next picture. Keys must
// match exactly, spaces included.
std::string Fill(std::string text, const std::map<std::string, std::string>& values,
                 const std::string& file) {
    size_t at = 0;
    while ((at = text.find("{{", at)) != std::string::npos) {
        size_t end = text.find("}}", at);
        if (end == std::string::npos) throw Failure(file, "a {{ without its }}");
        std::string key = text.substr(at + 2, end - at - 2);
        auto it = values.find(key);
        if (it == values.end()) throw Failure(file, "unknown key {{" + key + "}}");
        text.replace(at, end + 2 - at, it->second);
        // Continues after the inserted value, so braces inside a value would not be expanded
        // again.
        at += it->second.size();
    }
    return text;
}

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

/// One output file: encoder, muxer and the scaler from the rendered RGBA pictures.
class Encoder {
public:
    // Keeps a reference to sound, which must outlive the encoder. Afterwards call Add with indexes
    // rising from 0, then Finish once.
    Encoder(std::string path, int width, int height, const std::vector<float>& sound)
        : path_(std::move(path)), sound_(sound) {
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
        if (!codec) throw Failure(path_, "this libavcodec has no MPEG-4 encoder");
        int rc = avformat_alloc_output_context2(&format_, nullptr, "mp4", path_.c_str());
        if (rc < 0 || !format_) throw Failure(path_, "no MP4 muxer: " + AvError(rc));
        format_->flags |= AVFMT_FLAG_BITEXACT;
        stream_ = avformat_new_stream(format_, nullptr);
        context_ = avcodec_alloc_context3(codec);
        if (!stream_ || !context_) throw Failure(path_, "out of memory");
        context_->width = width;
        context_->height = height;
        context_->pix_fmt = AV_PIX_FMT_YUV420P;
        context_->time_base = AVRational{1, FPS};
        context_->framerate = AVRational{FPS, 1};
        context_->gop_size = FPS / 2;
        // Without B-frames, packets leave the encoder in display order.
        context_->max_b_frames = 0;
        // A single thread keeps the output independent of the machine's core count.
        context_->thread_count = 1;
        // QSCALE selects constant quality through global_quality, which is given in lambda units,
        // hence the FF_QP2LAMBDA factor.
        context_->flags |= AV_CODEC_FLAG_QSCALE | AV_CODEC_FLAG_BITEXACT;
        context_->global_quality = FF_QP2LAMBDA * 3;
        // MP4 keeps the codec setup in the file header, so this must be set before the encoder is
        // opened.
        if (format_->oformat->flags & AVFMT_GLOBALHEADER) context_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if ((rc = avcodec_open2(context_, codec, nullptr)) < 0)
            throw Failure(path_, "encoder: " + AvError(rc));
        // Done after opening, when the encoder has filled in its setup data for the header.
        avcodec_parameters_from_context(stream_->codecpar, context_);
        stream_->time_base = context_->time_base;
        stream_->avg_frame_rate = context_->framerate;
        // Both streams have to exist before avformat_write_header.
        OpenSound();
        if ((rc = avio_open(&format_->pb, path_.c_str(), AVIO_FLAG_WRITE)) < 0)
            throw Failure(path_, "cannot write: " + AvError(rc));
        AVDictionary* options = nullptr;
        av_dict_set(&options, "fflags", "+bitexact", 0);
        // The muxer may replace the streams' time bases here, which is why Send rescales every
        // packet.
        rc = avformat_write_header(format_, &options);
        av_dict_free(&options);
        if (rc < 0) throw Failure(path_, "header: " + AvError(rc));
        frame_ = av_frame_alloc();
        packet_ = av_packet_alloc();
        frame_->format = context_->pix_fmt;
        frame_->width = width;
        frame_->height = height;
        if (av_frame_get_buffer(frame_, 0) < 0) throw Failure(path_, "out of memory");
        soundFrame_ = av_frame_alloc();
        if (!soundFrame_) throw Failure(path_, "out of memory");
        scaler_ = sws_getContext(SOURCE_W, SOURCE_H, AV_PIX_FMT_RGBA, width, height, AV_PIX_FMT_YUV420P,
                                 SWS_BICUBIC | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr, nullptr, nullptr);
        if (!scaler_) throw Failure(path_, "no scaler");
    }
    ~Encoder() {
        sws_freeContext(scaler_);
        av_frame_free(&frame_);
        av_frame_free(&soundFrame_);
        avcodec_free_context(&soundContext_);
        av_packet_free(&packet_);
        avcodec_free_context(&context_);
        // The file handle hangs off format_, so it is closed before the context is freed.
        if (format_ && format_->pb) avio_closep(&format_->pb);
        avformat_free_context(format_);
    }

    void Add(const unsigned char* rgba, int64_t index) {
        // The encoder may still hold the previous picture's buffer; this gives the frame its own
        // copy in that case.
        if (av_frame_make_writable(frame_) < 0) throw Failure(path_, "frame not writable");
        const uint8_t* src[4] = {rgba, nullptr, nullptr, nullptr};
        int srcStride[4] = {SOURCE_W * 4, 0, 0, 0};
        sws_scale(scaler_, src, srcStride, 0, SOURCE_H, frame_->data, frame_->linesize);
        frame_->pts = index;
        Send(context_, stream_, frame_);
        // Sends the sound due by the end of this picture, which keeps both streams level in the
        // file. With 1024-sample frames, picture 0 allows 1470 samples and sends one frame;
        // picture 1 allows 2940 and sends the second.
        SendSoundUntil(size_t((index + 1) * SAMPLE_RATE / FPS), false);
    }
    // Drains video, sends the remaining sound, drains sound, then writes the trailer, which must
    // come after the last packet. Of 88200 samples, 86 full frames cover 88064; the last frame
    // holds 136 samples and 888 of silence.
    void Finish() {
        Send(context_, stream_, nullptr);
        SendSoundUntil(sound_.size(), true);
        Send(soundContext_, soundStream_, nullptr);
        int rc = av_write_trailer(format_);
        if (rc < 0) throw Failure(path_, "trailer: " + AvError(rc));
    }

private:
    void OpenSound() {
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!codec) throw Failure(path_, "this libavcodec has no AAC encoder");
        soundStream_ = avformat_new_stream(format_, nullptr);
        soundContext_ = avcodec_alloc_context3(codec);
        if (!soundStream_ || !soundContext_) throw Failure(path_, "out of memory");
        soundContext_->sample_fmt = AV_SAMPLE_FMT_FLTP;
        soundContext_->sample_rate = SAMPLE_RATE;
        av_channel_layout_default(&soundContext_->ch_layout, 1);
        soundContext_->bit_rate = 96000;
        // Sound timestamps count samples, so soundPos_ serves directly as pts.
        soundContext_->time_base = AVRational{1, SAMPLE_RATE};
        soundContext_->flags |= AV_CODEC_FLAG_BITEXACT;
        if (format_->oformat->flags & AVFMT_GLOBALHEADER) soundContext_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        int rc = avcodec_open2(soundContext_, codec, nullptr);
        if (rc < 0) throw Failure(path_, "sound encoder: " + AvError(rc));
        avcodec_parameters_from_context(soundStream_->codecpar, soundContext_);
        soundStream_->time_base = soundContext_->time_base;
    }

    /// Encodes the track's samples up to end in whole encoder frames (the last one padded with
    /// silence when last is set).
    void SendSoundUntil(size_t end, bool last) {
        // A frame_size of 0 means the encoder accepts any length, so 1024 is used.
        const size_t frameSize = size_t(soundContext_->frame_size > 0 ? soundContext_->frame_size : 1024);
        end = std::min(end, sound_.size());
        while (soundPos_ < end && (soundPos_ + frameSize <= end || last)) {
            // Unref clears the fields along with the buffer, so format, rate, layout and length
            // are set again for every frame.
            av_frame_unref(soundFrame_);
            soundFrame_->format = AV_SAMPLE_FMT_FLTP;
            soundFrame_->sample_rate = SAMPLE_RATE;
            av_channel_layout_default(&soundFrame_->ch_layout, 1);
            soundFrame_->nb_samples = int(frameSize);
            if (av_frame_get_buffer(soundFrame_, 0) < 0) throw Failure(path_, "out of memory");
            float* dst = reinterpret_cast<float*>(soundFrame_->data[0]);
            for (size_t i = 0; i < frameSize; ++i)
                dst[i] = soundPos_ + i < sound_.size() ? sound_[soundPos_ + i] : 0.0f;
            soundFrame_->pts = int64_t(soundPos_);
            soundPos_ += frameSize;
            Send(soundContext_, soundStream_, soundFrame_);
        }
    }

    // A null frame starts the drain. One frame may yield no packet or several, so the loop reads
    // until the encoder has nothing left.
    void Send(AVCodecContext* context, AVStream* stream, AVFrame* frame) {
        int rc = avcodec_send_frame(context, frame);
        if (rc < 0) throw Failure(path_, "encoding: " + AvError(rc));
        while ((rc = avcodec_receive_packet(context, packet_)) == 0) {
            av_packet_rescale_ts(packet_, context->time_base, stream->time_base);
            packet_->stream_index = stream->index;
            // Takes over the packet's data and leaves packet_ blank for the next round.
            rc = av_interleaved_write_frame(format_, packet_);
            if (rc < 0) throw Failure(path_, "writing: " + AvError(rc));
        }
        // EAGAIN means more input is wanted, EOF that draining is complete; both are normal ends.
        if (rc != AVERROR(EAGAIN) && rc != AVERROR_EOF) throw Failure(path_, "encoding: " + AvError(rc));
    }

    std::string path_;
    const std::vector<float>& sound_;
    // Next sample to encode; after the padded last frame it lies past the end of sound_.
    size_t soundPos_ = 0;
    // Both streams belong to format_ and are freed with it, whereas the codec contexts are freed
    // separately.
    AVStream* soundStream_ = nullptr;
    AVCodecContext* soundContext_ = nullptr;
    AVFrame* soundFrame_ = nullptr;
    AVFormatContext* format_ = nullptr;
    AVStream* stream_ = nullptr;
    AVCodecContext* context_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    SwsContext* scaler_ = nullptr;
};

int Render(const std::string& templatePath, const std::string& outDir, const std::string& workDir) {
    std::string text;
    if (!ArtTool::ReadFile(templatePath, text)) throw Failure(templatePath, "cannot read");
    ArtTool::MakeFolders(outDir);
    ArtTool::MakeFolders(workDir);
    av_log_set_level(AV_LOG_ERROR);
    // Written under temporary names and renamed at the end, so a failed run leaves no half file.
    struct Size {
        const char* name;
        int w, h;
    };
    const Size sizes[] = {{"ZorvoH.mp4", 1280, 720}, {"ZorvoM.mp4", 960, 540}, {"ZorvoL.mp4", 640, 360}};
    // Declared before encoders so that it is destroyed after them, since they refer to it.
    const std::vector<float> sound = SoundTrack();
    std::vector<std::unique_ptr<Encoder>> encoders;
    for (const Size& s : sizes)
        encoders.push_back(std::make_unique<Encoder>(outDir + "/" + s.name + ".part.mp4", s.w, s.h, sound));
    const int pictures = int(std::lround(DURATION * FPS));
    for (int i = 0; i < pictures; ++i) {
        const std::string stem = workDir + "/splash_" + std::to_string(i);
        ArtTool::WriteFile(stem + ".svg", Fill(text, ValuesAt(double(i) / FPS), templatePath));
        std::string output;
        std::string cmd = "rsvg-convert -w " + std::to_string(SOURCE_W) + " -h " + std::to_string(SOURCE_H) +
                          " -o " + ArtTool::Quote(stem + ".png") + " " + ArtTool::Quote(stem + ".svg");
        if (ArtTool::Run(cmd, output) != 0) throw Failure(templatePath, "rsvg-convert failed: " + output);
        int w = 0, h = 0, n = 0;
        // The 4 forces RGBA whatever the PNG holds, matching the stride used in Add.
        std::unique_ptr<unsigned char, void (*)(void*)> rgba(
            stbi_load((stem + ".png").c_str(), &w, &h, &n, 4), stbi_image_free);
        if (!rgba || w != SOURCE_W || h != SOURCE_H) throw Failure(stem + ".png", "not a 1280x720 picture");
        for (auto& e : encoders) e->Add(rgba.get(), i);
    }
    for (auto& e : encoders) e->Finish();
    // Destroys the encoders, closing their files before the renames. No rename happens until all
    // three sizes are finished.
    encoders.clear();
    for (const Size& s : sizes) {
        std::string from = outDir + "/" + s.name + ".part.mp4", to = outDir + "/" + s.name;
        if (std::rename(from.c_str(), to.c_str()) != 0) throw Failure(to, "cannot rename the finished file");
    }
    std::printf("[splash] %d pictures at %d fps -> %s/ZorvoH.mp4, ZorvoM.mp4, ZorvoL.mp4\n", pictures, FPS,
                outDir.c_str());
    return 0;
}

}  // namespace

// Returns 2 for wrong usage and 1 for a failed render.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: zorvo-splash TEMPLATE.svgt OUT_DIR WORK_DIR\n");
        return 2;
    }
    try {
        return Render(argv[1], argv[2], argv[3]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zorvo-splash: %s\n", e.what());
        return 1;
    }
}
