#include "app/Harness.h"

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

namespace App {

Harness::Harness(ScriptRunner& runner, Engine::World& world) : world_(world) {
    // "screenshot PATH": the frame drawn in the frame that runs this command, as a PNG.
    runner.RegisterCommand("screenshot", [this](const ScriptCommand& c) -> std::string {
        if (c.args.size() != 1) return "screenshot wants one path";
        pendingScreenshot_ = c.args[0];
        pendingLine_ = c.line;
        return "";
    });
    // After the world and interface passes, before the end-of-frame routines and the present.
    hook_ = world.AddStageHook(
        Engine::FrameStage::Render, [this] { AfterRender(); }, 1000);
}

Harness::~Harness() {
    world_.RemoveStageHook(hook_);
}

void Harness::AfterRender() {
    if (pendingScreenshot_.empty()) return;
    if (!Engine::Renderer::Get().SaveScreenshot(pendingScreenshot_))
        Engine::Log::Error("line " + std::to_string(pendingLine_) +
                           ": screenshot failed: " + pendingScreenshot_);
    pendingScreenshot_.clear();
}

}  // namespace App
