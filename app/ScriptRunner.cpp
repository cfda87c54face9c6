/*
 * Plays a text scenario as a sequence of pointer events and waits. Load turns each line into a
 * ScriptCommand and checks its words; BeforeFrame then steps through the list, one call per frame.
 * The position in the script is index_, with phase_ counting the stages of a command that spans
 * several frames, and from_, to_, startTime_ and framesLeft_ belong to the command in progress.
 * The application is asked to quit with status 0 when the commands run out and with 1 when one
 * fails. Extra commands must be registered before Load, which refuses verbs it does not know.
 */
#include "app/ScriptRunner.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/Time.h"
#include "engine/platform/Platform.h"

namespace App {
namespace {
// The finger number is added to this base, so finger 3 has the id 0x5C00000003 in its down, move
// and up events alike.
constexpr uint64_t SCRIPT_POINTER_BASE = 0x5C00000000ULL;

// Splits on any run of white space, which also drops the carriage return of a Windows line end. An
// argument therefore cannot contain a space.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> w;
    std::istringstream in(line);
    std::string s;
    while (in >> s) w.push_back(s);
    return w;
}
// Numbers beyond a screen's or a run's reach are refused, so converting them to a float or a frame
// count stays defined.
constexpr double MAX_NUMBER = 1e12;
bool Number(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && *end == 0 && std::isfinite(out) && std::fabs(out) <= MAX_NUMBER;
}
}  // namespace

bool ScriptRunner::LoadFile(const std::string& path, std::string& error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        error = "cannot read script " + path;
        return false;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    return Load(ss.str(), error);
}

bool ScriptRunner::Load(const std::string& text, std::string& error) {
    // Loading replaces the previous script and rewinds. A failed load keeps the commands read
    // before the bad line, so the caller must go by the result.
    commands_.clear();
    index_ = 0;
    phase_ = 0;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        size_t hash = raw.find('#');
        if (hash != std::string::npos && !(hash > 0 && raw[hash - 1] == '@')) raw = raw.substr(0, hash);
        std::vector<std::string> w = Words(raw);
        if (w.empty()) continue;
        ScriptCommand c;
        c.verb = w[0];
        c.line = lineNo;
        // The next unread word. The helpers below advance it only when they succeed, and after the
        // verb's own checks every word must have been used up.
        size_t pos = 1;
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(lineNo) + ": " + why + " (" + raw + ")";
            return false;
        };
        auto seconds = [&](double& out) {
            if (pos >= w.size() || !Number(w[pos], out) || out < 0) return false;
            ++pos;
            return true;
        };
        // Takes one word for a name, "@12" being stored as "12", or two words for pixel
        // coordinates. Names are not looked up here, as the item may not exist until the script is
        // running.
        auto position = [&](ScriptPosition& p) {
            if (pos >= w.size()) return false;
            if (w[pos][0] == '@') {
                if (w[pos].size() < 2) return false;
                p.named = true;
                p.name = w[pos].substr(1);
                ++pos;
                return true;
            }
            double x, y;
            if (pos + 1 >= w.size() || !Number(w[pos], x) || !Number(w[pos + 1], y)) return false;
            p.pixels = {float(x), float(y)};
            pos += 2;
            return true;
        };
        auto finger = [&]() {
            double f;
            // The range test comes before the cast, which keeps the conversion to int defined.
            // Comparing the cast value with the original refuses 1.5.
            if (pos >= w.size() || !Number(w[pos], f) || f < 0 || f > 11 || f != double(int(f))) return false;
            c.finger = int(f);
            ++pos;
            return true;
        };
        const std::string& v = c.verb;
        if (v == "wait") {
            if (!seconds(c.seconds)) return fail("wait wants seconds");
        } else if (v == "frames") {
            double n;
            if (pos >= w.size() || !Number(w[pos], n) || n < 0 || n != double(int64_t(n)))
                return fail("frames wants a frame count");
            c.count = int64_t(n);
            ++pos;
        } else if (v == "down" || v == "move" || v == "up") {
            if (!finger()) return fail(v + " wants a finger 0..11");
            if (!position(c.a)) return fail(v + " wants a position");
        } else if (v == "tap") {
            if (!position(c.a)) return fail("tap wants a position");
        } else if (v == "drag") {
            if (!position(c.a) || !position(c.b)) return fail("drag wants two positions");
            if (!seconds(c.seconds)) return fail("drag wants seconds");
        } else if (v == "hold") {
            if (!position(c.a)) return fail("hold wants a position");
            if (!seconds(c.seconds)) return fail("hold wants seconds");
        } else if (v == "ready") {
            // The time limit when none is written. "ready 0" allows a single check and fails at
            // once if the game is not ready.
            c.seconds = 10;
            if (pos < w.size() && !seconds(c.seconds)) return fail("ready wants seconds or nothing");
        } else if (v == "focus-lost" || v == "quit") {
        } else if (extensions_.count(v)) {
            c.args.assign(w.begin() + 1, w.end());
            pos = w.size();
        } else {
            return fail("unknown command '" + v + "'");
        }
        if (pos != w.size()) return fail("unexpected '" + w[pos] + "'");
        commands_.push_back(c);
    }
    return true;
}

