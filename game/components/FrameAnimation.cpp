/*
 * Turns elapsed time into whole frame steps and shows the sprite of each step on the renderer or
 * image. Awake and SetAssets keep maxFrame in line with the list, the play calls only set flags
 * and the index, and Update does the advancing.
 */
#include "game/components/FrameAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"

namespace Game::Components {

FrameAnimation::FrameAnimation() : assets(std::make_shared<AtlasData>()) {
    receivesUpdate = true;
}

void FrameAnimation::Awake() {
    sprite = GetNode()->GetComponent<Engine::SpriteRenderer>();
    if (!sprite) image_ = GetNode()->GetComponent<Engine::Image>();
    maxFrame = int(assets->sprites.size()) - 1;
}

void FrameAnimation::SetAssets(std::shared_ptr<AtlasData> frames) {
    // A null list becomes an empty one, so the other methods can use assets without a check.
    assets = frames ? std::move(frames) : std::make_shared<AtlasData>();
    maxFrame = int(assets->sprites.size()) - 1;
}

void FrameAnimation::Play(bool loop) {
    curFrame = 0;
    isPlaying = true;
    isReversed = false;
    isLoop = loop;
}

void FrameAnimation::PlayReversed() {
    isPlaying = true;
    isReversed = true;
}

void FrameAnimation::JumpToFrame(int i) {
    // The outer max matters for an empty list: maxFrame is -1 there, and the index still ends at
    // 0.
    curFrame = std::max(0, std::min(i, maxFrame));
    UpdateFrame();
}

void FrameAnimation::GotoFirstFrame() {
    curFrame = 0;
    UpdateFrame();
}

void FrameAnimation::GotoLastFrame() {
    curFrame = std::max(0, maxFrame);
    UpdateFrame();
}

void FrameAnimation::UpdateFrame() {
    // Without frames, or with an index outside the list, there is nothing to show.
    if (curFrame < 0 || curFrame >= int(assets->sprites.size())) return;
    const auto& s = assets->sprites[size_t(curFrame)];
    if (auto* r = sprite.Get())
        r->SetSprite(s);
    else if (auto* img = image_.Get())
        img->SetSprite(s);
}

void FrameAnimation::Update() {
    if (!isPlaying) return;
    timer += Engine::Time::deltaTime;
    int n;
    if (interval > 0) {
        // At interval 0.2 a timer of 0.5 gives two steps and leaves 0.1 for the next frame.
        n = int(std::floor(timer / interval));
    } else {
        n = 1;  // no interval: one frame a frame
        timer = 0;
    }
    stepNum = n;
    if (n <= 0) return;
    // A loop that goes round more than once in one step shows the same frames again: skip whole turns.
    int steps = n;
    // One full turn is kept so that every frame is still shown. With 4 frames and n = 10 this
    // gives 6 steps, which end on the same frame as 10.
    if (isLoop && maxFrame >= 0 && steps > maxFrame + 1) steps = steps % (maxFrame + 1) + (maxFrame + 1);
    for (int k = 0; k < steps && isPlaying; ++k) {
        if (!isReversed) {
            ++curFrame;
            if (isLoop) {
                if (curFrame > maxFrame) curFrame = 0;
            } else if (curFrame >= maxFrame) {
                // An empty list also ends here, at index 0 and stopped.
                curFrame = std::max(0, maxFrame);
                isPlaying = false;
            }
        } else {
            --curFrame;
            if (isLoop) {
                if (curFrame < 0) curFrame = std::max(0, maxFrame);
            } else if (curFrame <= 0) {
                curFrame = 0;
                isPlaying = false;
            }
        }
        UpdateFrame();
    }
    // All n intervals are taken off, including the skipped turns; otherwise their time would be
    // played again.
    if (interval > 0) timer -= float(n) * interval;
}

std::unique_ptr<Engine::Component> FrameAnimation::Clone() const {
    auto c = std::make_unique<FrameAnimation>();
    // The clone shares the frame list. Its maxFrame is not copied, as Awake works it out from the
    // list.
    c->assets = assets;
    c->curFrame = curFrame;
    c->isReversed = isReversed;
    c->timer = timer;
    c->interval = interval;
    c->isLoop = isLoop;
    c->isPlaying = isPlaying;
    c->stepNum = stepNum;
    return c;
}

}  // namespace Game::Components
