// A small deterministic synthesiser: clips are described by recipes of layered voices (oscillators,
// envelopes, pitch and filter sweeps, repeats, note sequences) and rendered to mono samples. The
// same recipe always gives the same samples: noise comes from a seeded generator of our own.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace SoundTool {

/// A value over time: a constant, or breakpoints [seconds from the voice's start, value] joined by
/// straight lines (exponential joins for frequencies, so a sweep sounds even).
struct Curve {
    std::vector<std::pair<double, double>> points;  // sorted by time
    bool exponential = false;
    double At(double t) const;
    bool Empty() const { return points.empty(); }
};

enum class Wave { Sine, Triangle, Square, Saw, Noise, Crackle };

/// One voice of a clip, possibly sounded several times (repeats) or as a melody (notes).
struct Layer {
    Wave wave = Wave::Sine;
    double start = 0.0;   // seconds from the clip's start
    double length = 0.5;  // seconds one sounding lasts
    Curve freq;           // Hz (unused by the noise waves)
    double gainDb = 0.0;  // level of the layer against the others
    // Envelope: attack seconds, decay seconds, sustain level 0..1, release seconds (the release
    // ends with the sounding).
    double attack = 0.005, decay = 0.0, sustain = 1.0, release = 0.05;
    double vibratoRate = 0.0, vibratoDepth = 0.0;  // Hz, semitones
    double tremoloRate = 0.0, tremoloDepth = 0.0;  // Hz, 0..1
    double density = 40.0;                         // crackles per second (Crackle)
    // Additive partials of the sine wave: [frequency ratio, level, decay seconds (0: none)].
    std::vector<std::array<double, 3>> partials;
    Curve lowpass, highpass, bandpass;  // cutoff / centre in Hz
    double q = 0.707;                   // resonance of the three filters
    // Repeats: count soundings every interval seconds, each pitchStep semitones higher and
    // gainStep dB louder than the last, with random onset (seconds) and pitch (semitones) spread.
    int count = 1;
    double interval = 0.0, pitchStep = 0.0, gainStep = 0.0, jitter = 0.0, pitchJitter = 0.0;
    // Melody: notes ("C5/1 E5/0.5 R/1 C4+E4+G4/2", beats) at bpm; each sounds legato of its beats.
    std::string notes;
    double bpm = 120.0, legato = 0.9;
    uint32_t seed = 1;
};

struct Clip {
    std::string name;
    double length = 0.0;      // seconds; 0: until the last voice and the echo have faded
    bool loop = false;        // the end joins the start seamlessly (voices past the end wrap round)
    double loudnessDb = 0.0;  // offset from the common loudness
    double echoDelay = 0.0, echoFeedback = 0.0, echoMix = 0.0;  // seconds, 0..1, 0..1
    std::vector<Layer> layers;
};

struct Recipe {
    int sampleRate = 22050;
    double peakDb = -3.0;       // peak of every clip, dBFS
    double loudnessDb = -15.0;  // RMS of the loudest 50 ms of every clip, dBFS (peak permitting)
    std::vector<Clip> clips;
};

/// Reads a recipe; a fault throws std::runtime_error naming the clip and the field.
Recipe ParseRecipe(const nlohmann::json& json);
/// The clip's samples in -1..1, before normalisation.
std::vector<float> RenderClip(const Clip& clip, int sampleRate);
/// Normalised to the recipe's loudness and peak, with short fades at the ends of a non-loop clip.
std::vector<int16_t> FinishClip(const Clip& clip, const std::vector<float>& samples, const Recipe& recipe);
/// A 16-bit mono PCM WAV file.
std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int sampleRate);

}  // namespace SoundTool
