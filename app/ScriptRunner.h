// Plays a scenario script: one command a line, '#' starts a comment. Positions are "X Y" in screen
// pixels with the origin at the top left, or a name ("@ID", "@#INDEX", "@/PATH") resolved by the game.
// A malformed line (an unknown command, a wrong number of words, a number that is not finite or out of
// its range, a NUL byte) fails the whole run before the first frame, naming its line. A position that
// names nothing live or falls outside the screen fails the run when it is reached.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/Math.h"

namespace App {

struct ScriptPosition {
    bool named = false;
    Engine::Vec2 pixels;  ///< top-left origin, when not named
    std::string name;     ///< the text after '@'
};

struct ScriptCommand {
    std::string verb;
    int line = 0;
    int finger = 0;
    double seconds = 0;
    int64_t count = 0;
    ScriptPosition a, b;
    std::vector<std::string> args;  ///< remaining words (extension commands)
};

class ScriptRunner {
public:
    /// The longest wait, drag, hold or ready timeout: an hour of frame time.
    static constexpr double MAX_SECONDS = 3600;
    /// The most frames one "frames" command waits (about a day at 60 frames a second).
    static constexpr int64_t MAX_FRAMES = 5000000;
    /// Pixel coordinates beyond this are no screen position on any screen the game runs on.
    static constexpr double MAX_PIXEL = 100000;

    /// An extension command: runs once, in one frame; returns an error text or "" on success.
    using Extension = std::function<std::string(const ScriptCommand&)>;
    /// Turns a named position into top-left screen pixels, or nothing when it names nothing live.
    using Resolver = std::function<std::optional<Engine::Vec2>(const std::string& name)>;
    /// "look": moves the view onto the named item; returns an error text or "" on success.
    using Look = std::function<std::string(const std::string& name)>;

    /// An extension taking exactly `words` words after its verb (checked when the script is loaded).
    void RegisterCommand(const std::string& verb, Extension run, size_t words = 1) {
        extensions_[verb] = {std::move(run), words};
    }
    void SetResolver(Resolver r) { resolver_ = std::move(r); }
    void SetLook(Look l) { look_ = std::move(l); }
    /// What "ready [S]" waits for: no loading screen and the open screen or place takes touches.
    void SetReadyCheck(std::function<bool()> check) { readyCheck_ = std::move(check); }

    /// Parses a script; false with error set ("line N: reason") on the first malformed line.
    bool Load(const std::string& text, std::string& error);
    bool LoadFile(const std::string& path, std::string& error);

    /// Called before every frame: injects this frame's input. Requests quit at the end of the script
    /// (status 0) or on a failure (status 1, message in Failure()).
    void BeforeFrame(Engine::Application& app);
    /// A failure found after its command ran (a screenshot that could not be written once the frame
    /// was drawn): the run stops before the next frame and ends with status 1.
    void ReportFailure(int line, const std::string& why);
    bool Finished() const { return index_ >= commands_.size(); }
    const std::string& Failure() const { return failure_; }

private:
    struct ExtensionEntry {
        Extension run;
        size_t words = 1;
    };
    /// The position in top-left pixels, or an error text when it names nothing live or lies off the
    /// screen.
    std::string Resolve(Engine::Application& app, const ScriptPosition& p, Engine::Vec2& out);
    void Pointer(Engine::Application& app, Engine::RawPointerEvent::Kind kind, int finger,
                 Engine::Vec2 topLeft);
    void Fail(Engine::Application& app, int line, const std::string& why);
    void Next();

    std::vector<ScriptCommand> commands_;
    std::map<std::string, ExtensionEntry> extensions_;
    Resolver resolver_;
    Look look_;
    std::function<bool()> readyCheck_;
    size_t index_ = 0;
    int phase_ = 0;         // progress inside the current command
    double startTime_ = 0;  // engine time when the current command began
    int64_t framesLeft_ = 0;
    Engine::Vec2 from_, to_;  // resolved positions of the current command
    std::string failure_;
};

}  // namespace App
