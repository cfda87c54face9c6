// A flip-book: shows the sprites of a list one after another on the node's sprite renderer (or, on
// an interface node without one, its image), forwards or backwards, once or looping.
//
// Frame step (every frame, before the late steps): while playing, the timer grows by the frame
// time; n = floor(timer / interval) frames are advanced (stopping early when playing ends), each
// one shown, and the timer loses n intervals. Forwards, a looping animation wraps past the last
// frame to 0; a non-looping one stops on the last frame. Backwards likewise towards frame 0.
//
// Template fields (JSON object, every field optional):
//   "sprites": ["name", ...]   the frames, in order
//   "interval": seconds a frame [0.2]
//   "isLoop": bool [false], "isPlaying": bool (plays from creation) [false],
//   "isReversed": bool [false], "curFrame": int [0]
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/components/AtlasData.h"

namespace Engine {
class SpriteRenderer;
class Image;
}  // namespace Engine

namespace Game::Components {

class FrameAnimation : public Engine::Component {
public:
    FrameAnimation();

    // ---- fields ----
    Engine::Handle<Engine::SpriteRenderer> sprite;  ///< own renderer (taken when created)
    std::shared_ptr<AtlasData> assets;              ///< the frames; never null
    int curFrame = 0;                               ///< index of the frame shown
    int maxFrame = -1;                              ///< last index (frame count − 1)
    bool isReversed = false;                        ///< playing backwards
    float timer = 0;                                ///< seconds gathered towards the next frame
    float interval = 0.2f;                          ///< seconds a frame
    bool isLoop = false;
    bool isPlaying = false;
    int stepNum = 0;  ///< frames due at the last step (floor of timer ÷ interval)

    /// Plays forwards from frame 0 (not shown by this call: the first step shows frame 1).
    void Play(bool loop);
    /// Plays backwards from the current frame.
    void PlayReversed();
    void Continue() { isPlaying = true; }
    void Stop() { isPlaying = false; }
    void IsLoop(bool loop) { isLoop = loop; }
    /// Shows frame i, clamped to [0, maxFrame].
    void JumpToFrame(int i);
    void GotoFirstFrame();
    void GotoLastFrame();
    /// Shows the sprite at index curFrame of the list.
    void UpdateFrame();
    /// Replaces the frames (maxFrame follows).
    void SetAssets(std::shared_ptr<AtlasData> frames);

    void Awake() override;
    void Update() override;
    std::unique_ptr<Engine::Component> Clone() const override;

private:
    Engine::Handle<Engine::Image> image_;  // an interface node's picture, when there is no renderer
};

}  // namespace Game::Components
