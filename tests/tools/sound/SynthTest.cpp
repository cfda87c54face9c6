// The synthesiser behind the game's clips: same recipe, same samples; loops wrap their tails round;
// notes sound at their pitch; finished clips meet the peak and loudness; faulty recipes name the
// clip and the field.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/sound/Synth.h"

namespace {

using nlohmann::json;
using namespace SoundTool;

// Samples per second for the renders here. At this rate a one-second clip is 22050 samples and
// RATE / 10 is the first 0.1 s, 2205 samples.
constexpr int RATE = 22050;

// Sends a single clip through ParseRecipe, so a test clip passes the same checks and defaults as
// one in a full recipe. at(0) throws if the parser returns no clip.
Clip OneClip(const json& clip) {
    return ParseRecipe(json{{"clips", json::array({clip})}}).clips.at(0);
}

// Measures against 32768 as full scale: a peak of 16384 gives about -6.02 dB. Widening to int
// before abs gives -32768 a positive counterpart. All-zero samples give minus infinity, so the
// silence test below looks at the samples instead.
double PeakDb(const std::vector<int16_t>& s) {
    int peak = 0;
    for (int16_t v : s) peak = std::max(peak, std::abs(int(v)));
    return 20.0 * std::log10(peak / 32768.0);
}

// Sums squares over the half-open range [from, to) without a bounds check, so the caller must know
// that the clip holds at least to samples.
double Energy(const std::vector<float>& s, size_t from, size_t to) {
    double e = 0.0;
    for (size_t i = from; i < to; ++i) e += double(s[i]) * s[i];
    return e;
}

TEST(Synth, TheSameRecipeGivesTheSameSamplesAndSeedsChangeTheNoise) {
    json layer = {{"wave", "noise"}, {"length", 0.2},    {"bandpass", 1500},
                  {"count", 3},      {"interval", 0.05}, {"jitter", 0.02}};
    Clip a = OneClip({{"name", "a"}, {"layers", {layer}}});
    // Rendering one clip twice would expose a random generator that carries its state from one
    // call to the next.
    EXPECT_EQ(RenderClip(a, RATE), RenderClip(a, RATE));
    // Clip a was parsed before this change, so only b is built with the new seed.
    layer["seed"] = 99;
    Clip b = OneClip({{"name", "b"}, {"layers", {layer}}});
    EXPECT_NE(RenderClip(a, RATE), RenderClip(b, RATE));
}

TEST(Synth, ALoopWrapsASoundingPastItsEndRoundToItsStart) {
    // The sounding runs from 0.9 s to 1.2 s, 0.2 s past the clip's end. At the wrap the sine has
    // done 437 * 0.1 = 43.7 cycles, so a wave that started at phase zero is mid-swing there. At
    // 440 Hz it would be 44 whole cycles, and the check on the first sample below would meet a
    // zero crossing.
    json layer = {{"wave", "sine"}, {"freq", 437}, {"start", 0.9}, {"length", 0.3}};
    auto looped =
        RenderClip(OneClip({{"name", "l"}, {"loop", true}, {"length", 1.0}, {"layers", {layer}}}), RATE);
    auto plain = RenderClip(OneClip({{"name", "p"}, {"length", 1.0}, {"layers", {layer}}}), RATE);
    // Both sizes are asserted first because Energy would read past the end of a shorter clip.
    ASSERT_EQ(looped.size(), size_t(RATE));
    ASSERT_EQ(plain.size(), size_t(RATE));
    // 100 over 2205 samples is an RMS of about 0.21, which takes a clearly audible tail and not
    // rounding residue. The one-shot must be exactly zero there, since nothing starts before 0.9
    // s.
    EXPECT_GT(Energy(looped, 0, RATE / 10), 100.0);
    EXPECT_EQ(Energy(plain, 0, RATE / 10), 0.0);
    // A loop is not faded at its ends, a one-shot is.
    Recipe recipe;
    auto finishedLoop = FinishClip(
        OneClip({{"name", "l"}, {"loop", true}, {"length", 1.0}, {"layers", {layer}}}), looped, recipe);
    EXPECT_NE(finishedLoop.front(), 0);
}

TEST(Synth, NotesSoundAtTheirPitchAndLastTheirBeats) {
    struct Case {
        const char* notes;
        double hz;
    };
    // Covers a natural, a sharp, a flat and the octave number changing at C. Equal temperament
    // from A4 = 440 gives C5 three semitones up, 440 * 2^(3/12) = 523.25, and Bb2 twenty-three
    // down, 116.54.
    for (Case c : {Case{"A4/1", 440.0}, Case{"C5/1", 523.25}, Case{"F#3/1", 185.0}, Case{"Bb2/1", 116.54}}) {
        SCOPED_TRACE(c.notes);
        // One beat at 60 bpm, sounding the whole second.
        Clip clip =
            OneClip({{"name", "n"},
                     {"layers", {{{"wave", "sine"}, {"bpm", 60}, {"legato", 1.0}, {"notes", c.notes}}}}});
        auto s = RenderClip(clip, RATE);
        ASSERT_GE(s.size(), size_t(RATE));
        int rises = 0;
        // A sine crosses zero upwards once a cycle, so the crossings counted in one second are its
        // frequency in Hz. The tolerance of 2 covers fractional frequencies and cycles cut off at
        // either end.
        for (size_t i = 1; i < size_t(RATE); ++i) rises += s[i - 1] < 0.0f && s[i] >= 0.0f;
        EXPECT_NEAR(rises, c.hz, 2.0);
    }
    // At 120 bpm a beat is 0.5 s: the rest fills samples 0 to 11024, then the chord sounds for two
    // beats until 1.5 s.
    Clip rest = OneClip(
        {{"name", "r"},
         {"layers", {{{"wave", "sine"}, {"bpm", 120}, {"legato", 1.0}, {"notes", "R/1 C4+E4+G4/2"}}}}});
    auto s = RenderClip(rest, RATE);
    // Stops one sample short of the boundary, leaving room for rounding of the chord's start.
    EXPECT_EQ(Energy(s, 0, RATE / 2 - 1), 0.0);
    EXPECT_GT(Energy(s, RATE / 2, RATE), 100.0);
}

TEST(Synth, FinishedClipsPeakAtTheTargetUnlessTheirLoudnessWouldStandOut) {
    Recipe recipe;
    recipe.peakDb = -3.0;
    recipe.loudnessDb = -6.0;  // RMS over the loudest 50 ms
    // Noise has peaks well over 3 dB above its RMS, so with its peak at -3 it stays under the -6
    // loudness limit and the peak target decides.
    Clip noise =
        OneClip({{"name", "n"}, {"layers", {{{"wave", "noise"}, {"length", 0.5}, {"bandpass", 1000}}}}});
    EXPECT_NEAR(PeakDb(FinishClip(noise, RenderClip(noise, RATE), recipe)), -3.0, 0.1);
    // A pure tone at -3 dBFS would hold -6 dBFS RMS: it is turned down to the common loudness.
    recipe.loudnessDb = -15.0;
    Clip tone = OneClip({{"name", "t"}, {"layers", {{{"wave", "sine"}, {"freq", 440}, {"length", 0.5}}}}});
    // A sine's peak is 3.01 dB above its RMS, so holding the RMS at -15 puts the peak near -12.
    // Were the loudness limit ignored, this would read -3.
    EXPECT_NEAR(PeakDb(FinishClip(tone, RenderClip(tone, RATE), recipe)), -15.0 + 3.0, 0.3);
    // Silence stays silence (no division by zero, no noise invented).
    Clip quiet = OneClip({{"name", "q"}, {"layers", {{{"wave", "sine"}, {"freq", 440}, {"gain", -400}}}}});
    // Read as decibels, a gain of -400 is a factor of 1e-20, which a float can still hold. Scaling
    // such a clip up to the peak target would turn it back into a full tone.
    auto q = FinishClip(quiet, RenderClip(quiet, RATE), recipe);
    EXPECT_TRUE(std::all_of(q.begin(), q.end(), [](int16_t v) { return v == 0; }));
}

TEST(Synth, WavFilesAreSixteenBitMonoPcm) {
    std::vector<int16_t> samples = {0, 1000, -1000, 32767};
    auto wav = EncodeWav(samples, RATE);
    // 44 header bytes, then four samples of two bytes each.
    ASSERT_EQ(wav.size(), 44u + 8u);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(wav[22], 1);   // channels
    EXPECT_EQ(wav[34], 16);  // bits
    // Multi-byte fields are little-endian: 22050 is stored as 34, 86, and 34 + 86 * 256 = 22050.
    EXPECT_EQ(wav[24] | (wav[25] << 8), RATE);
    // Samples start at byte 44, so the second one is at 46.
    EXPECT_EQ(wav[46] | (wav[47] << 8), 1000);
}

TEST(Synth, FaultyRecipesNameTheClipAndTheFault) {
    struct Case {
        json recipe;
        const char* message;
    };
    // Wraps one faulty layer in an otherwise valid recipe, so the layer is the only thing that can
    // be refused.
    auto clip = [](json layer) { return json{{"clips", {{{"name", "sound_x"}, {"layers", {layer}}}}}}; };
    // Empty layer objects are filler where the fault lies elsewhere. The last case has the right
    // number of env values but a string among them, so the JSON library's own type error must come
    // out with the clip's name in front.
    std::vector<Case> cases = {
        {json::array(), "must be an object"},
        {json{{"clips", 3}}, "\"clips\" must be a list"},
        {json{{"sampleRate", 8000}, {"clips", json::array()}}, "sampleRate"},
        {json{{"clips", {{{"layers", {json::object()}}}}}}, "needs a \"name\""},
        {json{{"clips", {{{"name", "sound_x"}, {"layers", json::array()}}}}}, "sound_x: \"layers\""},
        {json{{"clips", {{{"name", "m"}, {"loop", true}, {"layers", {json::object()}}}}}}, "m: a loop needs"},
        {json{{"clips",
               {{{"name", "d"}, {"layers", {json::object()}}},
                {{"name", "d"}, {"layers", {json::object()}}}}}},
         "d: the name is used twice"},
        {clip({{"wave", "buzz"}}), "sound_x layer 0: unknown wave \"buzz\""},
        {clip({{"notes", "H4/1"}}), "bad note \"H4\""},
        {clip({{"notes", "C4"}}), "needs /beats"},
        {clip({{"notes", "C4/x"}}), "bad beats"},
        {clip({{"freq", {{0, 100}, {1, 0}}}}), "above 0"},
        {clip({{"env", {0.1, 0.2}}}), "\"env\" is"},
        {clip({{"length", "long"}}), "\"length\" must be a number"},
        {clip({{"count", 0}}), "\"count\""},
        {clip({{"env", {"soft", 0, 1, 0}}}), "sound_x: [json.exception.type_error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.recipe.dump());
        // Only std::runtime_error is caught. The JSON library's exceptions do not derive from it,
        // so one that leaves ParseRecipe unconverted fails the test.
        try {
            ParseRecipe(c.recipe);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
