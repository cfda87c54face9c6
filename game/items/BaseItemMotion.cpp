// Motion animations of an item: the straight, accelerating fall with its bounces, the slide to a local
// point, bobbing in water, and the water drawing helpers (shader pairs, surface height, water ring).
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Shader.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/AudioConst.h"
#include "game/core/Constants.h"
#include "game/items/BaseItem.h"
#include "game/resources/AudioManager.h"
#include "game/resources/EffectManager.h"
#include "game/resources/GamePoolManager.h"

namespace Game::Items {

using Const::EffectConst;
using Const::PathConst;
using Const::ShaderConst;

namespace {
// Share of the vertical landing speed kept by a bounce. Height grows with the square of speed, so
// a bounce rises to about 0.16 of the fall before it: 5 units give 0.8, then 0.128.
constexpr float REBOUND_FACTOR = 0.4f;
constexpr float MIN_REBOUND_HEIGHT = 0.2f;
constexpr int MAX_REBOUNDS = 6;
constexpr float MAX_RISE_TIME = 0.5f;
constexpr float HOP_SPEED = 3.0f;
constexpr float FLOAT_SPEED_DECAY = 0.5f;
constexpr float SPLASH_LIFE = 3.0f;
constexpr float SPLASH_Z = -0.0003f;
constexpr float WATER_LINE_WIDTH = 1.44f;
constexpr const char* WATER_HEIGHT_PROPERTY = "_WaterHeight";

// The four sprite programs are the renderer's own, found by name (the bundle manager's shader table
// holds the same objects).
const Engine::Shader* ShaderByName(const char* name) {
    return Engine::Shader::Find(name);
}
}  // namespace

// Only sets the motion up; MoveStep plays it frame by frame. The saved position becomes the end
// point at once, so it already holds the resting place while the item is in the air.
void BaseItem::FreeFall(Engine::Vec2 startPoint, Engine::Vec2 endPoint, bool rebound) {
    moveAnimType = MoveAnimType::FreeFall;
    isDown = true;
    startMoveX = startPoint.x;
    startMoveY = startPoint.y;
    moveTime = 0;
    reboundNum = 0;
    needRebound = rebound;
    moveEndPoint = endPoint;
    SetArchiveDataPosition(endPoint);
    // Equal points give no direction and would divide by a zero length below. The item starts in
    // the rising phase instead and lands on the point it left.
    if (startPoint == endPoint) {
        // A hop in place.
        isDown = false;
        accSpeedX = 0;
        accSpeedY = accSpeed;
        moveYInitV = HOP_SPEED;
        return;
    }
    // Splits accSpeed along the line so that both axes arrive together. From (0, 5) to (3, 1), d
    // is (3, -4) and length is 5, which gives 0.6 and -0.8 of accSpeed.
    const Engine::Vec2 d = endPoint - startPoint;
    const float length = d.Length();
    accSpeedX = d.x * accSpeed / length;
    accSpeedY = d.y * accSpeed / length;
}

void BaseItem::MoveToLocalPosition(Engine::Vec2 position) {
    moveEndPoint = position;
    moveAnimType = MoveAnimType::MoveToLocalPoint;
    moveTime = 0;
}

// Plays one frame of the current animation. Every case keeps the node's z, so the motion never
// changes the depth order.
void BaseItem::MoveStep(float dt) {
    Engine::Node* n = GetNode();
    if (!n) return;
    switch (moveAnimType) {
        case MoveAnimType::FreeFall: {
            moveTime += dt;
            const float t = moveTime;
            Engine::Vec3 p = n->Position();
            if (isDown) {
                // No acceleration along x means x needs no travel: a vertical fall, or a fall
                // after a bounce, which sets accSpeedX to 0.
                if (accSpeedX == 0) {
                    isArriveX = true;
                    newX = p.x;
                } else {
                    newX = startMoveX + accSpeedX / 2 * t * t;
                    // The sign of the acceleration tells which side counts as past the target. A
                    // long frame can overshoot, so the value is then clamped to the end point.
                    isArriveX = accSpeedX >= 0 ? moveEndPoint.x <= newX : newX <= moveEndPoint.x;
                    if (isArriveX) newX = moveEndPoint.x;
                }
                if (accSpeedY == 0) {
                    isArriveY = true;
                    newY = p.y;
                } else {
                    newY = startMoveY + accSpeedY / 2 * t * t;
                    isArriveY = accSpeedY >= 0 ? moveEndPoint.y <= newY : newY <= moveEndPoint.y;
                    if (isArriveY) newY = moveEndPoint.y;
                }
                n->SetPosition({newX, newY, p.z});
                if (isArriveX && isArriveY) {
                    // Sound and splash belong to the first landing; after a bounce reboundNum is
                    // above 0.
                    if (reboundNum == 0) {
                        auto& audio = Resources::AudioManager::Instance();
                        if (ParentIsWater()) {
                            if (!isMuteInWater) {
                                audio.PlaySound(Const::AudioConst::FALL_INTO_WATER, 0);
                                // After CheckWater the saved y is the water surface, while newY is
                                // the floating position below it, so the splash appears at the
                                // surface.
                                const float savedY = archiveData ? archiveData->y : newY;
                                Resources::EffectManager::Instance().ShowEffect(
                                    std::string(PathConst::EFFECT) + EffectConst::WATER_FALL,
                                    {newX, savedY, p.z + SPLASH_Z}, SPLASH_LIFE);
                            }
                        } else {
                            audio.PlaySound(Const::AudioConst::PUT_DOWN, 0);
                        }
                    }
                    // Falls into water end here, since CalculateFloatData asks for no rebound.
                    // moveYInitV is kept as the starting speed of the bobbing in the Static case.
                    if (!needRebound || reboundNum >= MAX_REBOUNDS) {
                        moveAnimType = MoveAnimType::Static;
                        moveYInitV = std::fabs(accSpeedY * t * REBOUND_FACTOR);
                        FreeFallComplete();
                    } else {
                        isDown = false;
                        if (startMoveY - newY > MIN_REBOUND_HEIGHT) {
                            // The bounce goes straight up. accSpeedY turns positive because the
                            // rising branch requires it, and it is negated again at the top.
                            accSpeedX = 0;
                            reboundNum += 1;
                            moveYInitV = std::fabs(accSpeedY) * t * REBOUND_FACTOR;
                            accSpeedY = std::fabs(accSpeedY);
                            moveTime = 0;
                        } else {
                            moveAnimType = MoveAnimType::Static;
                        }
                    }
                }
            } else if (accSpeedY > 0 && moveYInitV > 0) {
                newY = moveEndPoint.y + moveYInitV * t - accSpeedY / 2 * t * t;
                n->SetPosition({moveEndPoint.x, newY, p.z});
                // The rise ends when the upward speed is used up or the time limit passes. A
                // bounce needs 0.4 of the fall time to rise, so the limit cuts in after falls
                // longer than 1.25 seconds. The next fall starts from the height reached, with no
                // speed.
                if (t > MAX_RISE_TIME || moveYInitV - accSpeedY * t <= 0) {
                    isDown = true;
                    startMoveY = newY;
                    moveTime = 0;
                    accSpeedY = -accSpeedY;
                }
            } else {
                n->SetPosition({moveEndPoint.x, moveEndPoint.y, p.z});
                moveAnimType = MoveAnimType::Static;
            }
            OnMove();
            break;
        }
        case MoveAnimType::MoveToLocalPoint: {
            moveTime += dt;
            const float t = Engine::Clamp01(moveTime);
            Engine::Vec3 lp = n->LocalPosition();
            // Interpolates from the current position, not from a stored start, so each frame
            // covers the fraction t of what is left. The slide speeds up, and at one second t is 1
            // and the item sits exactly on the end point.
            Engine::Vec2 to = Engine::Lerp(Engine::Vec2{lp.x, lp.y}, moveEndPoint, t);
            n->SetLocalPosition({to.x, to.y, lp.z});
            if (moveTime >= 1) moveAnimType = MoveAnimType::Static;
            OnMove();
            break;
        }
        case MoveAnimType::MoveToPoint:
        case MoveAnimType::WalkToLocalPoint:
        case MoveAnimType::MoveToTransform: {
            // Nothing in the game starts these; they slide like the local move, over one second, to a
            // world point, a local point, or the node answered by the last attach (hand offset added).
            moveTime += dt;
            const float t = Engine::Clamp01(moveTime);
            if (moveAnimType == MoveAnimType::WalkToLocalPoint) {
                Engine::Vec3 lp = n->LocalPosition();
                Engine::Vec2 to = Engine::Lerp(Engine::Vec2{lp.x, lp.y}, moveEndPoint, t);
                n->SetLocalPosition({to.x, to.y, lp.z});
            } else {
                Engine::Vec2 target = moveEndPoint;
                if (moveAnimType == MoveAnimType::MoveToTransform) {
                    Engine::Node* follow = moveToTrans.Get();
                    // The node to follow is held by a handle and may be gone; the item then stops
                    // where it is, without OnMove for this frame.
                    if (!follow) {
                        moveAnimType = MoveAnimType::Static;
                        break;
                    }
                    Engine::Vec3 tp = follow->Position();
                    target = {tp.x, tp.y};
                    if (moveToTransType == MoveToTransType::Hand && itemData())
                        target = target + Engine::Vec2{itemData()->holdX, itemData()->holdY};
                }
                Engine::Vec3 p = n->Position();
                Engine::Vec2 to = Engine::Lerp(Engine::Vec2{p.x, p.y}, target, t);
                n->SetPosition({to.x, to.y, p.z});
            }
            if (moveTime >= 1) moveAnimType = MoveAnimType::Static;
            OnMove();
            break;
        }
        case MoveAnimType::Static:
            if (ParentIsWater()) {
                // A hard landing makes the bobbing start fast. The speed drops by 0.5 per second
                // down to 1, so a start at 4 calms down after 6 seconds.
                if (moveYInitV > 1) {
                    moveYInitV = std::max(moveYInitV - FLOAT_SPEED_DECAY * dt, 1.0f);
                    floatValue += dt * moveYInitV;
                } else {
                    floatValue += dt;
                }
                ResetFloatPosition();
            }
            break;
    }
}

void BaseItem::ResetFloatPosition() {
    // floatValue is the phase of a sine around floatY, with floatRange as the swing to either
    // side.
    if (Engine::Node* n = GetNode()) {
        Engine::Vec3 p = n->Position();
        n->SetPosition({p.x, floatY + floatRange * std::sin(floatValue), p.z});
    }
}

void BaseItem::ChangeShader(ShaderType type) {
    for (const auto& h : sprites) {
        Engine::SpriteRenderer* r = h.Get();
        if (!r) continue;
        Engine::Material& m = r->GetMaterial();
        // The target follows from the current shader, so a sprite with some other shader is left
        // alone and a repeated call changes nothing.
        const std::string& name = m.GetShader()->Name();
        const char* to = nullptr;
        if (type == ShaderType::Water) {
            if (name == ShaderConst::DIFFUSE) to = ShaderConst::WATER;
            if (name == ShaderConst::FILL) to = ShaderConst::WATER_FILL;
        } else {
            if (name == ShaderConst::WATER) to = ShaderConst::DIFFUSE;
            if (name == ShaderConst::WATER_FILL) to = ShaderConst::FILL;
        }
        if (to) m.SetShader(ShaderByName(to));
    }
}

void BaseItem::SetShaderWaterHeight(float value) {
    for (const auto& h : sprites)
        if (Engine::SpriteRenderer* r = h.Get()) r->GetMaterial().SetFloat(WATER_HEIGHT_PROPERTY, value);
}

void BaseItem::AddWaterLine() {
    const Data::ItemData* d = itemData();
    // An item has at most one ring; a second call while it lives does nothing.
    if (waterLine || !d) return;
    if (d->floatType != Const::GameConst::FLOAT_IN_WATER &&
        d->floatType != Const::GameConst::FLOAT_STATIC_IN_WATER)
        return;
    Engine::Node* ring = Resources::GamePoolManager::Instance().Spawn(std::string(PathConst::EFFECT) +
                                                                      EffectConst::WATER_WAVE);
    if (!ring) return;
    waterLine = ring;
    // The saved x is used because the item may still be falling towards it.
    ring->SetPosition({archiveData ? archiveData->x : 0.0f, waterHeight, 0});
    ring->SetLocalScale({CalculateWaterLineScale(), 1, 1});
    UpdateFrontDepth();
}

void BaseItem::RemoveWaterLine() {
    // The ring goes back to the pool, and the cleared handle lets AddWaterLine spawn a new one
    // later.
    if (Engine::Node* ring = waterLine.Get()) Resources::GamePoolManager::Instance().Despawn(ring);
    waterLine.Reset();
}

float BaseItem::CalculateWaterLineScale() {
    Engine::BoxCollider* c = coll.Get();
    Engine::Node* n = GetNode();
    const Data::ItemData* d = itemData();
    if (!c || !n || !d) return 0;
    const Engine::Vec3 collScale = c->GetNode()->LossyScale();
    const Engine::Vec3 own = n->LocalScale();
    // An upright item is as wide as its collider's x side, a turned one as its y side. With all
    // scales at 1 and a side of 2 the result is 2.88. A zero local scale returns 0 before it can
    // divide.
    if (CalculateAngle() == 0) {
        if (own.x == 0) return 0;
        return collScale.x * d->scale / own.x * c->Size().x * WATER_LINE_WIDTH;
    }
    if (own.y == 0) return 0;
    return collScale.y * d->scale / own.y * c->Size().y * WATER_LINE_WIDTH;
}

void BaseItem::WaterLineStep() {
    Engine::Node* ring = waterLine.Get();
    Engine::Node* n = GetNode();
    if (!ring || !n) return;
    // The ring shows while the item's position is at or below the surface. It is only switched off
    // above it, so it can return as the item bobs.
    if (waterHeight >= n->Position().y) {
        ring->SetActive(true);
        Engine::Vec3 p = ring->Position();
        ring->SetPosition({p.x, waterHeight, p.z});
    } else {
        ring->SetActive(false);
    }
}

}  // namespace Game::Items
