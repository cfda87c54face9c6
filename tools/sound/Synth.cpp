/*
 * Turns a JSON recipe into 16-bit mono WAV bytes. ParseRecipe checks the recipe and fills in
 * defaults; RenderClip then expands every layer into timed events, adds each one into a shared
 * buffer of doubles and applies the echo. FinishClip sets the level and rounds to integers, and
 * EncodeWav puts the header in front. Oscillator phases, filters and noise belong to a single
 * event, and random seeds come from the recipe, so no state passes from one clip to the next.
 * FinishClip needs the same sample rate that RenderClip was given, because its window and fade are
 * counted in samples.
 */
#include "tools/sound/Synth.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>

namespace SoundTool {
namespace {

constexpr double PI = 3.14159265358979323846;

// xorshift32: the same seed gives the same noise on every machine.
struct Noise {
    uint32_t state;
    // Xorshift maps 0 to 0 for ever, so a zero seed is replaced by a fixed nonzero one.
    explicit Noise(uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}
    uint32_t Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    // Next never gives 0 from a nonzero state, so the result lies strictly between 0 and 1.
    double Uniform() { return double(Next()) / 4294967296.0; }  // 0..1
    double Signed() { return Uniform() * 2.0 - 1.0; }           // -1..1
};

// State-variable filter (trapezoidal), stable under a cutoff that moves every sample.
struct Filter {
    // The filter's memory from one sample to the next. Samples must therefore be fed in order, and
    // each signal needs a Filter of its own.
    double ic1 = 0.0, ic2 = 0.0;
    enum Kind { Low, High, Band } kind;
    explicit Filter(Kind k) : kind(k) {}
    double Process(double x, double cutoff, double q, int sampleRate) {
        // The tangent below grows without bound as the cutoff nears half the sample rate, so it
        // stops at 45 % of it, 9922.5 Hz at 22050.
        cutoff = std::clamp(cutoff, 20.0, 0.45 * sampleRate);
        double g = std::tan(PI * cutoff / sampleRate);
        // Damping is the inverse of q; the floor of 0.1 keeps it at 10 or less and avoids a
        // division by zero.
        double k = 1.0 / std::max(q, 0.1);
        double a1 = 1.0 / (1.0 + g * (g + k));
        double a2 = g * a1;
        double a3 = g * a2;
        double v3 = x - ic2;
        double v1 = a1 * ic1 + a2 * v3;
        double v2 = ic2 + a2 * ic1 + a3 * v3;
        // Trapezoidal update: the new state is mirrored about the value just computed. It must
        // come after v1 and v2, which both read the old state.
        ic1 = 2.0 * v1 - ic1;
        ic2 = 2.0 * v2 - ic2;
        switch (kind) {
            case Low:
                return v2;
            case High:
                return x - k * v1 - v2;
            case Band:
                return k * v1;  // unity gain at the centre
        }
        return v2;
    }
};

// One sounding of a layer.
struct Event {
    double onset;      // seconds in the clip
    double length;     // seconds
    double freqScale;  // multiplies the layer's frequency curve
    double fixedFreq;  // Hz of a melody note (0: use the curve)
    double gain;       // linear
};

// A bare number becomes one point at time 0, which Curve::At then returns for every t. A list may
// be in any order, since it is sorted by time here.
Curve ParseCurve(const nlohmann::json& j, bool exponential, const std::string& where) {
    Curve c;
    c.exponential = exponential;
    if (j.is_number()) {
        c.points.push_back({0.0, j.get<double>()});
        return c;
    }
    if (!j.is_array() || j.empty()) throw std::runtime_error(where + ": a number or [[t, v], ...]");
    for (const auto& p : j) {
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
            throw std::runtime_error(where + ": every point is [seconds, value]");
        c.points.push_back({p[0].get<double>(), p[1].get<double>()});
    }
    // At walks the points in ascending time. The stable sort keeps points with equal times in
    // their written order, so [0.1, 200] followed by [0.1, 400] makes a jump from 200 up to 400.
    std::stable_sort(c.points.begin(), c.points.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Exponential interpolation raises the ratio of two neighbouring values to a power, which has
    // no use for a zero or a change of sign.
    if (exponential)
        for (const auto& p : c.points)
            if (p.second <= 0.0) throw std::runtime_error(where + ": frequencies must be above 0");
    return c;
}

// Only an absent key gives the fallback. A key that is present with null or a string throws, so a
// typing slip isn't replaced silently by the default.
double Number(const nlohmann::json& j, const char* key, double fallback, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_number()) throw std::runtime_error(where + ": \"" + key + "\" must be a number");
    return it->get<double>();
}

Wave ParseWave(const std::string& s, const std::string& where) {
    if (s == "sine") return Wave::Sine;
    if (s == "triangle") return Wave::Triangle;
    if (s == "square") return Wave::Square;
    if (s == "saw") return Wave::Saw;
    if (s == "noise") return Wave::Noise;
    if (s == "crackle") return Wave::Crackle;
    throw std::runtime_error(where + ": unknown wave \"" + s + "\"");
}

// "C#5" -> Hz (A4 = 440).
double NoteFrequency(const std::string& name, const std::string& where) {
    // Semitones above C, indexed from A. Octave numbers change at C, which is why A and B hold the
    // largest values.
    static const int SEMITONES[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.empty() || name[0] < 'A' || name[0] > 'G')
        throw std::runtime_error(where + ": bad note \"" + name + "\"");
    int semis = SEMITONES[name[0] - 'A'];
    size_t i = 1;
    // At most one accidental is taken; a second one fails the digit test below. Flats may cross
    // the octave: Cb4 gives -1 and so the pitch of B3.
    if (i < name.size() && (name[i] == '#' || name[i] == 'b')) semis += name[i++] == '#' ? 1 : -1;
    if (i >= name.size() || !std::isdigit(static_cast<unsigned char>(name[i])))
        throw std::runtime_error(where + ": bad note \"" + name + "\"");
    int octave = std::stoi(name.substr(i));
    // Note numbers with A4 = 69. C#5 gives 12 * 6 + 1 = 73, four semitones above A4, so 440 *
    // 2^(4/12), about 554.4 Hz.
    int midi = 12 * (octave + 1) + semis;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Expands a layer into its soundings. A non-empty notes string is played as a melody and count,
// interval and the step and jitter values are then ignored; otherwise the layer repeats count
// times. The generator is seeded from the layer alone, so the trial call in ParseRecipe and the
// later one in RenderClip give the same events.
std::vector<Event> Events(const Layer& layer, const std::string& where) {
    std::vector<Event> events;
    Noise rng(layer.seed * 2654435761u + 17u);
    if (!layer.notes.empty()) {
        // Seconds per beat. At 120 bpm and start 0, "C4+E4/1 R/0.5 G4/1" puts C4 and E4 at 0 s, a
        // rest of 0.25 s at 0.5 s and G4 at 0.75 s.
        double beat = 60.0 / layer.bpm;
        double time = layer.start;
        size_t pos = 0;
        const std::string& s = layer.notes;
        while (pos < s.size()) {
            while (pos < s.size() && (std::isspace(static_cast<unsigned char>(s[pos])) || s[pos] == '|'))
                ++pos;
            if (pos >= s.size()) break;
            size_t end = pos;
            while (end < s.size() && !std::isspace(static_cast<unsigned char>(s[end])) && s[end] != '|')
                ++end;
            std::string token = s.substr(pos, end - pos);
            pos = end;
            size_t slash = token.find('/');
            if (slash == std::string::npos)
                throw std::runtime_error(where + ": note \"" + token + "\" needs /beats");
            double beats = 0.0;
            // Rethrown so the message carries the clip, layer and token instead of the bare text
            // of stod.
            try {
                beats = std::stod(token.substr(slash + 1));
            } catch (const std::exception&) {
                throw std::runtime_error(where + ": note \"" + token + "\" has bad beats");
            }
            if (beats <= 0.0) throw std::runtime_error(where + ": note \"" + token + "\" has bad beats");
            std::string pitches = token.substr(0, slash);
            if (pitches != "R") {
                size_t p = 0;
                // The <= lets an empty last pitch through to NoteFrequency, so "C4+/1" or "/1" is
                // refused rather than quietly dropped.
                while (p <= pitches.size()) {
                    size_t plus = pitches.find('+', p);
                    if (plus == std::string::npos) plus = pitches.size();
                    double f = NoteFrequency(pitches.substr(p, plus - p), where);
                    // Notes of a chord share one onset. Legato changes how long a note sounds but
                    // not when the next one starts: at 0.9 there is a short gap, above 1 the notes
                    // overlap.
                    events.push_back({time, beats * beat * layer.legato, 1.0, f, 1.0});
                    p = plus + 1;
                }
            }
            // Runs for rests too, which is all a rest does.
            time += beats * beat;
        }
        return events;
    }
    for (int k = 0; k < layer.count; ++k) {
        // Computed from k instead of added up, so jitter moves a single sounding and doesn't push
        // back those after it. Jitter only ever delays.
        double onset = layer.start + k * layer.interval;
        if (layer.jitter > 0.0) onset += rng.Uniform() * layer.jitter;
        double semis = k * layer.pitchStep;
        if (layer.pitchJitter > 0.0) semis += rng.Signed() * layer.pitchJitter;
        // With gainStep -6 the gains run 1, 0.50, 0.25; with pitchStep 12 the frequency factors
        // run 1, 2, 4.
        double gain = std::pow(10.0, k * layer.gainStep / 20.0);
        events.push_back({onset, layer.length, std::pow(2.0, semis / 12.0), 0.0, gain});
    }
    return events;
}

// Level at t seconds into a sounding. The release lies inside length, not after it, so the
// sounding reaches zero at its end.
double Envelope(const Layer& l, double t, double length) {
    double a = l.attack, r = l.release;
    // Attack 0.1 and release 0.3 in a length of 0.1 shrink by a quarter to 0.025 and 0.075. Decay
    // isn't scaled; it then runs underneath the release.
    if (a + r > length) {  // a short sounding keeps the shape in proportion
        double s = length / std::max(a + r, 1e-9);
        a *= s;
        r *= s;
    }
    double level;
    if (t < a) {
        double x = t / a;
        level = x * x * (3.0 - 2.0 * x);  // smooth start, no click
    } else if (t < a + l.decay) {
        double x = (t - a) / l.decay;
        // The factor (1 - x) brings the curve exactly to sustain at x = 1; the exponential alone
        // would still be about 2 % of the way off and make a step. A decay of 0 never gets here,
        // so it isn't divided by.
        level = l.sustain + (1.0 - l.sustain) * std::exp(-4.0 * x) * (1.0 - x);
    } else {
        level = l.sustain;
    }
    // The release multiplies the level reached so far, so it may begin during the attack or decay
    // without a jump. Halfway through, the level is a quarter.
    double untilEnd = length - t;
    if (untilEnd < r) {
        double x = std::max(untilEnd, 0.0) / r;
        level *= x * x;
    }
    return level;
}

double SoftSaw(double phase) {
    // A band-limited-ish saw of eight harmonics: bright enough to shape with filters, never buzzy.
    double v = 0.0;
    for (int n = 1; n <= 8; ++n) v += std::sin(2.0 * PI * n * phase) / n;
    // The eight terms add up to about 1.67 at most, so the result stays within about 0.92.
    return v * 0.55;
}

// Adds one sounding to out. Curves, envelope, vibrato and tremolo all run on time since the onset,
// so every repeat of a layer goes through its whole shape again. With wrap set, whatever passes
// the end of the buffer continues at its start; otherwise it is cut off.
void RenderEvent(const Layer& l, const Event& e, int sampleRate, uint32_t seed, std::vector<double>& out,
                 bool wrap) {
    const double dt = 1.0 / sampleRate;
    Noise noise(seed);
    Filter low(Filter::Low), high(Filter::High), band(Filter::Band);
    // One phase per partial, and at least one because the plain waves read phases[0].
    std::vector<double> phases(std::max<size_t>(1, l.partials.size()), 0.0);
    double crackle = 0.0;
    double gain = std::pow(10.0, l.gainDb / 20.0) * e.gain;
    long first = std::lround(e.onset * sampleRate);
    long count = std::lround(e.length * sampleRate);
    long size = long(out.size());
    for (long i = 0; i < count; ++i) {
        double t = i * dt;
        long index = first + i;
        if (wrap) {
            // In a loop of 22050 samples, index 22100 lands on 50. The remainder keeps the sign of
            // a negative index, hence the correction that follows.
            index %= size;
            if (index < 0) index += size;
        } else if (index < 0 || index >= size) {
            continue;
        }
        // A melody note overrides both the curve and freqScale. Without a freq curve the base is
        // 440 Hz.
        double f = e.fixedFreq > 0.0 ? e.fixedFreq : (l.freq.Empty() ? 440.0 : l.freq.At(t)) * e.freqScale;
        // Depth is in semitones to either side: a depth of 1 swings 440 Hz between about 415 and
        // 466 Hz.
        if (l.vibratoDepth != 0.0)
            f *= std::pow(2.0, l.vibratoDepth / 12.0 * std::sin(2.0 * PI * l.vibratoRate * t));
        double v = 0.0;
        switch (l.wave) {
            case Wave::Sine:
                if (l.partials.empty()) {
                    v = std::sin(2.0 * PI * phases[0]);
                } else {
                    for (size_t p = 0; p < l.partials.size(); ++p) {
                        double level = l.partials[p][1];
                        // The third value is the time in seconds for the partial to fall to about
                        // 37 %. At 0 it has no decay of its own and follows the envelope alone.
                        if (l.partials[p][2] > 0.0) level *= std::exp(-t / l.partials[p][2]);
                        v += level * std::sin(2.0 * PI * phases[p]);
                    }
                }
                break;
            case Wave::Triangle:
                // Needs a phase within 0..1: it runs from -1 at 0 up to 1 at 0.5 and back.
                v = 1.0 - 4.0 * std::abs(phases[0] - 0.5);
                break;
            case Wave::Square:
                // The tanh rounds the corners of the square; dividing by tanh(3) brings the peaks
                // back to exactly 1.
                v = std::tanh(3.0 * std::sin(2.0 * PI * phases[0])) / std::tanh(3.0);
                break;
            case Wave::Saw:
                v = SoftSaw(phases[0]);
                break;
            case Wave::Noise:
                v = noise.Signed();
                break;
            case Wave::Crackle:
                // The chance per sample is density * dt, so density is the average number of
                // crackles per second. Each one sets a new random level, which dies away with a
                // time constant of 2 ms and scales fresh noise.
                if (noise.Uniform() < l.density * dt) crackle = noise.Signed();
                crackle *= std::exp(-dt / 0.002);
                v = crackle * noise.Signed();
                break;
        }
        for (size_t p = 0; p < phases.size(); ++p) {
            double ratio = l.partials.empty() ? 1.0 : l.partials[p][0];
            // Phase is accumulated because f may change on every sample; computing it as f * t
            // would make the wave jump whenever the frequency moved.
            phases[p] += f * ratio * dt;
            phases[p] -= std::floor(phases[p]);
        }
        // Filters whose curve is set run in series, low, high, then band, and share one q. Each
        // has its own state.
        if (!l.lowpass.Empty()) v = low.Process(v, l.lowpass.At(t), l.q, sampleRate);
        if (!l.highpass.Empty()) v = high.Process(v, l.highpass.At(t), l.q, sampleRate);
        if (!l.bandpass.Empty()) v = band.Process(v, l.bandpass.At(t), l.q, sampleRate);
        double amp = Envelope(l, t, e.length);
        // Tremolo only lowers the level and starts at full: a depth of 0.5 moves between 1 and
        // 0.5.
        if (l.tremoloDepth != 0.0)
            amp *= 1.0 - l.tremoloDepth * (0.5 - 0.5 * std::cos(2.0 * PI * l.tremoloRate * t));
        // Added, not assigned, since layers, chords and wrapped tails overlap. Values may pass 1
        // here; FinishClip scales them later.
        out[size_t(index)] += v * amp * gain;
    }
}

}  // namespace

// Holds the first value before the first point and the last value after the last one. An empty
// curve gives 0, so callers test Empty where they want another default.
double Curve::At(double t) const {
    if (points.empty()) return 0.0;
    if (t <= points.front().first) return points.front().second;
    if (t >= points.back().first) return points.back().second;
    for (size_t i = 1; i < points.size(); ++i) {
        const auto& [t1, v1] = points[i];
        if (t > t1) continue;
        const auto& [t0, v0] = points[i - 1];
        double x = t1 > t0 ? (t - t0) / (t1 - t0) : 1.0;
        // Halfway from 200 to 800 the exponential form gives 400, an equal musical interval on
        // both sides, while the linear form gives 500.
        return exponential ? v0 * std::pow(v1 / v0, x) : v0 + (v1 - v0) * x;
    }
    return points.back().second;
}

// Stops at the first fault with an exception whose message names the clip and, where it applies,
// the layer. The ranges enforced here are relied on by the rendering code, which doesn't check
// them again.
Recipe ParseRecipe(const nlohmann::json& json) {
    if (!json.is_object()) throw std::runtime_error("the recipe must be an object");
    Recipe r;
    r.sampleRate = int(Number(json, "sampleRate", 22050, "recipe"));
    if (r.sampleRate != 22050 && r.sampleRate != 44100)
        throw std::runtime_error("recipe: \"sampleRate\" must be 22050 or 44100");
    r.peakDb = Number(json, "peakDb", -3.0, "recipe");
    r.loudnessDb = Number(json, "loudnessDb", -15.0, "recipe");
    auto clips = json.find("clips");
    if (clips == json.end() || !clips->is_array())
        throw std::runtime_error("recipe: \"clips\" must be a list");
    for (const auto& cj : *clips) {
        // The handler takes only the JSON library's exceptions, which aren't runtime_errors, so
        // the messages thrown in this block pass through unchanged.
        try {
            Clip c;
            if (!cj.is_object() || !cj.contains("name") || !cj["name"].is_string())
                throw std::runtime_error("recipe: every clip needs a \"name\"");
            c.name = cj["name"].get<std::string>();
            for (const auto& other : r.clips)
                if (other.name == c.name) throw std::runtime_error(c.name + ": the name is used twice");
            c.length = Number(cj, "length", 0.0, c.name);
            c.loop = cj.value("loop", false);
            // A loop wraps its soundings round a fixed length. For other clips a length of 0 tells
            // RenderClip to work it out.
            if (c.loop && c.length <= 0.0) throw std::runtime_error(c.name + ": a loop needs a \"length\"");
            c.loudnessDb = Number(cj, "loudnessDb", 0.0, c.name);
            if (auto echo = cj.find("echo"); echo != cj.end()) {
                if (!echo->is_array() || echo->size() != 3)
                    throw std::runtime_error(c.name + ": \"echo\" is [delay s, feedback, mix]");
                c.echoDelay = (*echo)[0].get<double>();
                // Feedback below 1 makes each repeat weaker than the last and keeps the logarithm
                // in RenderClip's tail formula away from zero.
                c.echoFeedback = std::clamp((*echo)[1].get<double>(), 0.0, 0.9);
                c.echoMix = std::clamp((*echo)[2].get<double>(), 0.0, 1.0);
            }
            auto layers = cj.find("layers");
            if (layers == cj.end() || !layers->is_array() || layers->empty())
                throw std::runtime_error(c.name + ": \"layers\" must be a non-empty list");
            for (size_t i = 0; i < layers->size(); ++i) {
                const auto& lj = (*layers)[i];
                std::string where = c.name + " layer " + std::to_string(i);
                if (!lj.is_object()) throw std::runtime_error(where + ": must be an object");
                Layer l;
                l.wave = ParseWave(lj.value("wave", std::string("sine")), where);
                l.start = Number(lj, "start", 0.0, where);
                l.length = Number(lj, "length", 0.5, where);
                if (l.length <= 0.0) throw std::runtime_error(where + ": \"length\" must be above 0");
                if (lj.contains("freq")) l.freq = ParseCurve(lj["freq"], true, where + " freq");
                l.gainDb = Number(lj, "gain", 0.0, where);
                if (auto env = lj.find("env"); env != lj.end()) {
                    if (!env->is_array() || env->size() != 4)
                        throw std::runtime_error(where + ": \"env\" is [attack, decay, sustain, release]");
                    // At least half a millisecond of attack, and of release below, so a sounding
                    // doesn't start or stop in a single step.
                    l.attack = std::max(0.0005, (*env)[0].get<double>());
                    l.decay = std::max(0.0, (*env)[1].get<double>());
                    l.sustain = std::clamp((*env)[2].get<double>(), 0.0, 1.0);
                    l.release = std::max(0.0005, (*env)[3].get<double>());
                }
                if (auto v = lj.find("vibrato"); v != lj.end() && v->is_array() && v->size() == 2) {
                    l.vibratoRate = (*v)[0].get<double>();
                    l.vibratoDepth = (*v)[1].get<double>();
                }
                if (auto v = lj.find("tremolo"); v != lj.end() && v->is_array() && v->size() == 2) {
                    l.tremoloRate = (*v)[0].get<double>();
                    l.tremoloDepth = std::clamp((*v)[1].get<double>(), 0.0, 1.0);
                }
                l.density = Number(lj, "density", 40.0, where);
                if (auto p = lj.find("partials"); p != lj.end()) {
                    if (!p->is_array()) throw std::runtime_error(where + ": \"partials\" must be a list");
                    for (const auto& pj : *p) {
                        if (!pj.is_array() || pj.size() < 2)
                            throw std::runtime_error(where + ": a partial is [ratio, level, decay]");
                        l.partials.push_back({pj[0].get<double>(), pj[1].get<double>(),
                                              pj.size() > 2 ? pj[2].get<double>() : 0.0});
                    }
                }
                if (lj.contains("lowpass")) l.lowpass = ParseCurve(lj["lowpass"], true, where + " lowpass");
                if (lj.contains("highpass"))
                    l.highpass = ParseCurve(lj["highpass"], true, where + " highpass");
                if (lj.contains("bandpass"))
                    l.bandpass = ParseCurve(lj["bandpass"], true, where + " bandpass");
                // 0.707 is about 1 / sqrt(2), the flattest low or high pass without a peak at the
                // cutoff.
                l.q = Number(lj, "q", 0.707, where);
                l.count = int(Number(lj, "count", 1, where));
                if (l.count < 1 || l.count > 1000)
                    throw std::runtime_error(where + ": \"count\" must be 1..1000");
                l.interval = Number(lj, "interval", 0.0, where);
                l.pitchStep = Number(lj, "pitchStep", 0.0, where);
                l.gainStep = Number(lj, "gainStep", 0.0, where);
                l.jitter = Number(lj, "jitter", 0.0, where);
                l.pitchJitter = Number(lj, "pitchJitter", 0.0, where);
                if (auto n = lj.find("notes"); n != lj.end()) {
                    if (!n->is_string()) throw std::runtime_error(where + ": \"notes\" must be a string");
                    l.notes = n->get<std::string>();
                }
                l.bpm = Number(lj, "bpm", 120.0, where);
                if (l.bpm <= 0.0) throw std::runtime_error(where + ": \"bpm\" must be above 0");
                l.legato = std::clamp(Number(lj, "legato", 0.9, where), 0.05, 4.0);
                // The default differs from layer to layer, so two noise layers without a seed
                // don't produce identical noise.
                l.seed = uint32_t(Number(lj, "seed", double(i + 1), where));
                Events(l, where);  // checks the notes now, with the clip's name
                c.layers.push_back(std::move(l));
            }
            r.clips.push_back(std::move(c));
        } catch (const nlohmann::json::exception& e) {
            // A value of the wrong type deep in a clip: name the clip it is in.
            std::string name = cj.is_object() && cj.contains("name") && cj["name"].is_string()
                                   ? cj["name"].get<std::string>()
                                   : "recipe";
            throw std::runtime_error(name + ": " + e.what());
        }
    }
    return r;
}

// Works in two passes, because the buffer's length may depend on where the last event ends. The
// result is neither levelled nor clipped.
std::vector<float> RenderClip(const Clip& clip, int sampleRate) {
    std::vector<std::vector<Event>> events;
    double end = 0.0;
    for (size_t i = 0; i < clip.layers.size(); ++i) {
        events.push_back(Events(clip.layers[i], clip.name + " layer " + std::to_string(i)));
        for (const auto& e : events.back()) end = std::max(end, e.onset + e.length);
    }
    double length = clip.length;
    if (length <= 0.0) {
        // Time for the echo to fall to 1 %: a delay of 0.2 s with feedback 0.5 needs about 6.6
        // repeats, so 1.33 s. Longer tails are cut at 1.5 s.
        double tail = 0.0;
        if (clip.echoMix > 0.0 && clip.echoFeedback > 0.0 && clip.echoDelay > 0.0)
            tail = std::min(1.5, clip.echoDelay * std::log(0.01) / std::log(clip.echoFeedback));
        else if (clip.echoMix > 0.0)
            tail = clip.echoDelay;
        length = end + tail + 0.01;
    }
    // At least one sample, because a looped RenderEvent takes the remainder by the buffer's size.
    std::vector<double> mix(size_t(std::max(1L, std::lround(length * sampleRate))), 0.0);
    for (size_t i = 0; i < clip.layers.size(); ++i) {
        // Uses other constants than the seed in Events, so a layer's noise doesn't repeat its
        // jitter sequence. Unsigned overflow simply wraps.
        uint32_t seed = clip.layers[i].seed * 747796405u + 2891336453u;
        for (const auto& e : events[i]) {
            RenderEvent(clip.layers[i], e, sampleRate, seed, mix, clip.loop);
            seed = seed * 1664525u + 1013904223u;  // each sounding its own noise
        }
    }
    if (clip.echoMix > 0.0 && clip.echoDelay > 0.0) {
        size_t delay = size_t(std::max(1L, std::lround(clip.echoDelay * sampleRate)));
        std::vector<double> wet(mix.size(), 0.0);
        // A loop's echo runs round the loop several times so its end feeds its start.
        int passes = clip.loop ? 6 : 1;
        for (int pass = 0; pass < passes; ++pass)
            for (size_t n = 0; n < mix.size(); ++n) {
                // Before the first delay has passed, a loop reads from its end, which the previous
                // pass filled; on the first pass that is still silence. The remainder handles
                // delays longer than the loop: with size 1000 and delay 2500, sample 100 reads
                // 600.
                double back = 0.0;
                if (n >= delay)
                    back = wet[n - delay];
                else if (clip.loop)
                    back = wet[(n + mix.size() - delay % mix.size()) % mix.size()];
                // wet holds the dry sample as well. With feedback 0.5 and mix 0.4 a single 1.0
                // stays 1.0, then returns as 0.2 and 0.1.
                wet[n] = mix[n] + clip.echoFeedback * back;
            }
        for (size_t n = 0; n < mix.size(); ++n)
            mix[n] = (1.0 - clip.echoMix) * mix[n] + clip.echoMix * wet[n];
    }
    return std::vector<float>(mix.begin(), mix.end());
}

// Applies one gain to the whole clip, the smaller of what the peak limit and the loudness target
// allow, then converts to 16 bits.
std::vector<int16_t> FinishClip(const Clip& clip, const std::vector<float>& samples, const Recipe& recipe) {
    std::vector<double> s(samples.begin(), samples.end());
    // Remove any offset so the peak and loudness measure the sound itself.
    double mean = 0.0;
    for (double v : s) mean += v;
    mean /= double(std::max<size_t>(1, s.size()));
    for (double& v : s) v -= mean;
    double peak = 0.0;
    for (double v : s) peak = std::max(peak, std::abs(v));
    // Loudness: RMS of the loudest 50 ms window (a short click and a long hum then sound alike).
    size_t window = size_t(recipe.sampleRate / 20);
    double loudest = 0.0, sum = 0.0;
    for (size_t n = 0; n < s.size(); ++n) {
        sum += s[n] * s[n];
        // Keeps a running sum by dropping the sample that leaves the window, so the cost doesn't
        // grow with the window's size.
        if (n >= window) sum -= s[n - window] * s[n - window];
        // Until the window is full, the average covers only the samples so far, so a clip shorter
        // than 50 ms isn't diluted with silence.
        size_t count = std::min(n + 1, window);
        loudest = std::max(loudest, sum / double(count));
    }
    double rms = std::sqrt(std::max(loudest, 0.0));
    double gain = 0.0;
    // A silent clip keeps gain 0, which avoids dividing by zero and blowing up rounding noise.
    if (peak > 1e-9 && rms > 1e-9) {
        double peakGain = std::pow(10.0, recipe.peakDb / 20.0) / peak;
        double loudGain = std::pow(10.0, (recipe.loudnessDb + clip.loudnessDb) / 20.0) / rms;
        // With peak 0.5, RMS 0.2 and targets -3 and -15 dB, the gains are 1.42 and 0.89; taking
        // 0.89 meets the loudness and stays below the peak.
        gain = std::min(peakGain, loudGain);
    }
    // Fades both ends over 4 ms, 88 samples at 22050, and at most a quarter of the clip so the two
    // can't overlap. Loops are left alone, as a fade would put a dip at the seam.
    if (!clip.loop) {
        size_t fade = std::min(s.size() / 4, size_t(recipe.sampleRate * 0.004));
        for (size_t n = 0; n < fade; ++n) {
            double x = double(n) / double(fade);
            s[n] *= x;
            s[s.size() - 1 - n] *= x;
        }
    }
    std::vector<int16_t> out(s.size());
    for (size_t n = 0; n < s.size(); ++n)
        out[n] = int16_t(std::clamp(std::lround(s[n] * gain * 32767.0), -32767L, 32767L));
    return out;
}

// Builds a 44-byte header followed by the samples. The helpers share the cursor at, so the order
// of the calls is the layout of the file. Bytes are written low first by shifting, whatever the
// machine's own byte order.
std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int sampleRate) {
    uint32_t dataSize = uint32_t(samples.size() * 2);
    std::vector<uint8_t> f(44 + size_t(dataSize));
    size_t at = 0;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) f[at++] = uint8_t(v >> (8 * i));
    };
    auto u16 = [&](uint16_t v) {
        f[at++] = uint8_t(v);
        f[at++] = uint8_t(v >> 8);
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) f[at++] = uint8_t(t[i]);
    };
    tag("RIFF");
    // Counts what follows this field: 100 samples give 200 data bytes, 236 here and 244 in the
    // whole file.
    u32(36 + dataSize);
    tag("WAVE");
    tag("fmt ");
    // Size of the format fields that follow, up to the data tag.
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(uint32_t(sampleRate));
    u32(uint32_t(sampleRate) * 2);  // bytes per second
    u16(2);                         // bytes per frame
    u16(16);                        // bits per sample
    tag("data");
    u32(dataSize);
    for (int16_t s : samples) u16(uint16_t(s));
    return f;
}

}  // namespace SoundTool
