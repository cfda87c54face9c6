/*
 * Turns WAV or Ogg Vorbis bytes into interleaved 16-bit samples and wraps them in a shared clip.
 * LoadFile reads a whole file and hands it to Decode, which picks a decoder by the first four
 * bytes. Both decoders fill a Pcm, and FromSamples makes the clip from it. A decoder failure is
 * logged once with the clip's name and comes back as nullptr. A clip shares state with the audio
 * system only through its device buffer, which the destructor gives back.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"

namespace Engine {
namespace {

// One limit for both decoders and FromSamples, so a rate a decoder accepts is not refused later.
// It also keeps the unsigned rates read from files within int.
constexpr int MAX_SAMPLE_RATE = 384000;
// The Vorbis decoder's working memory (its setup tables and scratch), enough for any ordinary stream.
constexpr size_t VORBIS_ARENA = 8u << 20;
// Longest Vorbis clip decoded; the rest of a longer (or damaged, endless) stream is dropped.
constexpr size_t MAX_OGG_SECONDS = 600;

uint16_t ReadLe16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}
// Each byte is widened before its shift: a top byte of 0x80 or more shifted by 24 as a plain int
// would not fit. Going byte by byte also works at odd addresses and on any host byte order.
uint32_t ReadLe32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Returns false in every case, so a decoder can log and leave in one statement.
bool Fail(const std::string& name, const std::string& reason) {
    Log::Error("audio clip \"" + name + "\" cannot be decoded: " + reason);
    return false;
}

struct Pcm {
    int channels = 0;
    int sampleRate = 0;
    std::vector<int16_t> samples;
};

// RIFF/WAVE with integer PCM. Chunks may come in any order and are padded to even sizes; a data
// chunk that claims more bytes than the file holds (streamed writers) keeps the whole frames present.
bool DecodeWav(const std::string& name, const uint8_t* data, size_t size, Pcm& out) {
    // The "RIFF" tag was already matched by Decode; here the form type at byte 8 is checked, which
    // needs 12 bytes.
    if (size < 12 || std::memcmp(data + 8, "WAVE", 4) != 0) return Fail(name, "not a WAVE file");
    const uint8_t* fmt = nullptr;
    size_t fmtSize = 0;
    const uint8_t* pcm = nullptr;
    size_t pcmSize = 0;
    bool truncated = false;
    size_t pos = 12;
    while (pos + 8 <= size) {
        const uint8_t* chunk = data + pos;
        size_t length = ReadLe32(chunk + 4);
        size_t body = pos + 8;
        size_t available = size - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            fmt = data + body;
            fmtSize = std::min(length, available);
        } else if (std::memcmp(chunk, "data", 4) == 0 && !pcm) {
            pcm = data + body;
            pcmSize = std::min(length, available);
            truncated = length > available;
        }
        // Leaving before the addition keeps pos within the file: a chunk that reaches or passes
        // the end is the last one, whatever length it claims.
        if (length >= available) break;
        pos = body + length + (length & 1);
    }
    // The fields read below end with the bit depth at bytes 14 and 15, hence at least 16 bytes.
    if (!fmt || fmtSize < 16) return Fail(name, "no format chunk");
    if (!pcm) return Fail(name, "no data chunk");
    unsigned format = ReadLe16(fmt);
    int channels = ReadLe16(fmt + 2);
    uint32_t rate = ReadLe32(fmt + 4);
    int bits = ReadLe16(fmt + 14);
    if (format == 0xFFFE && fmtSize >= 26) format = ReadLe16(fmt + 24);  // extensible: sub-format
    if (format != 1) return Fail(name, "sample format " + std::to_string(format) + " is not integer PCM");
    if (channels != 1 && channels != 2) return Fail(name, std::to_string(channels) + " channels");
    if (bits != 8 && bits != 16) return Fail(name, std::to_string(bits) + "-bit samples");
    if (rate == 0 || rate > uint32_t(MAX_SAMPLE_RATE))
        return Fail(name, "sample rate " + std::to_string(rate));
    size_t bytesPerSample = size_t(bits / 8);
    // The division drops an incomplete last frame: 10 bytes of 16-bit stereo, at 4 bytes a frame,
    // give 2 frames and leave 2 bytes unused.
    size_t frames = pcmSize / (bytesPerSample * size_t(channels));
    if (frames == 0) return Fail(name, "no samples");
    if (truncated) Log::Warning("audio clip \"" + name + "\": data chunk cut short, playing what is there");
    out.channels = channels;
    out.sampleRate = int(rate);
    out.samples.resize(frames * size_t(channels));
    for (size_t i = 0; i < out.samples.size(); ++i) {
        if (bits == 8)
            out.samples[i] = int16_t((int(pcm[i]) - 128) * 256);  // unsigned 8-bit centred on 128
        else
            out.samples[i] = int16_t(ReadLe16(pcm + 2 * i));
    }
    return true;
}

// The decoder reads the comment header's lengths byte by byte and reserves memory for them without
// checking them: the header (the packet starting the second page) is walked here first, and every
// length must fit in the bytes the packet has.
bool CommentHeaderFits(const uint8_t* data, size_t size) {
    // Checks the page header at offset at, which must not exceed size or the subtraction wraps. It
    // yields the number of segments and where the body starts, after 27 fixed bytes and one length
    // byte per segment.
    auto page = [&](size_t at, size_t& segments, size_t& body) {
        if (size - at < 27 || std::memcmp(data + at, "OggS", 4) != 0) return false;
        segments = data[at + 26];
        if (size - at - 27 < segments) return false;
        body = at + 27 + segments;
        return true;
    };
    size_t segments = 0, body = 0;
    if (!page(0, segments, body)) return false;
    size_t next = body;
    // The first page's body is skipped by summing its segment lengths.
    for (size_t i = 0; i < segments; ++i) next += data[27 + i];
    std::vector<uint8_t> packet;
    bool done = false;
    while (!done && next < size) {
        size_t at = next;
        if (!page(at, segments, body)) break;
        size_t pos = body;
        for (size_t i = 0; i < segments && !done; ++i) {
            size_t length = data[at + 27 + i];
            size_t have = std::min(length, size > pos ? size - pos : 0);
            packet.insert(packet.end(), data + pos, data + pos + have);
            pos += length;
            // A segment shorter than 255 bytes ends the packet, so 600 bytes are stored as 255,
            // 255, 90 and 510 bytes as 255, 255, 0. Without such a segment the packet goes on in
            // the next page.
            done = length < 255;
        }
        next = pos;
    }
    size_t p = 7;  // type and "vorbis"
    auto read32 = [&](uint64_t& v) {
        if (packet.size() < p + 4) return false;
        v = ReadLe32(packet.data() + p);
        p += 4;
        return true;
    };
    uint64_t length = 0, count = 0;
    // After a successful read32, p is at most packet.size(), so the subtraction cannot wrap; the
    // order of the two tests matters.
    if (!read32(length) || length > packet.size() - p) return false;
    p += size_t(length);
    // Every comment takes at least its 4 length bytes, so 40 remaining bytes can hold no more than
    // 10 comments. This bounds the loop before it starts.
    if (!read32(count) || count > (packet.size() - p) / 4) return false;
    for (uint64_t i = 0; i < count; ++i) {
        if (!read32(length) || length > packet.size() - p) return false;
        p += size_t(length);
    }
    return true;
}

bool DecodeOgg(const std::string& name, const uint8_t* data, size_t size, Pcm& out) {
    // The decoder takes the size as an int.
    if (size > size_t(INT32_MAX)) return Fail(name, "file too large");
    if (!CommentHeaderFits(data, size)) return Fail(name, "damaged Vorbis stream (comment header)");
    // The decoder takes the lengths in the stream's headers on trust (a comment of 2 GB is read byte
    // by byte): it works in a fixed arena, so a damaged header runs out of room instead.
    std::unique_ptr<char[]> arena(new char[VORBIS_ARENA]);  // left uninitialised: the decoder writes it first
    // The decoder's state lives in this arena, so the arena must outlast every use of v, including
    // the close.
    stb_vorbis_alloc alloc{arena.get(), int(VORBIS_ARENA)};
    int error = 0;
    stb_vorbis* v = stb_vorbis_open_memory(data, int(size), &error, &alloc);
    if (!v) return Fail(name, "damaged Vorbis stream (" + std::to_string(error) + ")");
    stb_vorbis_info info = stb_vorbis_get_info(v);
    if ((info.channels != 1 && info.channels != 2) || info.sample_rate == 0 ||
        info.sample_rate > unsigned(MAX_SAMPLE_RATE)) {
        stb_vorbis_close(v);
        return Fail(
            name, std::to_string(info.channels) + " channels at " + std::to_string(info.sample_rate) + " Hz");
    }
    int channels = info.channels;
    size_t maxFrames = size_t(info.sample_rate) * MAX_OGG_SECONDS;
    std::vector<short> chunk(size_t(4096) * size_t(channels));
    for (;;) {
        // The last argument counts shorts over all channels, while the result counts frames per
        // channel; hence the multiplication by channels when appending.
        int frames = stb_vorbis_get_samples_short_interleaved(v, channels, chunk.data(), int(chunk.size()));
        if (frames <= 0) break;
        out.samples.insert(out.samples.end(), chunk.begin(), chunk.begin() + long(frames) * channels);
        // Tested after the block is appended, so a clip can exceed the limit by up to 4095 frames.
        // At 48000 Hz the limit is 28,800,000 frames.
        if (out.samples.size() / size_t(channels) >= maxFrames) {
            Log::Warning("audio clip \"" + name + "\": longer than " + std::to_string(MAX_OGG_SECONDS) +
                         " s, cut there");
            break;
        }
    }
    stb_vorbis_close(v);
    if (out.samples.empty()) return Fail(name, "no samples");
    out.channels = channels;
    out.sampleRate = int(info.sample_rate);
    return true;
}

}  // namespace

AudioClip::AudioClip(std::string name, int channels, int sampleRate, std::vector<int16_t> samples)
    : name_(std::move(name)), channels_(channels), sampleRate_(sampleRate), samples_(std::move(samples)) {}

AudioClip::~AudioClip() {
    // A clip that was never played has buffer 0 and leaves the audio system alone. The generation
    // goes along because a buffer id means something only within the generation that made it.
    if (buffer_) AudioSystem::Get().ReleaseBuffer(buffer_, bufferGeneration_);
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, int channels, int sampleRate,
                                                  std::vector<int16_t> samples) {
    // The channel test comes first and so keeps the modulo from dividing by zero. An empty sample
    // list passes and gives a clip of length 0.
    if ((channels != 1 && channels != 2) || sampleRate <= 0 || sampleRate > MAX_SAMPLE_RATE ||
        samples.size() % size_t(channels) != 0)
        return nullptr;
    // The constructor is private, which rules out std::make_shared.
    return std::shared_ptr<AudioClip>(
        new AudioClip(std::move(name), channels, sampleRate, std::move(samples)));
}

std::shared_ptr<AudioClip> AudioClip::Decode(std::string name, const uint8_t* data, size_t size) {
    Pcm pcm;
    bool ok;
    // Four bytes are needed for the tag comparisons below. An empty file read by LoadFile ends
    // here too.
    if (!data || size < 4)
        ok = Fail(name, "file too short");
    else if (std::memcmp(data, "RIFF", 4) == 0)
        ok = DecodeWav(name, data, size, pcm);
    else if (std::memcmp(data, "OggS", 4) == 0)
        ok = DecodeOgg(name, data, size, pcm);
    else
        ok = Fail(name, "neither WAVE nor Ogg data");
    if (!ok) return nullptr;
    return FromSamples(std::move(name), pcm.channels, pcm.sampleRate, std::move(pcm.samples));
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::string& path, std::string name) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reaching the end of the file does not set bad(); only a failed read does.
    if (in.bad()) {
        Log::Error("audio clip \"" + name + "\": cannot read " + path);
        return nullptr;
    }
    return Decode(std::move(name), bytes.data(), bytes.size());
}

}  // namespace Engine
