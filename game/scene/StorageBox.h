// The drawer: a tall panel at the right screen edge that holds, stacked one above another, every
// character that is not in the open place. It slides open and closed with its button, keeps to the
// screen edge while the camera scrolls, and its stack scrolls when it is taller than the screen. The
// play scene drives its touches and motion; this object holds its nodes, layout and state.
//
// Template "prefabs/map/storagebox": "Floor" (the panel, with the drawer-area collider on layer 13)
// holding "Anchor/Box/Item" (the scrolling stack and the characters' parent), and "Btn/Open" (the
// button, on layer 14, with its frame animation).
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "game/core/EventObject.h"

namespace Engine {
class BoxCollider;
class Node;
}  // namespace Engine
namespace Game::Components {
class FrameAnimation;
}
namespace Game::Characters {
class CharacterItem;
}
namespace Game::Items {
class BaseItem;
}
namespace Game::Resources {
class ResourceLoader;
}

namespace Game::Scene {

class StorageBox : public Core::EventObject {
public:
    /// Gap between stacked characters, world units.
    static constexpr float CHARACTER_GAP = 0.4f;
    /// How far a finger may pull the stack past its ends, world units.
    static constexpr float EXTEND_HEIGHT = 3.0f;
    /// Visible world height: twice the camera's orthographic half-height.
    static constexpr float SCREEN_HEIGHT = 10.24f;
    /// Seconds a closed drawer's button rests after an open or close before it starts to wiggle.
    static constexpr float WAIT_TIME = 5.0f;
    static constexpr const char* PATH = "prefabs/map/storagebox";
    static constexpr const char* ASSET = "storagebox.prefab";

    StorageBox();
    ~StorageBox() override;

    Engine::Handle<Engine::Node> storageBox;     ///< root "StorageBox", world z -1
    Engine::Handle<Engine::Node> floor;          ///< "Floor": the panel
    Engine::Handle<Engine::Node> box;            ///< "Floor/Anchor/Box": local y is the scroll position
    Engine::Handle<Engine::Node> itemTrans;      ///< "Box/Item": parent of the drawer's items, local z -0.1
    float difValX = 0;                           ///< slide offset from closed: 0 closed, 2 open, units
    float screenHalfWidth = 0;                   ///< half the visible world width, set at each build
    float screenHeight = SCREEN_HEIGHT;          ///< visible world height
    float boxHeight = 0;                         ///< Σ (characterHeight + CHARACTER_GAP) of the listed
    float boxStaticMinY = 0, boxStaticMaxY = 0;  ///< where the stack rests after scrolling
    float boxMoveMinY = 0, boxMoveMaxY = 0;      ///< where a finger can drag it
    float itemStartY = 0;                        ///< local y of the stack's bottom
    float itemEndBoxY = 0;                       ///< local y of its top
    /// The characters in the drawer, bottom first.
    std::vector<Engine::Handle<Characters::CharacterItem>> items;
    bool isOpen = false;
    float waitTimer = 0;                    ///< seconds since the last open or close, up to WAIT_TIME
    float animTimer = 0;                    ///< phase of the button's idle wiggle
    Engine::Handle<Engine::Node> btnTrans;  ///< "Btn": the button holder, turned by the wiggle
    Engine::Handle<Engine::Node> btn;       ///< "Btn/Open", named "Close" while open
    Engine::Handle<Engine::BoxCollider> floorColl;
    Engine::Handle<Components::FrameAnimation> btnAnim;

    /// Loads the template; "load.load_complete" fires on this object when the drawer is ready.
    void Init() override;
    /// Takes the drawer's nodes from a copy of its template (root renamed "StorageBox", at z -1).
    void Build(Engine::Node* root);
    /// Destroys the root node, if any, and forgets the stack.
    void Clear();
    /// The stack from the characters under itemTrans, after a place is built.
    void InitStorageBoxItems();
    /// Characters only; one already listed only re-lays out the stack.
    void AddItem(Items::BaseItem* item);
    /// Characters only; nothing when it is not listed.
    void RemoveItem(Items::BaseItem* item, bool needUpdateBox);
    /// Lays out the stack: at once when needUpdatePosition, else every character glides to its slot.
    void UpdateStorageBoxItemPosition(bool needUpdatePosition);
    /// Stable order by the characters' current world y, lowest first.
    void SortItemsByY();
    /// Places the root for a camera at x: on the right screen edge closed, difValX left of it open.
    void SetPositionX(float x);
    float GetBoxY() const;
    void SetBoxY(float y);
    float CalBoxMoveY(float y) const;
    float CalBoxStaticY(float y) const;
    /// The open state and the button's name and animation.
    void IsOpen(bool val);
    void SetFloorVisible(bool val);
    void SetFloorColliderEnabled(bool val);
    /// The closed button's idle wiggle (from the scene's late update).
    void LatedUpdate();

private:
    void OnResourceLoadComplete(Core::BaseEvent& evt);
    void OnResourceLoadError(Core::BaseEvent& evt);
    void ReleaseLoader();
    static float Height(const Characters::CharacterItem* c);

    std::shared_ptr<Resources::ResourceLoader> loader;
};

}  // namespace Game::Scene
