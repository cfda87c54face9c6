#include "app/ScriptRunner.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/Time.h"
#include "engine/platform/Platform.h"

namespace App {
namespace {
constexpr uint64_t SCRIPT_POINTER_BASE = 0x5C00000000ULL;

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> w;
    std::istringstream in(line);
    std::string s;
    while (in >> s) w.push_back(s);
    return w;
}
/// A whole word that is a finite number ("nan", "inf" and overflowing texts are no numbers here).
bool Number(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && *end == 0 && std::isfinite(out);
}
std::string Printable(const std::string& raw) {
    std::string out;
    for (char ch : raw) out += ch == 0 ? std::string("\\0") : std::string(1, ch);
    return out;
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
    commands_.clear();
    failure_.clear();
    index_ = 0;
    phase_ = 0;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(lineNo) + ": " + why + " (" + Printable(raw) + ")";
            return false;
        };
        if (raw.find('\0') != std::string::npos) return fail("a NUL byte in the line");
        size_t hash = raw.find('#');
        if (hash != std::string::npos && !(hash > 0 && raw[hash - 1] == '@')) raw = raw.substr(0, hash);
        std::vector<std::string> w = Words(raw);
        if (w.empty()) continue;
        ScriptCommand c;
        c.verb = w[0];
        c.line = lineNo;
        size_t pos = 1;
        auto seconds = [&](double& out) {
            if (pos >= w.size() || !Number(w[pos], out) || out < 0 || out > MAX_SECONDS) return false;
            ++pos;
            return true;
        };
        auto coordinate = [&](size_t at, float& out) {
            double v;
            if (!Number(w[at], v) || std::fabs(v) > MAX_PIXEL) return false;
            out = float(v);
            return true;
        };
        auto position = [&](ScriptPosition& p) {
            if (pos >= w.size()) return false;
            if (w[pos][0] == '@') {
                if (w[pos].size() < 2) return false;
                p.named = true;
                p.name = w[pos].substr(1);
                ++pos;
                return true;
            }
            if (pos + 1 >= w.size() || !coordinate(pos, p.pixels.x) || !coordinate(pos + 1, p.pixels.y))
                return false;
            pos += 2;
            return true;
        };
        auto finger = [&]() {
            double f;
            if (pos >= w.size() || !Number(w[pos], f) || f < 0 || f > 11 || f != std::floor(f)) return false;
            c.finger = int(f);
            ++pos;
            return true;
        };
        const std::string secondsRange = " from 0 to " + std::to_string(int(MAX_SECONDS));
        const std::string& v = c.verb;
        if (v == "wait") {
            if (!seconds(c.seconds)) return fail("wait wants seconds" + secondsRange);
        } else if (v == "frames") {
            double n;
            if (pos >= w.size() || !Number(w[pos], n) || n < 0 || n > double(MAX_FRAMES) ||
                n != std::floor(n))
                return fail("frames wants a frame count from 0 to " + std::to_string(MAX_FRAMES));
            c.count = int64_t(n);
            ++pos;
        } else if (v == "down" || v == "move" || v == "up") {
            if (!finger()) return fail(v + " wants a finger 0..11");
            if (!position(c.a)) return fail(v + " wants a position");
        } else if (v == "tap") {
            if (!position(c.a)) return fail("tap wants a position");
        } else if (v == "drag") {
            if (!position(c.a) || !position(c.b)) return fail("drag wants two positions");
            if (!seconds(c.seconds)) return fail("drag wants seconds" + secondsRange);
        } else if (v == "hold") {
            if (!position(c.a)) return fail("hold wants a position");
            if (!seconds(c.seconds)) return fail("hold wants seconds" + secondsRange);
        } else if (v == "look") {
            if (!position(c.a) || !c.a.named || c.a.name[0] == '/')
                return fail("look wants an item, @ID or @#INDEX");
        } else if (v == "ready") {
            c.seconds = 10;
            if (pos < w.size() && !seconds(c.seconds))
                return fail("ready wants seconds" + secondsRange + " or nothing");
        } else if (v == "focus-lost" || v == "quit") {
        } else if (auto ext = extensions_.find(v); ext != extensions_.end()) {
            if (w.size() - 1 != ext->second.words)
                return fail(v + " wants " + std::to_string(ext->second.words) +
                            (ext->second.words == 1 ? " word" : " words") + " after it");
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

std::string ScriptRunner::Resolve(Engine::Application& app, const ScriptPosition& p, Engine::Vec2& out) {
    if (!p.named) {
        out = p.pixels;
    } else {
        std::optional<Engine::Vec2> r;
        if (resolver_) r = resolver_(p.name);
        if (!r) return "position @" + p.name + " names nothing live";
        out = *r;
    }
    // A touch off the screen reaches nothing on a device: a script that makes one has lost its way.
    Engine::Platform& platform = app.GetPlatformRef();
    const float w = float(platform.ScreenWidth()), h = float(platform.ScreenHeight());
    if (!(out.x >= 0 && out.x < w && out.y >= 0 && out.y < h)) {
        std::ostringstream why;
        why << "position " << (p.named ? "@" + p.name + " at " : std::string()) << out.x << " " << out.y
            << " is outside the " << w << "x" << h << " screen";
        return why.str();
    }
    return "";
}

void ScriptRunner::Pointer(Engine::Application& app, Engine::RawPointerEvent::Kind kind, int finger,
                           Engine::Vec2 topLeft) {
    Engine::RawPointerEvent e;
    e.kind = kind;
    e.pointerId = SCRIPT_POINTER_BASE + uint64_t(finger);
    e.requestedFingerId = finger;
    float h = float(app.GetPlatformRef().ScreenHeight());
    e.position = {topLeft.x, h - topLeft.y};
    app.InjectPointer(e);
}

void ScriptRunner::Fail(Engine::Application& app, int line, const std::string& why) {
    if (failure_.empty()) failure_ = "line " + std::to_string(line) + ": " + why;
    index_ = commands_.size();
    app.RequestQuit(1);
}

void ScriptRunner::ReportFailure(int line, const std::string& why) {
    if (failure_.empty()) failure_ = "line " + std::to_string(line) + ": " + why;
    index_ = commands_.size();
}

void ScriptRunner::Next() {
    ++index_;
    phase_ = 0;
}

void ScriptRunner::BeforeFrame(Engine::Application& app) {
    using Kind = Engine::RawPointerEvent::Kind;
    const double now = Engine::Time::time;
    if (!failure_.empty()) {
        app.RequestQuit(1);
        return;
    }
    std::string why;
    while (index_ < commands_.size()) {
        const ScriptCommand& c = commands_[index_];
        const std::string& v = c.verb;
        if (v == "wait") {
            if (phase_ == 0) {
                startTime_ = now;
                phase_ = 1;
            }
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
            if (!(why = Resolve(app, c.a, p)).empty()) return Fail(app, c.line, why);
            Pointer(app, v == "down" ? Kind::Down : (v == "up" ? Kind::Up : Kind::Move), c.finger, p);
            Next();
            return;
        }
        if (v == "tap") {
            if (phase_ == 0) {
                if (!(why = Resolve(app, c.a, from_)).empty()) return Fail(app, c.line, why);
                Pointer(app, Kind::Down, 0, from_);
                phase_ = 1;
                return;
            }
            Pointer(app, Kind::Up, 0, from_);
            Next();
            return;
        }
        if (v == "drag") {
            if (phase_ == 0) {
                if (!(why = Resolve(app, c.a, from_)).empty() || !(why = Resolve(app, c.b, to_)).empty())
                    return Fail(app, c.line, why);
                Pointer(app, Kind::Down, 0, from_);
                startTime_ = now;
                phase_ = 1;
                return;
            }
            if (phase_ == 1) {
                double t = c.seconds > 0 ? (now - startTime_) / c.seconds : 1.0;
                if (t >= 1.0) {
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
                if (!(why = Resolve(app, c.a, from_)).empty()) return Fail(app, c.line, why);
                Pointer(app, Kind::Down, 0, from_);
                startTime_ = now;
                phase_ = 1;
                return;
            }
            if (now - startTime_ >= c.seconds - 1e-9) {
                Pointer(app, Kind::Up, 0, from_);
                Next();
            }
            return;
        }
        if (v == "look") {
            if (!look_) return Fail(app, c.line, "look: nothing in this run moves a view");
            if (!(why = look_(c.a.name)).empty()) return Fail(app, c.line, why);
            Next();
            return;
        }
        auto ext = extensions_.find(v);
        if (ext != extensions_.end()) {
            std::string err = ext->second.run(c);
            if (!err.empty()) return Fail(app, c.line, err);
            Next();
            return;
        }
        return Fail(app, c.line, "unknown command '" + v + "'");
    }
    app.RequestQuit(0);
}

}  // namespace App
