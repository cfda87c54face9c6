// Machines that hand out items: the catalogue's createIds (what it can make) and createAmount (how
// many of its items may exist at once), and the record's createIndexs (those that still exist, kept by
// AddCreateItem / RemoveCreateItem). Items made here are counted until the scene removes them. Using an
// item up is a request to the scene through the global "game.remove_item" event.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/Math.h"
#include "game/items/BaseItem.h"

namespace Game::Behaviours {

struct CreatedItems {
    enum class IdChoice { First, Random };

    /// The machine has createIds and fewer live created items than createAmount.
    static bool CanCreate(const Items::BaseItem& machine);
    /// The first createIds entry, or one at random; none without createIds (or an empty list).
    static std::optional<int32_t> ChooseId(const Items::BaseItem& machine, IdChoice choice);
    /// When CanCreate: a new item of the chosen id at point (scene layer), attached to the machine as
    /// told (not moved to its attach point), the machine's depth tree re-sorted, and recorded with
    /// AddCreateItem. An attachment the machine refuses lets the item fall instead. nullptr when
    /// nothing was made.
    static Items::BaseItem* CreateAttached(Items::BaseItem& machine, Engine::Vec2 point, IdChoice choice,
                                           Scene::DepthType depthType, Items::AttachType attachType);
    /// When CanCreate: a new item at point that falls into the world (DropDown), recorded.
    static Items::BaseItem* CreateDropped(Items::BaseItem& machine, Engine::Vec3 point, IdChoice choice,
                                          bool needCheckPlatform);

    /// Asks the scene to remove the item ("game.remove_item" with its archive index); nothing for
    /// nullptr or an item without record.
    static void RemoveItem(const Items::BaseItem* item);
    static void RemoveItemByIndex(int32_t index);

private:
    static Items::BaseItem* Make(Items::BaseItem& machine, Engine::Vec2 point, IdChoice choice);
};

}  // namespace Game::Behaviours
