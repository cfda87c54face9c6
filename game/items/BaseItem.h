// The scripted component on the root node of every interactive thing in a place: furniture, food,
// clothes, machines, cars and characters. It links the item to its catalogue and saved records, knows
// the item's node conventions ("Model" with its collider, masks, platform areas and points), keeps the
// parent/child attachment links and the item's depth node, and runs the shared drag, drop, attachment
// and motion behaviour. Behaviours change it only through the virtual operations, declared below in
// their fixed order.
//
// The work is split by concern: the model and lifecycle in BaseItemModel.cpp, touch and drag in
// BaseItemDrag.cpp, drop resolution and placement in BaseItemPlacement.cpp, attachment in
// BaseItemAttachment.cpp and motion animations in BaseItemMotion.cpp.
#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "game/data/IArchiveItem.h"
#include "game/data/ItemArchiveData.h"
#include "game/data/ItemData.h"
#include "game/items/ColliderData.h"
#include "game/items/DepthSystem.h"
#include "game/items/ItemEnums.h"
#include "game/items/PlacePointData.h"

namespace Engine {
class BoxCollider;
class Collider;
class SpriteRenderer;
}  // namespace Engine

namespace Game::Resources {
class AudioPlayer;
}

namespace Game::Items {

class TouchEventData;

class BaseItem : public Engine::Component, public IDepthItem, public Data::IArchiveItem {
public:
    using ZoomAnimType = Items::ZoomAnimType;
    using MoveAnimType = Items::MoveAnimType;
    using DragMoveAnimType = Items::DragMoveAnimType;
    using RotateAnimType = Items::RotateAnimType;
    using AttachType = Items::AttachType;
    using MoveToTransType = Items::MoveToTransType;
    using ShaderType = Items::ShaderType;
    using DepthType = Items::DepthType;
    using TouchEventData = Items::TouchEventData;

    /// Vertical offset of an item hung on a coat hanger's point, world units.
    static constexpr float COAT_HANGER_Y = -0.68f;
    /// Seconds of the drag zoom.
    static constexpr float MAX_ZOOM_TIME = 0.14f;
    /// Seconds of the drag lift.
    static constexpr float DRAG_MOVE_UP_ANIM_TIME = 0.2f;

    BaseItem();
    ~BaseItem() override;

    // ---- records ----
    /// The saved record of this instance, owned by the scene model; unset until Init.
    std::shared_ptr<Data::ItemArchiveData> archiveData;
    /// The catalogue record (archiveData's), or nullptr before Init.
    Data::ItemData* itemData() const { return archiveData ? archiveData->itemData.get() : nullptr; }

    // ---- structure ----
    Engine::Handle<Engine::Node> model;                           ///< the "Model" child, or none
    Engine::Handle<Engine::BoxCollider> coll;                     ///< the box collider on model, or none
    std::vector<Engine::Handle<Engine::SpriteRenderer>> sprites;  ///< every renderer of the art
    Engine::Handle<Engine::Node> frontMask;                       ///< "Front" under model
    Engine::Handle<Engine::Node> backMask;                        ///< "Back" under model
    /// Children of model whose name starts with "Platform"; empty without canPlaceTypes.
    std::vector<Engine::Handle<Engine::Node>> platforms;
    /// This item's depth node, made at Init.
    std::unique_ptr<DepthSystem> depthSystem;
    /// The item's own sound player, made on first use and given back on destruction.
    std::shared_ptr<Resources::AudioPlayer> audioPlayer;

    // ---- attachment ----
    Engine::Handle<BaseItem> parentItem;               ///< the item this one is attached to, or none
    std::vector<Engine::Handle<BaseItem>> childItems;  ///< items attached to this one
    AttachType attachType = AttachType::None;          ///< how it is attached to parentItem
    bool isDestroy = false;                            ///< being swallowed by another item

    // ---- model offset (local x/y of model) ----
    float curModelOffsetX = 0, curModelOffsetY = 0;
    float targetModelOffsetX = 0, targetModelOffsetY = 0;
    float originalModelOffsetX = 0, originalModelOffsetY = 0;

    // ---- motion ----
    MoveAnimType moveAnimType = MoveAnimType::Static;
    Engine::Vec2 moveEndPoint;                 ///< target of the running move animation
    Engine::Handle<Engine::Node> moveToTrans;  ///< node answered by the last attach callback of a drop
    MoveToTransType moveToTransType = MoveToTransType::None;
    bool needRebound = false;              ///< a free fall bounces
    int reboundNum = 0;                    ///< bounces done
    float startMoveX = 0, startMoveY = 0;  ///< start of the running fall segment, world
    float moveTime = 0;                    ///< seconds into the running segment
    float accSpeed = 30;                   ///< free-fall acceleration, world units / s²
    float accSpeedX = 0, accSpeedY = 0;    ///< per-axis acceleration of the fall
    float moveYInitV = 0;                  ///< initial upward speed of a bounce, units / s
    float newX = 0, newY = 0;              ///< position computed this frame
    bool isDown = false;                   ///< falling, not rising
    bool isArriveX = false, isArriveY = false;

