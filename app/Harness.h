// The scenario commands that look at the running game: screenshots of the frame being drawn. A
// screenshot that cannot be written fails the run.
#pragma once

#include <string>

#include "app/ScriptRunner.h"
#include "engine/core/World.h"

namespace App {

class Harness {
public:
    /// Registers the commands on the runner and hooks into the world's frame.
    Harness(ScriptRunner& runner, Engine::World& world);
    ~Harness();

private:
    void AfterRender();

    ScriptRunner& runner_;
    Engine::World& world_;
    int hook_ = 0;
    std::string pendingScreenshot_;
    int pendingLine_ = 0;
};

}  // namespace App
