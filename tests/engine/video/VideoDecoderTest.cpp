// The decoder on the game's own splash video (made in the build by zorvo-splash): every picture in
// order at its time, and the sound track with its chimes where the pictures put them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/video/VideoDecoder.h"

namespace {
const std::string SPLASH = std::string(ZORVO_BINARY_DIR) + "/app/assets/ZorvoM.mp4";

float Peak(const std::vector<int16_t>& s, int rate, double from, double to) {
    int peak = 0;
    for (size_t i = size_t(from * rate); i < std::min(s.size(), size_t(to * rate)); ++i)
        peak = std::max(peak, std::abs(int(s[i])));
    return float(peak) / 32767.0f;
}
}  // namespace

TEST(VideoDecoder, ReadsEveryPictureOfTheSplashInOrder) {
    std::string error;
    auto d = Engine::VideoDecoder::Open(SPLASH, error);
    ASSERT_TRUE(d) << error;
    EXPECT_EQ(960, d->Width());
    EXPECT_EQ(540, d->Height());
    EXPECT_NEAR(1.0 / 30.0, d->FrameDuration(), 1e-6);
    EXPECT_TRUE(d->HasAudio());
    Engine::VideoFrame f;
    int count = 0;
    double last = -1;
    while (d->Next(f, error)) {
        EXPECT_NEAR(count / 30.0, f.time, 1e-3);
        EXPECT_GT(f.time, last);
        EXPECT_EQ(size_t(960 * 540 * 3), f.rgb.size());
        last = f.time;
        ++count;
    }
    EXPECT_EQ("", error);
    EXPECT_EQ(60, count);  // 2 s at 30 pictures a second, the limit being 2.5 s
}

TEST(VideoDecoder, ReadsTheSoundTrackWithItsChimesInPlace) {
    std::vector<int16_t> samples;
    int channels = 0, rate = 0;
    std::string error;
    ASSERT_TRUE(Engine::VideoDecoder::DecodeSound(SPLASH, samples, channels, rate, error)) << error;
    EXPECT_EQ(1, channels);
    EXPECT_EQ(44100, rate);
    EXPECT_NEAR(2.0, double(samples.size()) / rate, 0.1);
    EXPECT_LT(Peak(samples, rate, 0.05, 0.28), 0.02f);  // quiet until the first house comes up
    EXPECT_GT(Peak(samples, rate, 0.32, 0.45), 0.1f);   // its pop
    EXPECT_GT(Peak(samples, rate, 1.1, 1.5), 0.05f);    // the sun's chime
}

TEST(VideoDecoder, AFileThatIsNoVideoIsRefusedWithAReason) {
    std::string error;
    EXPECT_FALSE(Engine::VideoDecoder::Open(std::string(ZORVO_TEST_DATA_DIR) + "/no-such-file.mp4", error));
    EXPECT_FALSE(error.empty());
    std::vector<int16_t> samples;
    int channels = 0, rate = 0;
    EXPECT_FALSE(Engine::VideoDecoder::DecodeSound(std::string(ZORVO_TEST_DATA_DIR) + "/no-such-file.mp4",
                                                   samples, channels, rate, error));
}