// Runs when the command does, so a name gives the place where its target is now. On failure it
// records the message itself, which is why callers hand Fail an empty reason.
bool ScriptRunner::Resolve(const ScriptPosition& p, Engine::Vec2& out, int line) {
    if (!p.named) {
        out = p.pixels;
        return true;
    }
    std::optional<Engine::Vec2> r;
    if (resolver_) r = resolver_(p.name);
    if (!r) {
        failure_ = "line " + std::to_string(line) + ": position @" + p.name + " names nothing live";
        return false;
    }
    out = *r;
    return true;
}

void ScriptRunner::Pointer(Engine::Application& app, Engine::RawPointerEvent::Kind kind, int finger,
                           Engine::Vec2 topLeft) {
    Engine::RawPointerEvent e;
    e.kind = kind;
    e.pointerId = SCRIPT_POINTER_BASE + uint64_t(finger);
    e.requestedFingerId = finger;
    float h = float(app.GetPlatformRef().ScreenHeight());
    // Scripts count y from the top and the engine from the bottom: 20 on a screen 720 high becomes
    // 700.
    e.position = {topLeft.x, h - topLeft.y};
    app.InjectPointer(e);
}

void ScriptRunner::Fail(Engine::Application& app, int line, const std::string& why) {
    // The first message is kept, so the one from Resolve is not overwritten. Moving index_ to the
    // end stops the remaining commands from running.
    if (failure_.empty()) failure_ = "line " + std::to_string(line) + ": " + why;
    index_ = commands_.size();
    app.RequestQuit(1);
}

// phase_ must return to 0 with each step, since a command takes phase 0 as its cue to set up its
// start time, count or positions.
void ScriptRunner::Next() {
    ++index_;
    phase_ = 0;
}

