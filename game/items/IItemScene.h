// What items ask of the play scene that holds them: moving a free item into one of its layers, making
// new items, changing one into another and finding the place's item of a kind. The play scene
// registers itself as the current one while a place is open; with none registered, items keep to
// themselves (tests, tools).
#pragma once

#include "engine/core/Math.h"

namespace Game::Items {

class BaseItem;

class IItemScene {
public:
    virtual ~IItemScene() = default;

    /// Puts a top-level item into a layer (0 scene, 1 distant, 9 drawer): its saved layer and place for
    /// it and its children, its node parent and its depth parent.
    virtual void AttachItemToLayer(BaseItem* item, int layer) = 0;
    /// A new item of catalogue id at a world position in a layer, or nullptr.
    virtual BaseItem* CreateItem(int id, Engine::Vec2 position, int layer) = 0;
    /// The first live item with that archive index, or nullptr.
    virtual BaseItem* GetItem(int index) = 0;
    /// Turns item into an item of catalogue id that keeps its record; nullptr when refused. A scene
    /// that cannot change items refuses.
    virtual BaseItem* ChangeItem(BaseItem* item, int id) {
        (void)item;
        (void)id;
        return nullptr;
    }
    /// The first live item of a script type (a place's one curtain, statue, cat box), or nullptr.
    virtual BaseItem* GetItemByScriptType(int type) {
        (void)type;
        return nullptr;
    }
    /// The open place's id, 0 when none.
    virtual int GetMapId() const = 0;

    /// The scene items talk to, or nullptr.
    static IItemScene* Current() { return current_; }
    static void SetCurrent(IItemScene* scene) { current_ = scene; }

private:
    static inline IItemScene* current_ = nullptr;
};

}  // namespace Game::Items
