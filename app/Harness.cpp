#include "app/Harness.h"

#include "engine/render/Renderer.h"

namespace App {

Harness::Harness(ScriptRunner& runner, Engine::World& world) : runner_(runner), world_(world) {
    // "screenshot PATH": the frame drawn in the frame that runs this command, as a PNG.
    runner.RegisterCommand(
        "screenshot",
        [this](const ScriptCommand& c) -> std::string {
            pendingScreenshot_ = c.args[0];
            pendingLine_ = c.line;
            return "";
        },
        1);
    // After the world and interface passes, before the end-of-frame routines and the present.
    hook_ = world.AddStageHook(
        Engine::FrameStage::Render, [this] { AfterRender(); }, 1000);
}

Harness::~Harness() {
    world_.RemoveStageHook(hook_);
}

void Harness::AfterRender() {
    if (pendingScreenshot_.empty()) return;
    std::string why;
    if (!Engine::Renderer::Get().SaveScreenshot(pendingScreenshot_, &why))
        runner_.ReportFailure(pendingLine_, "screenshot " + pendingScreenshot_ + " not written: " + why);
    pendingScreenshot_.clear();
}

}  // namespace App