void ScriptRunner::BeforeFrame(Engine::Application& app) {
    using Kind = Engine::RawPointerEvent::Kind;
    const double now = Engine::Time::time;
    // A branch that continues lets the following command start within the same frame; one that
    // returns gives the frame to the game. Each injected event ends its frame, so a down and its
    // up are never delivered together.
    while (index_ < commands_.size()) {
        const ScriptCommand& c = commands_[index_];
        const std::string& v = c.verb;
        if (v == "wait") {
            if (phase_ == 0) {
                startTime_ = now;
                phase_ = 1;
            }
            // The small tolerance absorbs rounding in summed frame times: ten steps of 0.1 add up
            // to slightly less than 1, and "wait 1" would otherwise last one frame more.
            if (now - startTime_ >= c.seconds - 1e-9) {
                Next();
                continue;
            }
            return;
        }
        if (v == "frames") {
            if (phase_ == 0) {
                framesLeft_ = c.count;
                phase_ = 1;
            }
            // "frames 2" returns on two calls, and on the third the next command starts. "frames
            // 0" takes no frame at all.
            if (framesLeft_ <= 0) {
                Next();
                continue;
            }
            --framesLeft_;
            return;
        }
        if (v == "ready") {
            if (!readyCheck_) return Fail(app, c.line, "ready: nothing in this run reports readiness");
            if (phase_ == 0) {
                startTime_ = now;
                phase_ = 1;
            }
            // Asked before the time limit is tested, so a game that becomes ready on the very last
            // frame still passes.
            if (readyCheck_()) {
                Next();
                continue;
            }
            if (now - startTime_ >= c.seconds - 1e-9) {
                std::ostringstream why;
                why << "not ready after " << c.seconds << " seconds";
                return Fail(app, c.line, why.str());
            }
            return;
        }
        if (v == "quit") {
            index_ = commands_.size();
            app.RequestQuit(0);
            return;
        }
        if (v == "focus-lost") {
            app.InjectFocusLost();
            Next();
            return;
        }
        if (v == "down" || v == "move" || v == "up") {
            Engine::Vec2 p;
            if (!Resolve(c.a, p, c.line)) return Fail(app, c.line, "");
            Pointer(app, v == "down" ? Kind::Down : (v == "up" ? Kind::Up : Kind::Move), c.finger, p);
            Next();
            return;
        }
        if (v == "tap") {
            if (phase_ == 0) {
                if (!Resolve(c.a, from_, c.line)) return Fail(app, c.line, "");
                Pointer(app, Kind::Down, 0, from_);
                phase_ = 1;
                return;
            }
            // Released at the saved point, not at a fresh lookup, so a target that moved in
            // between does not turn the tap into a drag.
            Pointer(app, Kind::Up, 0, from_);
            Next();
            return;
        }
        if (v == "drag") {
            if (phase_ == 0) {
                // Both ends are resolved before the finger goes down, so an unknown end fails the
                // script without leaving a finger pressed.
                if (!Resolve(c.a, from_, c.line) || !Resolve(c.b, to_, c.line)) return Fail(app, c.line, "");
                Pointer(app, Kind::Down, 0, from_);
                startTime_ = now;
                phase_ = 1;
                return;
            }
            if (phase_ == 1) {
                // The share of the drag's time that has passed: 0.25 seconds into a one-second
                // drag from x 100 to x 300, the finger is at 150. A drag of 0 seconds counts as
                // complete, which avoids the division by zero.
                double t = c.seconds > 0 ? (now - startTime_) / c.seconds : 1.0;
                if (t >= 1.0) {
                    // The finger lands exactly on the end point, however the frames fell, and is
                    // lifted there one frame later.
                    Pointer(app, Kind::Move, 0, to_);
                    phase_ = 2;
                } else {
                    Pointer(app, Kind::Move, 0, Engine::Lerp(from_, to_, float(t)));
                }
                return;
            }
            Pointer(app, Kind::Up, 0, to_);
            Next();
            return;
        }
        if (v == "hold") {
            if (phase_ == 0) {
                if (!Resolve(c.a, from_, c.line)) return Fail(app, c.line, "");
                Pointer(app, Kind::Down, 0, from_);
                startTime_ = now;
                phase_ = 1;
                return;
            }
            // First reached on the frame after the press, so even "hold" with 0 seconds keeps the
            // finger down for one frame.
            if (now - startTime_ >= c.seconds - 1e-9) {
                Pointer(app, Kind::Up, 0, from_);
                Next();
            }
            return;
        }
        auto ext = extensions_.find(v);
        if (ext != extensions_.end()) {
            // An empty text means success; anything else becomes the failure message for this
            // line.
            std::string err = ext->second(c);
            if (!err.empty()) return Fail(app, c.line, err);
            Next();
            return;
        }
        // Load has already refused unknown verbs, so this catches a verb that was added there
        // without a branch here.
        return Fail(app, c.line, "unknown command '" + v + "'");
    }
    // Reached once no command is left, so an empty script asks to quit on its first frame.
    app.RequestQuit(0);
}

}  // namespace App
