// Every clip the game names is in the built assets' "Audio/" folder, decodes through the engine's
// clip library, lasts a sensible time, is clearly audible and never reaches full scale; the music
// loops without a gap or a jump at its seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/core/Log.h"
#include "game/core/AudioConst.h"
#include "game/core/ClientConfig.h"

namespace {

using Game::Const::AudioConst;

// The cat's prefix stands for the numbered meows; the hold-to-reset button has a second clip.
constexpr int CAT_CLIPS = 3;

std::vector<std::string> AllClipNames() {
    std::vector<std::string> names;
    for (const char* name : AudioConst::ALL) {
        if (std::string(name) == AudioConst::CAT_) {
            for (int i = 1; i <= CAT_CLIPS; ++i)
                names.push_back(std::string(AudioConst::CAT_) + std::to_string(i));
        } else {
            names.push_back(name);
        }
    }
    names.push_back("sound_btn_reset_2");
    return names;
}

bool IsMusic(const std::string& name) {
    return name.rfind("music_", 0) == 0;
}

double Db(double linear) {
    return 20.0 * std::log10(std::max(linear, 1e-12));
}

double Rms(const std::vector<int16_t>& s, size_t from, size_t count) {
    double sum = 0.0;
    for (size_t i = from; i < from + count; ++i) sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(std::max<size_t>(count, 1))) / 32768.0;
}

class SoundClips : public ::testing::Test {
protected:
    void SetUp() override {
        Game::Core::ClientConfig::ROOT_PATH = std::string(ZORVO_BINARY_DIR) + "/app/assets/";
        library.SetRoot(Game::Core::ClientConfig::GetPath("Audio/"));
    }
    Engine::AudioClipLibrary library;
};

TEST_F(SoundClips, EveryNamedClipDecodesIsAudibleAndNeverClips) {
    auto names = AllClipNames();
    ASSERT_EQ(names.size(), 80u);
    Engine::LogCapture log;
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        auto clip = library.Load(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->Channels(), 1);
        EXPECT_TRUE(clip->SampleRate() == 22050 || clip->SampleRate() == 44100);
        if (IsMusic(name)) {
            EXPECT_GE(clip->Length(), 15.0);
            EXPECT_LE(clip->Length(), 30.0);
        } else {
            EXPECT_GE(clip->Length(), 0.05);
            EXPECT_LE(clip->Length(), 6.0);
        }
        const auto& s = clip->Samples();
        int peak = 0;
        for (int16_t v : s) peak = std::max(peak, std::abs(int(v)));
        double peakDb = Db(peak / 32768.0);
        double rmsDb = Db(Rms(s, 0, s.size()));
        // Peaks are normalised to -3 dBFS, lowered where a clip's loudest moment would stand out
        // against the others (pure tones, low thumps): never at full scale, never faint.
        EXPECT_LT(peakDb, -2.0);
        EXPECT_GT(peakDb, -12.0);
        EXPECT_GT(rmsDb, -40.0);
    }
    EXPECT_FALSE(log.Contains("not found"));
}

TEST_F(SoundClips, MusicLoopsWithoutAJumpAtTheSeam) {
    for (const char* name : {AudioConst::MAIN_VIEW, AudioConst::MAIN_SCENE}) {
        SCOPED_TRACE(name);
        auto clip = library.Load(name);
        ASSERT_NE(clip, nullptr);
        const auto& s = clip->Samples();
        size_t window = size_t(clip->SampleRate() / 20);
        ASSERT_GT(s.size(), 4 * window);
        // The music neither fades out nor stops before the seam: chords ring on into the next pass.
        EXPECT_GT(Db(Rms(s, s.size() - window, window)), -45.0);
        EXPECT_GT(Db(Rms(s, 0, window)), -45.0);
        // The step across the seam is no bigger than the steps within the music.
        int maxStep = 0;
        for (size_t i = 1; i < s.size(); ++i) maxStep = std::max(maxStep, std::abs(s[i] - s[i - 1]));
        EXPECT_LE(std::abs(s.front() - s.back()), maxStep);
    }
}

// The catalogue's sound lists name clips too (drag, press and tap sounds): each one must exist.
TEST_F(SoundClips, EverySoundTheCatalogueNamesExists) {
    std::filesystem::path dir =
        std::filesystem::path(ZORVO_TEST_DATA_DIR) / ".." / ".." / "content" / "catalogue";
    std::set<std::string> names;
    if (std::filesystem::is_directory(dir)) {
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            if (entry.path().extension() != ".json") continue;
            std::ifstream in(entry.path());
            auto json = nlohmann::json::parse(in, nullptr, false);
            ASSERT_FALSE(json.is_discarded()) << entry.path();
            if (!json.contains("items") || !json["items"].is_array()) continue;
            for (const auto& item : json["items"])
                for (const char* field : {"dragSound", "clickSound", "quicklyClickSound"})
                    if (item.is_object() && item.contains(field) && item[field].is_array())
                        for (const auto& name : item[field])
                            if (name.is_string()) names.insert(name.get<std::string>());
        }
    }
    for (const auto& name : names) EXPECT_NE(library.Load(name), nullptr) << name;
}

}  // namespace