    // ---- drag ----
    static inline int globalDragIndex = 0;  ///< source of drag indices shared by all items
    int dragIndex = 0;                      ///< index taken at the start of the current drag (1..100)
    bool isDrag = false;                    ///< held by a finger
    Engine::Vec2 dragPosition;              ///< latest finger position, world
    Engine::Vec2 dragDifVal;                ///< offset from finger to item node while dragged
    float originalDifValX = 0, originalDifValY = 0;  ///< that offset at touch-down, shrunk by the lift
    Engine::Vec2 lastTouchPoint;                     ///< finger position at the last flip test
    bool isInSBArea = false;                         ///< the finger is over the drawer
    float touchDownTime = 0;                         ///< real seconds since start-up at touch-down
    Engine::Handle<Engine::Node> dragEfc;            ///< the drag effect instance, kept for life

    // ---- collisions while dragged ----
    std::vector<ColliderData> itemColls;
    std::vector<ColliderData> itemCompColls;
    std::vector<ColliderData> platformColls;
    std::vector<Engine::Handle<Engine::Collider>> storageBoxColls;
    /// Ray directions of the surface search, in their order.
    std::array<Engine::Vec2, 16> checkDirs;

    // ---- zoom, lift, rotation ----
    ZoomAnimType zoomAnimType = ZoomAnimType::Static;
    float zoomTime = 0;  ///< seconds into the zoom, 0..MAX_ZOOM_TIME
    DragMoveAnimType dragMoveAnimType = DragMoveAnimType::Static;
    float dragMoveUpTime = 0;         ///< seconds into the lift
    float dragMoveUpTimePercent = 0;  ///< share of the lift done, 0..1
    RotateAnimType rotateAnimType = RotateAnimType::Static;
    float curAngle = 0;       ///< degrees
    float targetAngle = 0;    ///< degrees
    bool forceStand = false;  ///< rests upright whatever its catalogue angles say

    // ---- water ----
    bool inWater = false;
    float floatValue = 0;                    ///< bobbing phase, radians
    float floatY = 0;                        ///< rest height while floating, world
    float floatRange = 0;                    ///< bobbing amplitude, world units
    float waterHeight = 0;                   ///< surface height of the water it is in, world
    float waterY = 0;                        ///< height it entered at, world
    Engine::Handle<Engine::Node> waterLine;  ///< the water ring effect, or none
    bool isMuteInWater = false;              ///< landing in water makes no splash

    // ===== virtual operations, in their fixed order =====
    /// Sets the item up from its saved record; behaviours call the base first, then find their parts.
    virtual void Init(std::shared_ptr<Data::ItemArchiveData> data);
    /// Late frame step: drag follow, model slide, move animation, zoom, lift, rotation, water ring.
    void LateUpdate() override;
    virtual void FreeFallComplete();
    virtual bool CanDestroyItem(BaseItem* item);
    virtual bool CanPutHead();
    virtual bool CanPutFace();
    virtual bool CanPutBody();
    void OnTriggerEnter(Engine::Collider* other) override;
    virtual void OnItemTriggerEnter(const ColliderData& data);
    virtual void OnPlatformCheckAreaTriggerEnter(const ColliderData& data);
    virtual void OnItemCompTriggerEnter(const ColliderData& data);
    void OnTriggerExit(Engine::Collider* other) override;
    virtual void OnItemTriggerExit(const ColliderData& data);
    virtual void OnPlatformCheckAreaTriggerExit(const ColliderData& data);
    virtual void OnItemCompTriggerExit(const ColliderData& data);
    virtual void TouchDown(TouchEventData& data);
    virtual void PlayDragEffect();
    virtual void PlayQuicklyClickSound();
    virtual void PlayDragSound();
    virtual void StopDragSound();
    virtual void ResetComponentState();
    virtual void SetComponentTriggerEnabled(bool enabled);
    virtual void PlayDragRotateAnim(bool isBack);
    /// Pose restore once the place is built: angle, model offset and, when placed, the saved local spot.
    virtual void ResetState();
    /// Resting angle in degrees.
    virtual int CalculateAngle();
    virtual void TouchMove(TouchEventData& data);
    virtual void TriggerTouchUpEvent();
    virtual void TouchUp(TouchEventData& data);
    virtual void QuicklyTouch(TouchEventData& data);
    virtual void CheckColls();
    virtual bool CanPlaceOnPlatform(BaseItem* item);
    virtual bool CanPlacePlatform();
    virtual bool CanAttatchItem();
    virtual bool CanEat();
    virtual bool ScriptCheckColls();
    virtual void SortCollList(std::vector<ColliderData>& list);
    virtual bool CanPlaceItem(BaseItem* item);
    virtual void PlayDestroyShakeAnim();
    virtual void OnMove();
    virtual void AddCreateItem(BaseItem* item);
    virtual void RemoveCreateItem(BaseItem* item);
    virtual bool AttachItem(BaseItem* item, DepthType depthType, AttachType type, bool updatePosition);
    virtual void OnAttachItemComplete(bool updatePosition);
    virtual void ReleaseAttachItem(BaseItem* item);
    virtual void OnReleaseAttachItem();
    virtual std::shared_ptr<Resources::AudioPlayer> GetAudioPlayer(bool is3DAudio);
    void UpdateFrontDepth() override;
    virtual void StartBurn();
    virtual void Burn(float time);
    /// Writes the item's saved object: the base keys; behaviours add theirs after calling it.
    void PackData(nlohmann::ordered_json& obj) override;
    /// "12,15"; empty text for an empty list.
    virtual std::string PackIntList(const std::vector<int32_t>& list);
    // ===== end of the virtual operations =====

