// A wobble of 1.6 seconds: the node's world rotation about z swings 6 degrees each way and back to 0,
// stepped once a frame at the end of the frame by a routine of its own.
//
// Template fields: none.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace Game::Components {

class ShakeObject : public Engine::Component {
public:
    bool isShake = false;  ///< wobbling now
    float val = 0;         ///< the angle shown, degrees
    float time = 0;        ///< seconds into the wobble

    /// Starts the wobble from its beginning (restarting one that is running); the argument does not
    /// change this.
    void IsShake(bool shake);
    /// The angle of the wobble at t seconds, degrees.
    static float AngleAt(float t);

    std::unique_ptr<Engine::Component> Clone() const override;

private:
    Engine::Co Wobble();
    Engine::RoutineHandle routine_;
};

}  // namespace Game::Components
