// A character's face: brow, eyes, nose, mouth and feature, the expression variants of eyes, mouth
// and brow, and the timed expressions (blink, eat, sleep). Being ill is an overlay that changes which
// variants are drawn.
#pragma once

#include <array>

#include "game/characters/CharacterComponent.h"

namespace Game::Characters {

class Face : public CharacterComponent {
public:
    enum class State { Default = 0, Blink = 1, Eat = 2, Sleep = 3 };
    enum class EyeState { Normal = 0, Close = 1, Happy = 2, Ill = 3 };
    enum class MouthState { Normal = 0, Open = 1, Ill = 2 };
    enum class BrowState { Normal = 0, Ill = 1 };

    /// Seconds the eyes stay closed in a blink.
    static constexpr float BLINK_TIME = 0.25f;
    /// Seconds of one chewing half-cycle, and the half-cycles of one bite.
    static constexpr float EAT_HALF_CYCLE = 0.2f;
    static constexpr int EAT_HALF_CYCLES = 9;

    explicit Face(Engine::Node* node);

    int browId = -1, eyeId = -1, mouthId = -1, noseId = -1, featureId = -1;  ///< -1: none applied yet
    Engine::Handle<Engine::Node> eye, brow, mouth, nose, feature;
    std::array<Engine::Handle<Engine::SpriteRenderer>, 4> eyeSprites;    ///< Normal, Close, Happy, Ill
    std::array<Engine::Handle<Engine::SpriteRenderer>, 3> mouthSprites;  ///< Normal, Open, Ill
    std::array<Engine::Handle<Engine::SpriteRenderer>, 2> browSprites;   ///< Normal, Ill
    EyeState eyeState = EyeState::Normal;
    MouthState mouthState = MouthState::Normal;
    BrowState browState = BrowState::Normal;
    State state = State::Default;
    float animTime = 0;      ///< seconds into the running expression step
    bool isClosing = false;  ///< a blink is running
    int eatTime = 0;         ///< chewing half-cycles done
    bool isIll = false;

    void SetBrow(int id, const Engine::Node* copy);
    void ResetBrow();
    void SetEye(int id, const Engine::Node* copy);
    void ResetEye();
    /// A missing nose keeps the current one.
    void SetNose(int id, const Engine::Node* copy);
    void SetFeature(int id, const Engine::Node* copy);
    /// Ignored for the same id or a missing copy.
    void SetMouth(int id, const Engine::Node* copy);
    void ResetMouth();
    void IsIll(bool val);
    void ChangeEyeState(EyeState val);
    void ChangeMouthState(MouthState val);
    void ChangeBrowState(BrowState val);
    /// A sleeping face accepts only Default.
    void ChangeAnimation(State val);
    /// The frame step of the chewing and blinking expressions.
    void Update(float dt);
    bool IsSleep() const { return state == State::Sleep; }

private:
    void SetMouthScale(float s);
    static void Draw(const Engine::Node* part, const Engine::Handle<Engine::SpriteRenderer>& variant);
};

}  // namespace Game::Characters
