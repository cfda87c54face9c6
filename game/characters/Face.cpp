/*
 * Draws a character's facial parts and runs their timed expressions. The Set methods take sprites
 * from template nodes and remember the id, so repeating an id does no work. State changes go
 * through ChangeAnimation, which sets the eye and mouth states, and the Reset methods turn those
 * states and the illness flag into a drawn variant. Update must run each frame for chewing and
 * blinking to end.
 */
#include "game/characters/Face.h"

#include "engine/core/Node.h"
#include "engine/render/SpriteRenderer.h"

namespace Game::Characters {

namespace {
// Shared expressions lie beside the template in its parent folder, not below it, so the search
// goes up one level first.
Engine::SpriteRenderer* Sibling(const Engine::Node* copy, const char* name) {
    const Engine::Node* folder = copy ? copy->Parent() : nullptr;
    return CharacterComponent::RendererOf(folder ? folder->FindChild(name) : nullptr);
}

Engine::SpriteRenderer* ChildRenderer(const Engine::Node* copy, const char* name) {
    return CharacterComponent::RendererOf(copy ? copy->FindChild(name) : nullptr);
}

// Keeps the first renderer found for a slot; a slot still empty is tried again at the next change
// of that part.
template <size_t N>
void FillIfEmpty(std::array<Engine::Handle<Engine::SpriteRenderer>, N>& table, size_t i,
                 Engine::SpriteRenderer* r) {
    if (!table[i]) table[i] = r;
}
}  // namespace

Face::Face(Engine::Node* node) : CharacterComponent(node) {
    eye = Child("Eye");
    brow = Child("Brow");
    mouth = Child("Mouth");
    nose = Child("Nose");
    feature = Child("Feature");
    SetLocalZ("", -0.00001f);
    for (const char* part : {"Brow", "Eye", "Nose", "Mouth"}) SetLocalZ(part, -0.00001f);
}

void Face::Draw(const Engine::Node* part, const Engine::Handle<Engine::SpriteRenderer>& variant) {
    ChangeSprite(SpriteOf(part), variant.Get());
}

void Face::SetBrow(int id, const Engine::Node* copy) {
    if (id == browId) return;
    browId = id;
    browSprites[0] = RendererOf(copy);
    FillIfEmpty(browSprites, 1, Sibling(copy, "Ill"));
    ResetBrow();
}

void Face::ResetBrow() {
    Draw(brow.Get(), isIll ? browSprites[1] : browSprites[size_t(browState)]);
}

void Face::SetEye(int id, const Engine::Node* copy) {
    if (id == eyeId) return;
    eyeId = id;
    eyeSprites[0] = ChildRenderer(copy, "Normal");
    // The shared expressions are found once and kept through later eye changes.
    FillIfEmpty(eyeSprites, 1, Sibling(copy, "Close"));
    FillIfEmpty(eyeSprites, 2, Sibling(copy, "Happy"));
    FillIfEmpty(eyeSprites, 3, Sibling(copy, "Ill"));
    ResetEye();
}

void Face::ResetEye() {
    Draw(eye.Get(), isIll ? eyeSprites[3] : eyeSprites[size_t(eyeState)]);
}

void Face::SetNose(int id, const Engine::Node* copy) {
    // The id is stored only when a copy exists, so the same id can be applied later once its copy
    // is available.
    if (id == noseId || !copy) return;
    noseId = id;
    ChangeSprite(nose.Get(), copy);
}

void Face::SetFeature(int id, const Engine::Node* copy) {
    if (id == featureId) return;
    featureId = id;
    ChangeSprite(feature.Get(), copy);
}

void Face::SetMouth(int id, const Engine::Node* copy) {
    if (id == mouthId || !copy) return;
    mouthId = id;
    mouthSprites[0] = ChildRenderer(copy, "Normal");
    FillIfEmpty(mouthSprites, 1, Sibling(copy, "Open"));
    FillIfEmpty(mouthSprites, 2, Sibling(copy, "Ill"));
    ResetMouth();
}

void Face::ResetMouth() {
    // Illness replaces only the normal mouth. An open mouth still shows while ill, whereas the
    // eyes and brow use their ill variant in any state.
    const bool ill = isIll && mouthState == MouthState::Normal;
    Draw(mouth.Get(), ill ? mouthSprites[2] : mouthSprites[size_t(mouthState)]);
}

// Redraws all three parts without touching their states, so clearing the flag brings back the
// expression that was set underneath.
void Face::IsIll(bool val) {
    isIll = val;
    ResetEye();
    ResetBrow();
    ResetMouth();
}

void Face::ChangeEyeState(EyeState val) {
    if (val == eyeState) return;
    eyeState = val;
    ResetEye();
}

void Face::ChangeMouthState(MouthState val) {
    if (val == mouthState) return;
    mouthState = val;
    ResetMouth();
}

void Face::ChangeBrowState(BrowState val) {
    if (val == browState) return;
    browState = val;
    ResetBrow();
}

void Face::SetMouthScale(float s) {
    if (Engine::Node* m = mouth.Get()) {
        const Engine::Vec3 ls = m->LocalScale();
        m->SetLocalScale({s, s, ls.z});
    }
}

void Face::ChangeAnimation(State val) {
    // A sleeping face must pass through Default first; otherwise the regular blink of the
    // character would open its eyes when it ended.
    if (state == State::Sleep && val != State::Default) return;
    state = val;
    // A new expression may cut a bite short, so the mouth is put back to full size before anything
    // else.
    SetMouthScale(1);
    switch (val) {
        case State::Default:
            ChangeEyeState(EyeState::Normal);
            break;
        case State::Blink:
            animTime = 0;
            isClosing = true;
            ChangeEyeState(EyeState::Close);
            break;
        case State::Eat:
            eatTime = 0;
            animTime = 0;
            ChangeEyeState(EyeState::Happy);
            ChangeMouthState(MouthState::Normal);
            break;
        case State::Sleep:
            ChangeEyeState(EyeState::Close);
            ChangeMouthState(MouthState::Normal);
            break;
    }
}

void Face::Update(float dt) {
    if (state == State::Eat) {
        animTime += dt;
        if (animTime < EAT_HALF_CYCLE) {
            const float a = animTime / 0.1f * 0.2f;
            SetMouthScale(eatTime % 2 == 0 ? 1 - a : 0.8f + a);
        } else {
            // Each half-cycle lasts at least 0.2 seconds and the overshoot is dropped, so the nine
            // of one bite take 1.8 seconds or slightly more.
            animTime = 0;
            eatTime += 1;
            if (eatTime >= EAT_HALF_CYCLES) {
                SetMouthScale(1);
                ChangeAnimation(State::Default);
            }
        }
    } else if (state == State::Blink && isClosing) {
        animTime += dt;
        // The closed eyes last until the time passes 0.25 seconds; Default then opens them.
        if (animTime > BLINK_TIME) {
            isClosing = false;
            ChangeAnimation(State::Default);
        }
    }
}

}  // namespace Game::Characters