    // ---- creation ----
    void InitData(std::shared_ptr<Data::ItemArchiveData> data);
    void InitPlatform();
    /// A fresh record for an item made from the catalogue (index -1, facing 1, catalogue state).
    static std::shared_ptr<Data::ItemArchiveData> CreateBasicData(const std::shared_ptr<Data::ItemData>& data,
                                                                  int layer, float x, float y,
                                                                  bool needNodes);
    /// "12,1|15,3" for a node list.
    static std::string PackNodeData(const std::vector<Data::ChildNodeData>& list);

    // ---- position and pose ----
    void SetPosition(float x, float y, float z);
    /// Keeps the current world z.
    void SetPosition(float x, float y);
    /// Keeps the current local z.
    void SetLocalPosition(float x, float y);
    /// Writes the saved position only.
    void SetArchiveDataPosition(Engine::Vec2 point);
    void SetLocalRotation(Engine::Vec3 euler);
    Engine::Vec3 GetLocalRotation() const;
    void SetRotation(Engine::Vec3 euler);
    Engine::Vec3 GetRotation() const;
    /// Sets the local scale so that the item faces the way archiveData.dirX says, whatever the mirroring
    /// of its parents: |scale.x| with the local sign kept when the world x-scale already has dirX's sign,
    /// flipped otherwise. y and z are used as given.
    void SetLocalScale(Engine::Vec3 scale);
    void SetLocalScale(float x, float y, float z) { SetLocalScale(Engine::Vec3{x, y, z}); }
    Engine::Vec3 GetLocalScale() const;
    /// Turns the item to its art's own orientation (true) or its mirror (false); attached items keep
    /// their own facing.
    void FlipHorizontal(bool turnToFront);
    /// Re-applies each direct child item's own scale, so that it keeps its facing.
    void ResetChildScale();
    void SetVisible(bool visible);
    /// Re-parents the item's node, keeping its world position.
    void SetParent(Engine::Node* parent);

    // ---- colliders ----
    void SetCollilderTriggerEnabled(bool trigger);
    void SetColliderEnabled(bool enabled);
    /// Shows or hides every platform area node.
    void SetPlatformEnabled(bool enabled);
    void SetPlatformColliderEnable(bool enabled);
    /// Own collider, platform areas and, recursively, every child item.
    void SetAllCollidersEnabled(bool enabled);
    /// SetAllCollidersEnabled on every child item, leaving this item's own colliders as they are.
    void SetChildsColliderEnabled(bool enabled);

    // ---- questions ----
    bool IsStatic() const { return moveAnimType == MoveAnimType::Static; }
    /// item is a child or, recursively, a descendant.
    bool ContainsChild(const BaseItem* item) const;
    /// The first ancestor item that is a character.
    bool ParentIsCharacter() const override;
    /// In water, and the direct parent is a water area.
    bool ParentIsWater() const;
    /// No parent, or a parent that carries characters (its canPlaceTypes hold 1024).
    bool IsParentInGround() const;
    int ScriptType() const;
    int ItemId() const;
    int Index() const;

    // ---- sound and effects ----
    void RemoveAudioPlayer();
    /// Switches looping of every particle system in the effect; on also starts them.
    static void SetEffectLoop(Engine::Node* effect, bool on);

