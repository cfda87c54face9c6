// Decoding of WAV and OGG files, and clips found by name in a folder.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/core/Log.h"

using namespace Engine;

namespace {

// Builds small WAV files in memory and decodes them, together with fixture files from this folder,
// checking sample values, refusals and the log lines that explain them. A spec with valid defaults
// goes through the byte helpers into one complete file, so a test changes a field or two and gets
// just that defect. Where a log line matters, the capture is opened before the decoding call. The
// last test drives the name lookup as one sequence: its final count depends on every load before
// it, failed ones included.
const std::string AUDIO_DIR = std::string(ZORVO_TEST_DATA_DIR) + "/audio/Audio/";

// Low byte first, as RIFF stores its numbers: 8000 (0x1F40) becomes 40 1F.
void Le16(std::vector<uint8_t>& v, uint16_t x) {
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(x >> 8));
}
void Le32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(uint8_t(x >> (8 * i)));
}
// Copies exactly four characters and no terminator, so shorter names need padding, as in "fmt ".
void Tag(std::vector<uint8_t>& v, const char* t) {
    v.insert(v.end(), t, t + 4);
}

// The defaults make a valid file: mono, 16-bit, 8000 Hz, with eight zero bytes, which is four
// silent frames.
struct WavSpec {
    uint16_t format = 1;
    uint16_t channels = 1;
    uint32_t rate = 8000;
    uint16_t bits = 16;
    std::vector<uint8_t> data = std::vector<uint8_t>(8, 0);
    // The default is a marker that MakeWav replaces with data.size(); any other value is written
    // as it stands, even if it contradicts the data.
    uint32_t dataSizeField = 0xFFFFFFFEu;  // the real size unless set
    bool withFormat = true;
    bool withData = true;
    bool junkChunkFirst = false;
};

std::vector<uint8_t> MakeWav(const WavSpec& s) {
    std::vector<uint8_t> v;
    Tag(v, "RIFF");
    // Placeholder for the RIFF size, filled in once the length is known.
    Le32(v, 0);
    Tag(v, "WAVE");
    if (s.junkChunkFirst) {
        Tag(v, "LIST");
        // The size field says 3 while four bytes follow: the pad byte is not counted, so a reader
        // must skip it to find the next chunk.
        Le32(v, 3);  // odd size: padded to 4
        v.insert(v.end(), {'a', 'b', 'c', 0});
    }
    if (s.withFormat) {
        Tag(v, "fmt ");
        Le32(v, 16);
        Le16(v, s.format);
        Le16(v, s.channels);
        Le32(v, s.rate);
        // Bytes per second, then bytes per frame below: with the defaults 8000 * 1 * 16 / 8 =
        // 16000 and 2.
        Le32(v, s.rate * s.channels * s.bits / 8);
        Le16(v, uint16_t(s.channels * s.bits / 8));
        Le16(v, s.bits);
    }
    if (s.withData) {
        Tag(v, "data");
        Le32(v, s.dataSizeField == 0xFFFFFFFEu ? uint32_t(s.data.size()) : s.dataSizeField);
        v.insert(v.end(), s.data.begin(), s.data.end());
    }
    // The RIFF size leaves out its own tag and size field. The default spec gives 12 + 24 + 16 =
    // 52 bytes, so 44 is stored.
    uint32_t riff = uint32_t(v.size() - 8);
    std::memcpy(v.data() + 4, &riff, 4);
    return v;
}

}  // namespace

