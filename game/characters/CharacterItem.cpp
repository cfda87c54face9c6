// The character's assembly from its rig and its look operations.
#include "game/characters/CharacterItem.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "game/core/ClientConfig.h"
#include "game/core/Constants.h"
#include "game/resources/AssetBundleManager.h"

namespace Game::Characters {

using Trigger = ItemComponentTrigger::Type;

namespace {
// Variant folders of the character library; the id follows the folder path directly.
constexpr const char* TOPS = "Model/Body/Tops/";
// Clothing and skin for a limb are stored per half, with the lower half's folder nested in the
// upper one's, so one id is looked up separately for both halves.
constexpr const char* L_UPPER_SLEEVE = "Model/Body/LeftHand/UpperArm/Clothing/";
constexpr const char* L_LOWER_SLEEVE = "Model/Body/LeftHand/UpperArm/LowerArm/Clothing/";
constexpr const char* R_UPPER_SLEEVE = "Model/Body/RightHand/UpperArm/Clothing/";
constexpr const char* R_LOWER_SLEEVE = "Model/Body/RightHand/UpperArm/LowerArm/Clothing/";
constexpr const char* PANTS = "Model/Body/Pants/";
constexpr const char* L_UPPER_PANTS = "Model/Body/LeftLeg/UpperLeg/Clothing/";
constexpr const char* L_LOWER_PANTS = "Model/Body/LeftLeg/UpperLeg/LowerLeg/Clothing/";
constexpr const char* R_UPPER_PANTS = "Model/Body/RightLeg/UpperLeg/Clothing/";
constexpr const char* R_LOWER_PANTS = "Model/Body/RightLeg/UpperLeg/LowerLeg/Clothing/";
constexpr const char* L_SHOE = "Model/Body/LeftLeg/UpperLeg/LowerLeg/Shoe/";
constexpr const char* R_SHOE = "Model/Body/RightLeg/UpperLeg/LowerLeg/Shoe/";
constexpr const char* HEAD = "Model/Body/Head/";
// This folder also contains the folders above, so a torso skin is a plain numbered child beside
// them: id 3 is "Model/Body/3". The limb skins below follow the same pattern, with
// "Model/Body/LeftLeg/UpperLeg/3" lying next to that node's "Clothing" folder.
constexpr const char* SKIN = "Model/Body/";
constexpr const char* L_UPPER_ARM = "Model/Body/LeftHand/UpperArm/";
constexpr const char* L_LOWER_ARM = "Model/Body/LeftHand/UpperArm/LowerArm/";
constexpr const char* R_UPPER_ARM = "Model/Body/RightHand/UpperArm/";
constexpr const char* R_LOWER_ARM = "Model/Body/RightHand/UpperArm/LowerArm/";
constexpr const char* L_UPPER_LEG = "Model/Body/LeftLeg/UpperLeg/";
constexpr const char* L_LOWER_LEG = "Model/Body/LeftLeg/UpperLeg/LowerLeg/";
constexpr const char* R_UPPER_LEG = "Model/Body/RightLeg/UpperLeg/";
constexpr const char* R_LOWER_LEG = "Model/Body/RightLeg/UpperLeg/LowerLeg/";
constexpr const char* FRONT_HAIR = "Model/Body/Head/FrontHair/";
constexpr const char* BACK_HAIR = "Model/Body/Head/BackHair/";
constexpr const char* BROW = "Model/Body/Head/Face/Brow/";
constexpr const char* EYE = "Model/Body/Head/Face/Eye/";
constexpr const char* NOSE = "Model/Body/Head/Face/Nose/";
constexpr const char* MOUTH = "Model/Body/Head/Face/Mouth/";
constexpr const char* FEATURE = "Model/Body/Head/Face/Feature/";
}  // namespace

CharacterItem::CharacterItem() = default;
CharacterItem::~CharacterItem() = default;

CharacterItem* CharacterItem::Of(const Engine::Node* node) {
    return node ? node->GetComponent<CharacterItem>() : nullptr;
}

// Joins path and decimal id into one lookup, so FRONT_HAIR with 12 finds
// "Model/Body/Head/FrontHair/12". A library that is not there gives the same nullptr as an unknown
// id. Callers hand the result straight to a part's setter, so those setters have to accept
// nullptr.
Engine::Node* CharacterItem::Variant(const std::string& path, int id) {
    Engine::Node* library = Resources::AssetBundleManager::Instance().characterResource.Get();
    Engine::Node* found = library ? library->Find(path + std::to_string(id)) : nullptr;
    // An id without a variant is a look with nothing drawn (a bald head, bare feet): only a diagnostic.
    if (!found && id != 0) Core::Trace::Log("角色部件不存在 " + path + std::to_string(id));
    return found;
}

// Makes a rig node report to this character. collisions selects the enter and exit callbacks and
// attach the take callback; a callback that was not requested is passed on default-constructed. A
// missing node costs only that part its trigger, and the rest of the assembly goes on.
void CharacterItem::InstallTrigger(Engine::Node* node, Trigger type, bool collisions, bool attach) {
    if (!node) {
        Engine::Log::Warning("角色" + std::to_string(ItemId()) + "缺少部位节点 " + std::to_string(int(type)));
        return;
    }
    node->SetLayer(Const::LayerConst::ITEM_COMPONENT);
    auto* t = node->GetComponent<ItemComponentTrigger>();
    // A trigger already on the node is reused, so a node never gets a second one from here.
    if (!t) t = node->AddComponent<ItemComponentTrigger>();
    ItemComponentTrigger::EnterCollision enter;
    ItemComponentTrigger::ExitCollision exit;
    ItemComponentTrigger::AttachItemCallback take;
    // The callbacks reach the character through a handle: a trigger outliving it does nothing.
    Engine::Handle<CharacterItem> self(this);
    if (collisions) {
        enter = [self](BaseItem* item, ItemComponentTrigger* tr) {
            if (CharacterItem* c = self.Get()) c->OnComponentEnterTrigger(item, tr);
        };
        exit = [self](BaseItem* item, ItemComponentTrigger* tr) {
            if (CharacterItem* c = self.Get()) c->OnComponentExitTrigger(item, tr);
        };
    }
    if (attach) {
        take = [self](BaseItem* item, ItemComponentTrigger* tr) -> Engine::Node* {
            CharacterItem* c = self.Get();
            return c ? c->OnComponentAttachItemTrigger(item, tr) : nullptr;
        };
    }
    t->Init(this, type, std::move(enter), std::move(exit), std::move(take));
}

// Assembles the character in a fixed order: base, part wrappers, start heights, triggers,
// animator, looks. The base runs first because the record and model are read right after it. If
// either is absent the parts are not built, and the look methods then return at their null checks.
// The parts are created together, which is why those methods test one part and go on to use
// others.
void CharacterItem::Init(std::shared_ptr<Data::ItemArchiveData> data) {
    BaseItem::Init(std::move(data));
    Engine::Node* m = model.Get();
    if (!archiveData || !m) return;
    auto find = [m](const char* path) { return m->Find(path); };
    body = std::make_unique<Body>(find("Body"));
    head = std::make_unique<Head>(find("Body/Head"));
    face = std::make_unique<Face>(find("Body/Head/Face"));
    frontHair = std::make_unique<Hair>(find("Body/Head/FrontHair"), Hair::Dir::Front);
    backHair = std::make_unique<Hair>(find("Body/Head/BackHair"), Hair::Dir::Back);
    leftHand = std::make_unique<Hand>(find("Body/LeftHand"), Hand::Dir::Left);
    rightHand = std::make_unique<Hand>(find("Body/RightHand"), Hand::Dir::Right);
    leftLeg = std::make_unique<Leg>(find("Body/LeftLeg"), Leg::Dir::Left);
    rightLeg = std::make_unique<Leg>(find("Body/RightLeg"), Leg::Dir::Right);
    // The start heights must be taken before the looks are applied, because SetHair ends in
    // CalculateHeight, which reads hairStartY. With the head at local y 1.5 and the front hair at
    // 0.4 inside it, hairStartY becomes 1.9. A missing node adds nothing.
    if (Engine::Node* h = head->transform.Get()) headStartY = h->LocalPosition().y;
    hairStartY = headStartY;
    if (Engine::Node* fh = frontHair->transform.Get()) hairStartY += fh->LocalPosition().y;

    // Arms both notice items and take them, legs and mouth only notice, and head, face and body
    // only take. The arm triggers sit on the upper arm, not on the node that Hand wraps.
    InstallTrigger(find("Body/LeftHand/UpperArm"), Trigger::LeftHand, true, true);
    InstallTrigger(find("Body/RightHand/UpperArm"), Trigger::RightHand, true, true);
    InstallTrigger(leftLeg->transform.Get(), Trigger::LeftLeg, true, false);
    InstallTrigger(rightLeg->transform.Get(), Trigger::RightLeg, true, false);
    InstallTrigger(head->transform.Get(), Trigger::Head, false, true);
    InstallTrigger(face->transform.Get(), Trigger::Face, false, true);
    InstallTrigger(face->mouth.Get(), Trigger::Mouth, true, false);
    InstallTrigger(body->transform.Get(), Trigger::Body, false, true);
    // Legs find seats only while carried: solid until a drag starts.
    leftLeg->SetTrigerEnabled(false);
    rightLeg->SetTrigerEnabled(false);

    // The animator gets bare pointers to limbs that this object owns. It is declared after them in
    // the class, so it is destroyed before they are.
    animator =
        std::make_unique<CharacterAnimator>(leftHand.get(), rightHand.get(), leftLeg.get(), rightLeg.get());

    // r refers to the record that the look methods write back to. They take ids and colours by
    // value, so storing them again while reading from r changes nothing.
    const Data::ItemArchiveData& r = *archiveData;
    InitTops(r.topsId);
    InitTopsIcon(r.topsIconId);
    InitPants(r.pantsId);
    InitShoes(r.shoesId);
    InitHead(r.headId);
    InitBody(r.bodyId, r.bodyColor);
    InitHair(r.hairId, r.hairColor);
    InitFace(r.browId, r.eyeId, r.noseId, r.mouthId, r.featureId);
    // Starting at a random point of the 7 to 12 second range keeps characters that load together
    // from blinking in step.
    blinkTime = Engine::Random::RandFloat(BLINK_MIN, BLINK_MAX);
}

// ---------------------------------------------------------------- looks

void CharacterItem::InitTops(int id) {
    if (!body) return;
    // "Back" has no slash after it, so for id 12 the back piece is "Model/Body/Tops/Back12", a
    // sibling of the front piece "Model/Body/Tops/12".
    body->SetTops(id, Variant(TOPS, id), Variant(std::string(TOPS) + "Back", id));
    leftHand->SetClothing(id, Variant(L_UPPER_SLEEVE, id), Variant(L_LOWER_SLEEVE, id));
    rightHand->SetClothing(id, Variant(R_UPPER_SLEEVE, id), Variant(R_LOWER_SLEEVE, id));
    // The record follows the look, as in the other setters here that store an id or colour, so an
    // Init from the same data rebuilds what is shown now.
    if (archiveData) archiveData->topsId = id;
}

void CharacterItem::InitTopsIcon(int id) {
    if (!body) return;
    body->SetTopsIcon(id);
    if (archiveData) archiveData->topsIconId = id;
}

void CharacterItem::InitPants(int id) {
    if (!body) return;
    // Only the torso piece is skipped when the id is unchanged; the trouser legs are set on every
    // call.
    if (id != body->pantsId) body->SetPants(id, Variant(PANTS, id));
    leftLeg->SetClothing(id, Variant(L_UPPER_PANTS, id), Variant(L_LOWER_PANTS, id));
    rightLeg->SetClothing(id, Variant(R_UPPER_PANTS, id), Variant(R_LOWER_PANTS, id));
    if (archiveData) archiveData->pantsId = id;
}

void CharacterItem::InitShoes(int id) {
    if (!leftLeg) return;
    // The feet are compared separately, so a leg that already has this id is left alone while the
    // other is still updated.
    if (id != leftLeg->shoesId) leftLeg->SetShoes(id, Variant(L_SHOE, id));
    if (id != rightLeg->shoesId) rightLeg->SetShoes(id, Variant(R_SHOE, id));
    if (archiveData) archiveData->shoesId = id;
}

void CharacterItem::InitHead(int id) {
    if (!head) return;
    if (id != head->headId) head->SetHead(id, Variant(HEAD, id));
    if (archiveData) archiveData->headId = id;
}

// Sets skin shape and tint together: one torso variant plus two halves for four limbs makes nine
// lookups of the same id. The head takes only the colour, since its shape has an id of its own,
// set by InitHead.
void CharacterItem::InitBody(int id, Engine::Color32 color) {
    if (!body) return;
    head->SetColor(color);
    body->SetBody(id, Variant(SKIN, id), color);
    leftHand->SetBody(id, Variant(L_UPPER_ARM, id), Variant(L_LOWER_ARM, id), color);
    rightHand->SetBody(id, Variant(R_UPPER_ARM, id), Variant(R_LOWER_ARM, id), color);
    leftLeg->SetBody(id, Variant(L_UPPER_LEG, id), Variant(L_LOWER_LEG, id), color);
    rightLeg->SetBody(id, Variant(R_UPPER_LEG, id), Variant(R_LOWER_LEG, id), color);
    if (archiveData) {
        archiveData->bodyId = id;
        archiveData->bodyColor = color;
    }
}

// One id selects both the front and the back hair. The height comes last because it uses the
// hairHeight of both halves.
void CharacterItem::SetHair(int id) {
    if (!frontHair) return;
    frontHair->SetHair(id, Variant(FRONT_HAIR, id));
    backHair->SetHair(id, Variant(BACK_HAIR, id));
    if (archiveData) archiveData->hairId = id;
    CalculateHeight();
}

void CharacterItem::SetHairColor(Engine::Color32 color) {
    if (!frontHair) return;
    frontHair->SetHairColor(color);
    backHair->SetHairColor(color);
    if (archiveData) archiveData->hairColor = color;
}

void CharacterItem::InitHair(int id, Engine::Color32 color) {
    SetHair(id);
    SetHairColor(color);
}

// The five features have independent ids and folders, so a missing variant in one does not stop
// the others from being set.
void CharacterItem::InitFace(int browId, int eyeId, int noseId, int mouthId, int featureId) {
    if (!face) return;
    face->SetBrow(browId, Variant(BROW, browId));
    face->SetEye(eyeId, Variant(EYE, eyeId));
    face->SetNose(noseId, Variant(NOSE, noseId));
    face->SetMouth(mouthId, Variant(MOUTH, mouthId));
    face->SetFeature(featureId, Variant(FEATURE, featureId));
    if (archiveData) {
        archiveData->browId = browId;
        archiveData->eyeId = eyeId;
        archiveData->noseId = noseId;
        archiveData->mouthId = mouthId;
        archiveData->featureId = featureId;
    }
}

// Swaps the mouth variant and stores it in the record. SetMouthState, in contrast, only passes a
// passing expression to the face and leaves the record alone.
void CharacterItem::ChangeMouth(int id) {
    if (!face) return;
    face->SetMouth(id, Variant(MOUTH, id));
    if (archiveData) archiveData->mouthId = id;
}

// Tints the current skin without any variant lookup. It covers the same parts as InitBody, so
// head, torso and limbs keep one colour.
void CharacterItem::SetBodyColor(Engine::Color32 color) {
    if (!body) return;
    head->SetColor(color);
    body->SetColor(color);
    leftHand->SetColor(color);
    rightHand->SetColor(color);
    leftLeg->SetColor(color);
    rightLeg->SetColor(color);
    if (archiveData) archiveData->bodyColor = color;
}

void CharacterItem::SetMouthState(Face::MouthState state) {
    if (face) face->ChangeMouthState(state);
}

void CharacterItem::ChangeFaceAnimation(Face::State state) {
    if (face) face->ChangeAnimation(state);
}

// The getters from here on read the live parts and not the record. Before the parts exist they
// answer 0 or a default-constructed colour.
int CharacterItem::GetHairId() const {
    return frontHair ? frontHair->hairId : 0;
}
Engine::Color32 CharacterItem::GetHairColor() const {
    return frontHair ? frontHair->color : Engine::Color32{};
}
int CharacterItem::GetBrowId() const {
    return face ? face->browId : 0;
}
int CharacterItem::GetEyeId() const {
    return face ? face->eyeId : 0;
}
int CharacterItem::GetNoseId() const {
    return face ? face->noseId : 0;
}
int CharacterItem::GetMouthId() const {
    return face ? face->mouthId : 0;
}
int CharacterItem::GetFeatureId() const {
    return face ? face->featureId : 0;
}
Engine::Color32 CharacterItem::GetBodyColor() const {
    return body ? body->bodyColor : Engine::Color32{};
}

// Only raises the flag and moves nothing itself; StopBlowHairAnim is what returns the hair to its
// resting scale and angle.
void CharacterItem::PlayBlowHairAnim() {
    isPlayBlowHairAnim = true;
}

void CharacterItem::StopBlowHairAnim() {
    isPlayBlowHairAnim = false;
    for (Hair* h : {frontHair.get(), backHair.get()}) {
        Engine::Node* n = h ? h->transform.Get() : nullptr;
        if (!n) continue;
        // The flutter can stop at any point of its swing, so scale and angle are put back to fixed
        // values instead of being undone step by step.
        n->SetLocalScale(h->originalScale);
        n->SetLocalEulerZ(0);
    }
}

// Starts again from the bare height of 2.9 on each call and only raises it, so taking off a hat or
// hiding the hair lowers the result.
void CharacterItem::CalculateHeight() {
    float h = CHARACTER_HEIGHT;
    // The front hair's visibility stands for both halves, which are shown and hidden together.
    // With hairStartY 2.5 and hair heights 0.7 and 0.3 the result is 2.5 + 0.7 = 3.2; with 0.2 and
    // 0.3 it stays 2.9.
    if (frontHair && frontHair->IsVisibled())
        h = std::max(CHARACTER_HEIGHT, hairStartY + std::max(frontHair->hairHeight, backHair->hairHeight));
    for (const auto& handle : childItems) {
        BaseItem* c = handle.Get();
        if (!c || (c->attachType != AttachType::PutHead && c->attachType != AttachType::PutFace)) continue;
        Engine::Node* n = c->GetNode();
        Engine::Node* cm = c->model.Get();
        if (!n) continue;
        // Head and face items both hang on the head node, so their local y adds to headStartY.
        // Doubling the model's offset takes the top to be as far above the model's origin as that
        // origin is above the item's node: 2.0 + 0.5 + 2 * 0.3 = 3.1.
        const float worn = headStartY + n->LocalPosition().y + 2 * (cm ? cm->LocalPosition().y : 0.0f);
        h = std::max(h, worn);
    }
    characterHeight = h;
}

}  // namespace Game::Characters
