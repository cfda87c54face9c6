// A minimal drawer for building a place until the real drawer exists: it builds only the nodes that
// the place's build chain needs ("StorageBox" with its item parent "Item"), keeps the list of items
// put into it and lines them up in a column. It has no motion, no touch handling and no layout of its
// own; the real drawer replaces it with the same operations.
#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "game/core/EventObject.h"

namespace Engine {
class Node;
}
namespace Game::Items {
class BaseItem;
}

namespace Game::Scene {

class StorageBoxStub : public Core::EventObject {
public:
    /// Spacing of items stacked in the drawer, world units.
    static constexpr float ITEM_SPACING = 1.5f;

    StorageBoxStub();
    ~StorageBoxStub() override;

    Engine::Handle<Engine::Node> storageBox;             ///< root node "StorageBox", at the drawer's depth
    Engine::Handle<Engine::Node> itemTrans;              ///< "StorageBox/Item": parent of drawer items
    float screenHalfWidth = 0;                           ///< half the visible width, world units
    std::vector<Engine::Handle<Items::BaseItem>> items;  ///< items in the drawer, in order

    /// Builds the nodes and fires "load.load_complete" on this object before returning.
    void Init() override;
    /// Collects every item of the scene that is in the drawer's layer, then lines them up.
    void InitStorageBoxItems(const std::vector<Items::BaseItem*>& sceneItems);
    void AddItem(Items::BaseItem* item);
    void RemoveItem(Items::BaseItem* item, bool needUpdateBox);
    /// Lines the items up from the top of the drawer down (positions only when asked).
    void UpdateStorageBoxItemPosition(bool needUpdatePosition);
    /// Keeps the drawer at the right screen edge for a camera at x.
    void SetPositionX(float x);
    /// Destroys the nodes and forgets the items.
    void Clear();

    // ---- touch routing additions, until the real drawer: the calls the scene's touch handling makes.
    // The stub has no panel, button or scroll limits; it only keeps the values. ----
    float difValX = 0;  ///< slide offset from the closed position: 0 closed, 2 open
    bool isOpen = false;
    void IsOpen(bool val) { isOpen = val; }
    void SetFloorVisible(bool) {}
    void SetFloorColliderEnabled(bool) {}
    float GetBoxY() const;
    void SetBoxY(float y);
    float CalBoxMoveY(float y) const { return y; }
    float CalBoxStaticY(float y) const { return y; }
    void LatedUpdate() {}
};

}  // namespace Game::Scene
