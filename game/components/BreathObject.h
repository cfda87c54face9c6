// A sprite that fades out and back in at intervals ("breathes"): after a wait it goes from opaque to
// transparent in one second and back in the next, then waits again.
//
// Works on the node's sprite renderer, or on an interface node's image when it has no renderer.
//
// Template fields: "isRandom": bool (waits of 2, 3 or 4 seconds at random) [true],
// "delayTime": seconds before the first breath when not random [0], "intervalTime": seconds
// between breaths when not random [0].
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Engine {
class SpriteRenderer;
class Image;
}  // namespace Engine

namespace Game::Components {

class BreathObject : public Engine::Component {
public:
    BreathObject() { receivesLateUpdate = true; }

    Engine::Handle<Engine::SpriteRenderer> sprite;  ///< own renderer (taken at start)
    float time = 0;                                 ///< seconds left of the wait, or seconds into the breath
    bool isBreath = false;                          ///< breathing now
    bool isRandom = true;                           ///< waits of 2, 3 or 4 whole seconds at random
    float delayTime = 0;                            ///< first wait when not random, seconds
    float intervalTime = 0;                         ///< later waits when not random, seconds

    void Start() override;
    void LateUpdate() override;
    std::unique_ptr<Engine::Component> Clone() const override;

private:
    void SetAlpha(float a);
    Engine::Handle<Engine::Image> image_;
};

}  // namespace Game::Components
