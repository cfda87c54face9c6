/*
 * Animates the map's background from the frame's delta time: each Update advances its component's
 * own timer or position and writes the result to nodes. Blinking is one small state machine,
 * BlinkStep, which the townsfolk, the cat and the sun or moon run from their own Update once Awake
 * or Start has looked up the eye and set the first wait. The registration at the end ties
 * component names to factories, the car manager's included.
 */
#include "game/mapscreen/MapViewAmbience.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "game/mapscreen/MapViewCars.h"

namespace Game::MapScreen {

void SetAnchoredPosition(Engine::Node* node, Engine::Vec2 position) {
    if (!node) return;
    if (auto* rect = node->GetComponent<Engine::RectTransform>())
        rect->SetAnchoredPosition(position);
    else
        node->SetLocalPosition({position.x, position.y, node->LocalPosition().z});
}

namespace {

constexpr int MIN_CLOUD_SPEED = 20, MAX_CLOUD_SPEED = 39;
// A blink: the timer runs at this many units a second, shutting up to HALF and opening up to END.
constexpr float BLINK_SPEED = 5, BLINK_HALF = 0.5f, BLINK_END = 1;
constexpr float BLINK_SLOPE = (1 - MapViewBlinker::CLOSED_SCALE) / BLINK_HALF;

void SetScaleY(Engine::Node* node, float y) {
    if (node) node->SetLocalScale({1, y, 1});
}

}  // namespace

// ---- clouds ----

void MapViewClound::RandomParams() {
    curX = maxX;
    curY = Engine::Random::RandFloat(minY, maxY);
    speed = float(Engine::Random::RandInt(MIN_CLOUD_SPEED, MAX_CLOUD_SPEED));
}

void MapViewClound::Start() {
    RandomParams();
    // Replaces the right-end x that RandomParams has just set, so the clouds are already spread
    // over the sky on opening; it has to come after that call.
    curX = Engine::Random::RandFloat(minX, maxX);
    SetAnchoredPosition(GetNode(), {curX, curY});
}

void MapViewClound::Update() {
    curX -= Engine::Time::deltaTime * speed;
    if (curX < minX) RandomParams();
    SetAnchoredPosition(GetNode(), {curX, curY});
}

// ---- blinking ----

float MapViewBlinker::NextBlinkWait() {
    return float(Engine::Random::RandInt(3, 4));
}

void MapViewBlinker::BlinkStep(float dt) {
    if (!isBlink) {
        blinkTimer -= dt;
        if (blinkTimer <= 0) isBlink = true;  // the timer keeps its value: the blink starts from it
        return;
    }
    blinkTimer += BLINK_SPEED * dt;
    Engine::Node* e = eye.Get();
    if (blinkTimer <= BLINK_HALF) {
        SetScaleY(e, 1 - BLINK_SLOPE * blinkTimer);
    } else if (blinkTimer <= BLINK_END) {
        SetScaleY(e, CLOSED_SCALE + BLINK_SLOPE * (blinkTimer - BLINK_HALF));
    } else {
        // A frame rarely lands exactly on the end, so full height is set outright instead of
        // keeping the last computed scale.
        SetScaleY(e, 1);
        isBlink = false;
        blinkTimer = NextBlinkWait();
    }
}

void MapViewCharacter::Awake() {
    Engine::Node* n = GetNode();
    eye = n->FindChild("Eye");
    leftHand = n->FindChild("LeftHand");
    rightHand = n->FindChild("RightHand");
    blinkTimer = 0;  // the first blink comes at once
}

void MapViewCharacter::Update() {
    const float dt = Engine::Time::deltaTime;
    animTimer += dt;
    if (animTimer >= 1) animTimer -= 1;
    // Triangle wave from 0 up to 0.5 and back, so the hands reverse without a jump: at animTimer
    // 0.75, u is 0.25 and both hands stand at 0 degrees.
    const float u = animTimer <= 0.5f ? animTimer : 1 - animTimer;
    if (Engine::Node* h = leftHand.Get()) h->SetLocalEulerZ(8 * u - 2);
    if (Engine::Node* h = rightHand.Get()) h->SetLocalEulerZ(36 * u - 9);
    BlinkStep(dt);
}

void MapViewCat::Start() {
    eye = GetNode()->FindChild("Eye");
    blinkTimer = NextBlinkWait();
}

void MapViewCat::Update() {
    BlinkStep(Engine::Time::deltaTime);
}

void MapViewSunMoon::Start() {
    eye = GetNode()->FindChild("Eye");
    light = GetNode()->FindChild("Light");
    blinkTimer = NextBlinkWait();
}

void MapViewSunMoon::Update() {
    const float dt = Engine::Time::deltaTime;
    BlinkStep(dt);
    if (Engine::Node* rays = light.Get()) {
        angle -= RAYS_DEGREES_PER_SECOND * dt;
        rays->SetEulerZ(angle);
    }
}

// ---- registration ----

namespace {
template <class T>
void RegisterAmbience(const char* name) {
    // Both factory arguments are ignored: a component made by name starts from its member
    // defaults.
    Engine::ComponentRegistry::Register(name, [](const nlohmann::json&, const Engine::TemplateContext&) {
        return std::unique_ptr<Engine::Component>(std::make_unique<T>());
    });
}
}  // namespace

void RegisterMapAmbience() {
    RegisterAmbience<MapViewCarManager>("MapViewCarManager");
    RegisterAmbience<MapViewClound>("MapViewClound");
    RegisterAmbience<MapViewCharacter>("MapViewCharacter");
    RegisterAmbience<MapViewCat>("MapViewCat");
    RegisterAmbience<MapViewSunMoon>("MapViewSunMoon");
}

}  // namespace Game::MapScreen
