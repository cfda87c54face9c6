/*
 * Dresses the trunk by copying sprites from template nodes onto its fixed child nodes. Each setter
 * remembers the last id and skips the work when it comes again.
 */
#include "game/characters/Body.h"

#include "engine/core/Node.h"
#include "engine/render/SpriteRenderer.h"
#include "game/resources/AssetBundleManager.h"

namespace Game::Characters {

Body::Body(Engine::Node* node) : CharacterComponent(node) {
    tops = Child("Tops");
    topsBack = Child("Tops/Back");
    topsIcon = Child("Tops/Icon");
    pants = Child("Pants");
    // Drawing order inside the trunk: print, top, pants, skin, then the back of the top behind all.
    SetLocalZ("Tops", -0.00003f);
    // Depths add up along the path: the back lies at -0.00003 + 0.00009 = 0.00006, behind the skin
    // at 0, and the icon at -0.00004, in front of the top.
    SetLocalZ("Tops/Back", 0.00009f);
    SetLocalZ("Tops/Icon", -0.00001f);
    SetLocalZ("Pants", -0.00002f);
}

void Body::SetBody(int id, const Engine::Node* copy, Engine::Color32 color) {
    // A repeated id also skips the colour, so recolouring the same body goes through SetColor.
    if (id == bodyId) return;
    bodyId = id;
    ChangeSprite(copy);
    SetColor(color);
}

void Body::SetColor(Engine::Color32 color) {
    bodyColor = color;
    ChangeSpriteColor(spriteRenderer.Get(), color);
}

void Body::SetTops(int id, const Engine::Node* copy, const Engine::Node* backCopy) {
    if (id == topsId) return;
    topsId = id;
    ChangeSprite(tops.Get(), copy);
    ChangeSprite(topsBack.Get(), backCopy);
}

void Body::SetTopsIcon(int id) {
    if (id == topsIconId) return;
    topsIconId = id;
    Engine::SpriteRenderer* r = SpriteOf(topsIcon.Get());
    if (!r) return;
    r->SetSprite(id <= 0 ? nullptr : Resources::AssetBundleManager::Instance().GetTopsIcon(id));
}

void Body::SetPants(int id, const Engine::Node* copy) {
    if (id == pantsId) return;
    pantsId = id;
    ChangeSprite(pants.Get(), copy);
}

}  // namespace Game::Characters