    // ---- attachment helpers ----
    void ReleaseAllAttachItems();
    /// Writes the saved layer and place of this item and, recursively, of all its child items.
    void SetLayer(int layer, int mapId);
    bool CanPlacePoint();
    bool CanSit();
    bool CanLie();
    Engine::Node* GetPlacePoint();
    Engine::Node* GetSitPoint();
    Engine::Node* GetLiePoint();
    Engine::Node* GetStackPoint();
    Engine::Node* GetDestroyPoint();
    /// The first platform area, else "Model", else the item root.
    Engine::Node* GetPlatformPoint();
    /// The first platform area, else "Model".
    Engine::Node* GetPlatform();
    void UpdateBackDepth() override;

    // ---- drag helpers ----
    static int GenarateDragIndex();
    void PlayClickSound();
    void StopDragEffect();
    void MoveUp();
    void ZoomIn();
    void ZoomOut();
    void RotateToAngle(float angle);
    void ResetAngle();
    void CalculateModelOffset(bool isLeft);
    void ResetModelOffset();

    // ---- placement helpers ----
    static ColliderData RemoveColl(std::vector<ColliderData>& list, const Engine::Collider* collider);
    static bool ContainerItemColl(const BaseItem* item, const Engine::Component* trigger,
                                  const Engine::Collider* collider, const std::vector<ColliderData>& list);
    void ClearColls();
    bool CollNeedFront(const BaseItem* item) const;
    float CalculatePlaceAngle(BaseItem* parent);
    /// Drop onto a part: a head, face or body that wears the item, else a hand that holds it; the
    /// item then moves to its catalogue offset under the node the part answered.
    bool CheckPartColls();
    /// Food dropped at an awake character's mouth is eaten and removed.
    bool CheckEat();
    /// Recipe step of the drop: this item and an overlapped one on the ground make a third.
    bool CheckCompose();
    /// An overlapped item that destroys things takes this one: it shrinks, jumps into the owner's
    /// destroy point and is removed when the jump ends.
    bool CheckSwallow();
    bool CheckPlatforms(const std::vector<ColliderData>& list);
    bool PlaceOnPlatform(BaseItem* platform, Engine::Node* platformTrans, bool onlyCheckPlace,
                         bool onlyCheckDown);
    /// Surface search along the 16 directions from startPoint on one layer; parent filters the hit
    /// colliders' parent node.
    PlacePointData CheckPlatform(Engine::Vec2 startPoint, int layer, const Engine::Node* parent,
                                 bool onlyCheckDown, bool calPlacePoint, float placeAngle);
    PlacePointData GetPlacePoint(Engine::Vec2 hitPoint, Engine::Collider* hitCollider, int layer,
                                 bool calculatePoint, float placeAngle);
    /// Shifts point so that the item, as wide as it rests, lies within the surface's ends.
    PlacePointData CalculatePlacePoint(Engine::Vec2 point, Engine::BoxCollider* surface, bool checkLeft,
                                       bool checkRight, float placeAngle);
    bool CheckWater(const std::vector<ColliderData>& list);
    /// Snaps an item of a freshly laid-out place onto the surface under it.
    void PutBackPlatform();
    /// Lets an item that a machine put at position fall into the world.
    void DropDown(Engine::Vec3 position, bool needCheckPlatform);
    void CalculateFloatData(Engine::Vec2 position, float placeAngle, bool isMute);
    void InWater(bool val, float newWaterHeight);

    // ---- motion ----
    void FreeFall(Engine::Vec2 startPoint, Engine::Vec2 endPoint, bool rebound);
    void MoveToLocalPosition(Engine::Vec2 position);
    void ResetFloatPosition();
    void ChangeShader(ShaderType type);
    void SetShaderWaterHeight(float value);
    void AddWaterLine();
    void RemoveWaterLine();
    float CalculateWaterLineScale();

    // ---- destruction ----
    /// Leaves the parent item and the depth tree, then destroys the item's node (end of frame).
    void DestroySelf();
    void OnDestroy() override;

    // ---- depth and archive interfaces ----
    float DepthSortY() const override;
    Data::ItemArchiveData* ArchiveData() override { return archiveData.get(); }
    bool SceneObjectExists() const override;
    /// The live state the base writer needs, taken now.
    Data::ItemPackState CollectPackState() const;

    /// The item on a node (nullptr when none or being destroyed).
    static BaseItem* Of(const Engine::Node* node);

protected:
    /// Per-frame steps of the late frame step, in the order it runs them.
    void DragFollowStep(float dt);
    void ModelOffsetStep(float dt);
    void MoveStep(float dt);
    void ZoomStep(float dt);
    void DragMoveUpStep(float dt);
    void RotateStep(float dt);
    void WaterLineStep();

    /// A named child of "Model" for attachment; logs and falls back as the attach points do.
    Engine::Node* FindModelPoint(const char* path, const char* warning);
    void LogMissingModel() const;

private:
    bool missingModelLogged_ = false;
};

}  // namespace Game::Items
