// The small motions of the town map besides the cars: clouds drifting to the left, townsfolk waving,
// and a cat and the sun or moon that blink, the sun's or moon's rays turning slowly. The map screen
// puts them on the nodes of its picture by name (RegisterMapAmbience makes them known); positions are
// anchored positions in the picture's interface units.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"

namespace Game::MapScreen {

/// Sets a node's anchored position (its local position when it has no rectangle).
void SetAnchoredPosition(Engine::Node* node, Engine::Vec2 position);

/// Drifts left across the sky; past the left end it comes back at the right end at a new height
/// and speed.
class MapViewClound : public Engine::Component {
public:
    MapViewClound() { receivesUpdate = true; }

    float minX = -2400, maxX = 2400;
    float minY = 1280, maxY = 1500;
    float curX = 0, curY = 0;
    float speed = 0;  ///< interface units per second, 20 to 39

    /// At the right end, at a random height and speed.
    void RandomParams();
    void Start() override;
    void Update() override;
};

/// The blink of an "Eye" child: after a wait of 3 or 4 whole seconds the eye shuts to a tenth of its
/// height and opens again within 0.2 seconds. Without an eye the timers run and nothing changes.
class MapViewBlinker : public Engine::Component {
public:
    static constexpr float CLOSED_SCALE = 0.1f;

    MapViewBlinker() { receivesUpdate = true; }

    Engine::Handle<Engine::Node> eye;  ///< "Eye"
    float blinkTimer = 0;              ///< seconds to the next blink; the blink's progress while blinking
    bool isBlink = false;

    /// One frame of the blink.
    void BlinkStep(float dt);
    /// A new wait before the next blink: 3 or 4 seconds.
    static float NextBlinkWait();
};

/// A waving townsperson: the hands swing once a second, and it blinks (its first blink at once).
class MapViewCharacter : public MapViewBlinker {
public:
    Engine::Handle<Engine::Node> leftHand;   ///< "LeftHand": swings between -2 and 2 degrees
    Engine::Handle<Engine::Node> rightHand;  ///< "RightHand": between -9 and 9 degrees
    float animTimer = 0;                     ///< 0..1, one swing a second

    void Awake() override;
    void Update() override;
};

class MapViewCat : public MapViewBlinker {
public:
    void Start() override;
    void Update() override;
};

/// The sun or the moon: it blinks, and its rays "Light" turn clockwise 10 degrees a second.
class MapViewSunMoon : public MapViewBlinker {
public:
    static constexpr float RAYS_DEGREES_PER_SECOND = 10;

    Engine::Handle<Engine::Node> light;  ///< "Light": the rays
    float angle = 0;

    void Start() override;
    void Update() override;
};

/// Makes the ambience components known by name ("MapViewCarManager", "MapViewClound",
/// "MapViewCharacter", "MapViewCat", "MapViewSunMoon"), for the map screen to put on its nodes.
void RegisterMapAmbience();

}  // namespace Game::MapScreen