TEST(AudioClip, DecodesTheFixtureFormats) {
    struct Case {
        const char* file;
        int channels, rate;
        size_t frames;
        int16_t first[2];  // first frame's samples
    } cases[] = {
        {"tone8_mono.wav", 1, 8000, 24000, {16384, 0}},  // unsigned 8-bit 192 -> +64 * 256
        {"tone16_stereo.wav", 2, 22050, 2205, {16000, 8000}},
        {"short.wav", 1, 8000, 2000, {16000, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto clip = AudioClip::LoadFile(AUDIO_DIR + c.file, c.file);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->Name(), c.file);
        EXPECT_EQ(clip->Channels(), c.channels);
        EXPECT_EQ(clip->SampleRate(), c.rate);
        EXPECT_EQ(clip->FrameCount(), c.frames);
        EXPECT_NEAR(clip->Length(), double(c.frames) / c.rate, 1e-9);
        // Samples are interleaved, so the first frame sits at indices 0 up to channels - 1; a mono
        // case never reads its second expected value.
        for (int ch = 0; ch < c.channels; ++ch) EXPECT_EQ(clip->Samples()[size_t(ch)], c.first[ch]);
    }
    // The low half of the 8-bit square wave comes out negative: 64 -> -64 * 256.
    auto clip8 = AudioClip::LoadFile(AUDIO_DIR + "tone8_mono.wav", "t");
    ASSERT_TRUE(clip8);
    // Indices 39 and 40 lie on either side of the wave's first falling edge.
    EXPECT_EQ(clip8->Samples()[39], 16384);
    EXPECT_EQ(clip8->Samples()[40], -16384);
}

TEST(AudioClip, DecodesVorbis) {
    auto clip = AudioClip::LoadFile(AUDIO_DIR + "tone.ogg", "tone");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_EQ(clip->SampleRate(), 22050);
    EXPECT_NEAR(clip->Length(), 0.5, 0.01);
    int peak = 0;
    for (int16_t s : clip->Samples()) peak = std::max(peak, std::abs(int(s)));
    EXPECT_GT(peak, 8000);  // the square wave survives lossy coding roughly
}

TEST(AudioClip, BadFilesAreLoggedAndGiveNoClip) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    WavSpec floatFormat;
    floatFormat.format = 3;
    WavSpec threeChannels;
    threeChannels.channels = 3;
    WavSpec bits24;
    bits24.bits = 24;
    WavSpec noRate;
    noRate.rate = 0;
    WavSpec noFormat;
    noFormat.withFormat = false;
    WavSpec noData;
    noData.withData = false;
    WavSpec emptyData;
    // Still writes a data chunk, with size 0, which must be reported differently from a missing
    // chunk.
    emptyData.data.clear();
    // A valid file in which only the form type at bytes 8 to 11 is overwritten, so the RIFF
    // signature still matches.
    std::vector<uint8_t> notWave = MakeWav({});
    std::memcpy(notWave.data() + 8, "AVI ", 4);
    std::vector<Case> cases = {
        {"empty", {}, "too short"},
        {"unknown signature", {'I', 'D', '3', 4, 0, 0}, "neither WAVE nor Ogg"},
        {"RIFF but not WAVE", notWave, "not a WAVE file"},
        {"float samples", MakeWav(floatFormat), "not integer PCM"},
        {"three channels", MakeWav(threeChannels), "3 channels"},
        {"24-bit", MakeWav(bits24), "24-bit"},
        {"rate 0", MakeWav(noRate), "sample rate 0"},
        {"no fmt chunk", MakeWav(noFormat), "no format chunk"},
        {"no data chunk", MakeWav(noData), "no data chunk"},
        {"no samples", MakeWav(emptyData), "no samples"},
        {"Ogg junk", {'O', 'g', 'g', 'S', 1, 2, 3, 4, 5, 6, 7, 8, 9}, "Vorbis"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh capture for each case, so an earlier case's message cannot satisfy this one.
        LogCapture log;
        EXPECT_FALSE(AudioClip::Decode("bad_clip", c.bytes.data(), c.bytes.size()));
        EXPECT_TRUE(log.Contains("bad_clip")) << log.Text();
        EXPECT_TRUE(log.Contains(c.reason)) << log.Text();
    }
    for (const char* file : {"corrupt.ogg", "corrupt.wav"}) {
        LogCapture log;
        EXPECT_FALSE(AudioClip::LoadFile(AUDIO_DIR + file, file));
        EXPECT_TRUE(log.Contains(file)) << log.Text();
    }
    // A Vorbis comment header claiming gigabytes of text (found by the sound fuzzer, which saw the
    // decoder read it byte by byte for minutes) is refused at once.
    LogCapture log;
    EXPECT_FALSE(
        AudioClip::LoadFile(std::string(ZORVO_TEST_DATA_DIR) + "/fuzz/sound/vorbis_long_comment", "long"));
    EXPECT_TRUE(log.Contains("Vorbis")) << log.Text();
}

TEST(AudioClip, ToleratesOddChunksAndShortData) {
    WavSpec s;
    s.junkChunkFirst = true;                  // a padded chunk before "fmt "
    // Low byte first, 10 00 is 16 and F0 FF is -16; the fifth byte is half a sample and is
    // dropped.
    s.data = {0x10, 0x00, 0xF0, 0xFF, 0x01};  // two samples and a stray byte
    // Both temporaries hold equal bytes and live only until this statement ends, so the clip must
    // not keep the pointer.
    auto clip = AudioClip::Decode("odd", MakeWav(s).data(), MakeWav(s).size());
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->FrameCount(), 2u);
    EXPECT_EQ(clip->Samples()[0], 16);
    EXPECT_EQ(clip->Samples()[1], -16);

    // A data chunk claiming more than the file holds (streamed writers) keeps what is there.
    s.dataSizeField = 100000;
    // The spec still has its junk chunk and five data bytes, so two whole frames are expected
    // again.
    std::vector<uint8_t> bytes = MakeWav(s);
    LogCapture log;
    auto cut = AudioClip::Decode("cut", bytes.data(), bytes.size());
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->FrameCount(), 2u);
    EXPECT_TRUE(log.Contains("cut short"));
}

