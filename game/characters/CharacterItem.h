// The character: a small person the child drags about, seats, lays down, hands things to, dresses,
// feeds and restyles. Its "Model" holds a jointed rig whose parts are wrapped by plain objects (body,
// head, face, hairs, arms, legs, the animator); the parts that react to other items carry component
// triggers. Its look comes from the ids of its saved record, each drawn from a variant node of the
// shared character library.
//
// The work is split by concern: assembly and looks in CharacterItem.cpp, holding, wearing, eating and
// dressing in CharacterItemAttach.cpp, drops, touches, the frame step and packing in
// CharacterItemLife.cpp.
#pragma once

#include <memory>

#include "game/characters/Body.h"
#include "game/characters/CharacterAnimator.h"
#include "game/characters/Face.h"
#include "game/characters/Hair.h"
#include "game/characters/Hand.h"
#include "game/characters/Head.h"
#include "game/characters/ItemComponentTrigger.h"
#include "game/characters/Leg.h"
#include "game/items/BaseItem.h"
#include "game/items/ICharacterItem.h"

namespace Game::Characters {

class CharacterItem : public Items::BaseItem, public Items::ICharacterItem {
public:
    /// Height from the node to the top of the head, without hair or hats, world units.
    static constexpr float CHARACTER_HEIGHT = 2.9f;
    /// The node of a seated character lies this far below the seat point, world units.
    static constexpr float SIT_Y_GAP = 0.852f;
    static constexpr float LIE_LEFT_ANGLE = 90;
    /// Seconds of fullness per food; this much fullness makes a character ill.
    static constexpr float EAT_TIME_PER_FOOD = 5;
    static constexpr float EAT_ILL_LIMIT = 15;
    static constexpr float ILL_TIME = 30;
    /// Blinks come at a random interval in this range, seconds.
    static constexpr float BLINK_MIN = 7, BLINK_MAX = 12;
    /// Sideways movement per frame below which a carried character only swings on the way down.
    static constexpr float MOVE_THRESHOLD = 0.2f;

    CharacterItem();
    ~CharacterItem() override;

    std::unique_ptr<Head> head;
    std::unique_ptr<Body> body;
    std::unique_ptr<Hand> leftHand, rightHand;
    std::unique_ptr<Leg> leftLeg, rightLeg;
    std::unique_ptr<Face> face;
    std::unique_ptr<Hair> frontHair, backHair;
    std::unique_ptr<CharacterAnimator> animator;
    float characterHeight = CHARACTER_HEIGHT;  ///< node to the top of hair or worn head items, units
    float headStartY = 0;                      ///< head node local y at Init
    float hairStartY = 0;                      ///< head local y + front hair local y at Init
    float eatTimer = 0;                        ///< seconds of fullness left
    bool isIll = false;
    float illTimer = 0;                          ///< seconds of illness left
    Engine::Vec2 lastMovePos{-100, -100};        ///< position at the previous OnMove; (-100, -100): none
    bool isPlayBlowHairAnim = false;             ///< the hair flutters (a dryer blows on it)
    float tempHairScale = 1, tempHairAngle = 0;  ///< last flutter values
    float blinkTime = 0;                         ///< seconds to the next blink

    // ---- the item's operations ----
    void Init(std::shared_ptr<Data::ItemArchiveData> data) override;
    void LateUpdate() override;
    bool CanPutHead() override;
    bool CanPutFace() override;
    bool CanPutBody() override;
    void TouchDown(TouchEventData& data) override;
    void ResetComponentState() override;
    void SetComponentTriggerEnabled(bool enabled) override;
    void ResetState() override;
    int CalculateAngle() override;
    void CheckColls() override;
    bool CanPlacePlatform() override;
    void OnMove() override;
    bool AttachItem(BaseItem* item, DepthType depthType, AttachType type, bool updatePosition) override;
    void ReleaseAttachItem(BaseItem* item) override;
    void PackData(nlohmann::ordered_json& obj) override;

    // ---- what the base attachments ask of a character ----
    bool ChangePoseFor(AttachType type) override;
    void FallAsleep() override;

    // ---- looks ----
    void InitTops(int id);
    void InitTopsIcon(int id);
    void InitPants(int id);
    void InitShoes(int id);
    void InitHead(int id);
    void InitBody(int id, Engine::Color32 color);
    void SetHair(int id);
    void SetHairColor(Engine::Color32 color);
    void InitHair(int id, Engine::Color32 color);
    void InitFace(int browId, int eyeId, int noseId, int mouthId, int featureId);
    void ChangeMouth(int id);
    void SetBodyColor(Engine::Color32 color);
    void SetMouthState(Face::MouthState state);
    void ChangeFaceAnimation(Face::State state);
    int GetHairId() const;
    Engine::Color32 GetHairColor() const;
    int GetBrowId() const;
    int GetEyeId() const;
    int GetNoseId() const;
    int GetMouthId() const;
    int GetFeatureId() const;
    Engine::Color32 GetBodyColor() const;
    void PlayBlowHairAnim();
    void StopBlowHairAnim();
    /// Height to the top of the visible hair and the head- and face-worn items.
    void CalculateHeight();

    // ---- dressing (clothes and shoes dropped on the character); each answers true ----
    bool ChangeTops(BaseItem* tops);
    bool ChangePants(int id);
    bool ChangeShoes(int id);

    // ---- eating, poses ----
    /// Food reached the mouth: fuller, or ill after too much, and the face chews.
    void EatThings() override;
    bool IsFaceSleeping() const override;
    void ChangeAnimation(CharacterAnimator::AnimName name);

    // ---- component trigger callbacks ----
    void OnComponentEnterTrigger(BaseItem* item, ItemComponentTrigger* trigger);
    void OnComponentExitTrigger(BaseItem* item, ItemComponentTrigger* trigger);
    Engine::Node* OnComponentAttachItemTrigger(BaseItem* item, ItemComponentTrigger* trigger);

    /// The character on a node, or nullptr.
    static CharacterItem* Of(const Engine::Node* node);

private:
    /// The variant node at the library path + id, or nullptr.
    static Engine::Node* Variant(const std::string& path, int id);
    void InstallTrigger(Engine::Node* node, ItemComponentTrigger::Type type, bool collisions, bool attach);
    /// Takes off what hides the hair and shows it again unless another worn item hides it.
    void UpdateHairVisible();
    void ShowDressEffects(Engine::Vec3 explodeOffset, Engine::Vec3 blinkOffset);
    /// A catalogue item of the old piece, made at the character and dropped from position.
    void TakeOffPiece(int catalogueField, int currentId, Engine::Vec2 at, Engine::Vec3 dropFrom);
    bool CheckSit();
    bool CheckLie();
};

}  // namespace Game::Characters
