// Small fixtures for interface tests: a platform without a window, a canvas of a given screen size,
// images laid out by anchored position and size, and a handler that records the events it gets.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace UiTest {

using namespace Engine;

/// A platform with a fixed screen and nothing else: frames run, nothing is drawn.
class FakePlatform final : public Platform {
public:
    FakePlatform(int w = 1024, int h = 768) : w_(w), h_(h) {}
    LocalDateTime localTime;  ///< what LocalTime answers (tests set the hour of day)
    bool Init(const PlatformOptions&, std::string&) override { return true; }
    void Shutdown() override {}
    void PollEvents(std::vector<PlatformEvent>&) override {}
    void Present() override {}
    bool IsHeadless() const override { return true; }
    bool HasGraphics() const override { return false; }
    int ScreenWidth() const override { return w_; }
    int ScreenHeight() const override { return h_; }
    void SetResolution(int w, int h, bool) override {
        w_ = w;
        h_ = h;
    }
    void DrawableSize(int& w, int& h) const override {
        w = w_;
        h = h_;
    }
    std::string PreferredLocale() const override { return "en-US"; }
    LocalDateTime LocalTime() const override { return localTime; }
    double MonotonicSeconds() const override { return 0; }
    std::string DataFolder() const override { return "/tmp"; }
    std::string ExecutableFolder() const override { return "/tmp/"; }

private:
    int w_, h_;
};

/// A root canvas at a reference resolution on a screen of the given size.
inline Canvas* MakeCanvas(World& world, Vec2 screen, Vec2 reference = {1024, 768},
                          const char* name = "Canvas") {
    Node* n = world.CreateNode(name);
    n->SetLayer(5);
    auto* c = n->AddComponent<Canvas>();
    c->referenceResolution = reference;
    c->screenSizeOverride = screen;
    return c;
}

/// A node with a RectTransform under parent.
inline RectTransform* MakeRect(Node* parent, const std::string& name, Vec2 pos, Vec2 size,
                               Vec2 anchorMin = {0.5f, 0.5f}, Vec2 anchorMax = {0.5f, 0.5f},
                               Vec2 pivot = {0.5f, 0.5f}) {
    Node* n = parent->GetWorld().CreateNode(name, parent);
    n->SetLayer(5);
    auto* rt = n->AddComponent<RectTransform>();
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
}

/// A node with a RectTransform and an Image.
inline Image* MakeImage(Node* parent, const std::string& name, Vec2 pos, Vec2 size) {
    RectTransform* rt = MakeRect(parent, name, pos, size);
    return rt->GetNode()->AddComponent<Image>();
}

/// Records the pointer events a node gets ("name:kind" in order) into a shared log.
class Recorder : public PointerHandler {
public:
    std::vector<std::string>* log = nullptr;
    std::vector<PointerEventKind> kinds;  // empty: every kind
    bool HandlesPointerEvent(PointerEventKind k) const override {
        if (kinds.empty()) return true;
        for (auto x : kinds)
            if (x == k) return true;
        return false;
    }
    void OnPointerEvent(PointerEventKind k, PointerEventData&) override {
        static const char* names[] = {"enter", "exit",   "down",   "up",     "click", "drag",
                                      "drop",  "scroll", "updsel", "select", "desel", "move",
                                      "ipd",   "begin",  "end",    "submit", "cancel"};
        if (log) log->push_back(GetNode()->Name() + ":" + names[int(k)]);
    }
};

inline Recorder* Record(Node* n, std::vector<std::string>& log, std::vector<PointerEventKind> kinds = {}) {
    auto* r = n->AddComponent<Recorder>();
    r->log = &log;
    r->kinds = std::move(kinds);
    return r;
}

/// Drives the event system frame by frame with raw pointer events (no application loop).
struct PointerDriver {
    EventSystem* events;
    void Frame(std::vector<RawPointerEvent> ev = {}) {
        Input::BeginFrame(ev);
        events->Process();
    }
    static RawPointerEvent Down(Vec2 p, uint64_t id = 1) { return {RawPointerEvent::Kind::Down, id, p}; }
    static RawPointerEvent MoveTo(Vec2 p, uint64_t id = 1) { return {RawPointerEvent::Kind::Move, id, p}; }
    static RawPointerEvent Up(Vec2 p, uint64_t id = 1) { return {RawPointerEvent::Kind::Up, id, p}; }
};

}  // namespace UiTest