TEST(AudioClip, FromSamplesChecksItsShape) {
    EXPECT_TRUE(AudioClip::FromSamples("ok", 2, 44100, {1, 2, 3, 4}));
    // Three samples do not divide into stereo frames.
    EXPECT_FALSE(AudioClip::FromSamples("odd", 2, 44100, {1, 2, 3}));
    EXPECT_FALSE(AudioClip::FromSamples("rate", 1, 0, {1}));
    // Three samples would fill one frame of three channels, so it is the channel count that is
    // refused.
    EXPECT_FALSE(AudioClip::FromSamples("channels", 3, 8000, {1, 2, 3}));
}

TEST(AudioClipLibrary, FindsByNameCachesAndRemembersMisses) {
    AudioClipLibrary library(AUDIO_DIR);
    auto ogg = library.Load("both");
    ASSERT_TRUE(ogg);
    EXPECT_NEAR(ogg->Length(), 0.5, 0.01);  // both.ogg wins over both.wav
    EXPECT_EQ(library.Load("both"), ogg);   // decoded once, the same clip after

    LogCapture log;
    EXPECT_FALSE(library.Load("no_such_sound"));
    EXPECT_TRUE(log.Contains("no_such_sound"));
    // True for a remembered miss too: it tells that the name was looked up, not that a clip
    // exists.
    EXPECT_TRUE(library.Contains("no_such_sound"));
    // Emptied so that the check after the second lookup sees only what that lookup logs.
    log.Clear();
    EXPECT_FALSE(library.Load("no_such_sound"));
    EXPECT_EQ(log.Text(), "");  // looked up once

    EXPECT_FALSE(library.Load("corrupt"));  // corrupt.ogg: logged, and cached as none as well
    EXPECT_TRUE(log.Contains("corrupt"));
    EXPECT_TRUE(library.Contains("corrupt"));

    EXPECT_TRUE(library.Load("tone16_stereo"));  // only a .wav
    // Two clips and two misses: both, tone16_stereo, no_such_sound and corrupt.
    EXPECT_EQ(library.Size(), 4u);
    library.Clear();
    EXPECT_FALSE(library.Contains("both"));
    EXPECT_EQ(library.Size(), 0u);
}
