/*
 * Moves one progress value, timer, towards 1 on a press and towards 0 on a release, and derives
 * the node's scale from it. ZoomIn and ZoomOut only choose the direction; LateUpdate does the
 * movement and goes back to Static at the end.
 */
#include "game/components/ButtonObject.h"

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"

namespace Game::Components {

namespace {
constexpr float SPEED = 6;  // a full press takes a sixth of a second
}

void ButtonObject::InitParams(float inX, float inY, float outX, float outY) {
    zoomInScaleX = inX;
    zoomInScaleY = inY;
    zoomOutScaleX = outX;
    zoomOutScaleY = outY;
}

void ButtonObject::ZoomIn() {
    if (timer >= 1) return;
    anim = Anim::ZoomIn;
}

void ButtonObject::ZoomOut() {
    if (timer <= 0) return;
    anim = Anim::ZoomOut;
}

void ButtonObject::LateUpdate() {
    Engine::Node* n = GetNode();
    float dt = Engine::Time::deltaTime;
    if (anim == Anim::ZoomIn) {
        timer += SPEED * dt;
        // With the default scales and dt 0.05, the first step brings timer to 0.3 and the scale to
        // 1.075.
        curScaleX = Engine::Lerp(zoomOutScaleX, zoomInScaleX, timer);
        curScaleY = Engine::Lerp(zoomOutScaleY, zoomInScaleY, timer);
        // Both axes must have arrived. The test relies on a pressed scale larger than the released
        // one; with a smaller one it would hold on the first frame and the node would jump.
        if (zoomInScaleX <= curScaleX && curScaleY >= zoomInScaleY) {
            n->SetLocalScale({zoomInScaleX, zoomInScaleY, 1});
            anim = Anim::Static;
        } else {
            n->SetLocalScale({curScaleX, curScaleY, 1});
        }
    } else if (anim == Anim::ZoomOut) {
        // Counting down from the present timer lets a half-done press turn back without a jump.
        timer -= SPEED * dt;
        curScaleX = Engine::Lerp(zoomOutScaleX, zoomInScaleX, timer);
        curScaleY = Engine::Lerp(zoomOutScaleY, zoomInScaleY, timer);
        if (zoomOutScaleX >= curScaleX && curScaleY <= zoomOutScaleY) {
            n->SetLocalScale({zoomOutScaleX, zoomOutScaleY, 1});
            anim = Anim::Static;
        } else {
            n->SetLocalScale({curScaleX, curScaleY, 1});
        }
    }
}

std::unique_ptr<Engine::Component> ButtonObject::Clone() const {
    auto c = std::make_unique<ButtonObject>();
    c->anim = anim;
    c->zoomInScaleX = zoomInScaleX;
    c->zoomInScaleY = zoomInScaleY;
    c->zoomOutScaleX = zoomOutScaleX;
    c->zoomOutScaleY = zoomOutScaleY;
    c->curScaleX = curScaleX;
    c->curScaleY = curScaleY;
    c->timer = timer;
    return c;
}

}  // namespace Game::Components
