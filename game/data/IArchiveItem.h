// What saving a place needs from an item, so that the item classes only have to implement it.
#pragma once

#include <nlohmann/json.hpp>

#include <vector>

#include "game/data/ItemArchiveData.h"

namespace Game::Data {

/// The item's live state that the base writer puts into its saved object, taken at the moment of
/// saving (the record alone does not know where the item is now or what hangs on it).
struct ItemPackState {
    float worldX = 0;  ///< current world position of the item's node
    float worldY = 0;
    bool placed = false;  ///< attached to its parent as Place
    float placeX = 0;     ///< local position on that parent
    float placeY = 0;
    float floatValue = 0;  ///< bobbing phase, radians (written modulo pi)
    float floatY = 0;
    float floatRange = 0;
    float waterHeight = 0;
    float waterY = 0;
    bool forceStand = false;                ///< the item is forced upright
    bool hasDepthSystem = false;            ///< the node lists below are written only when true
    std::vector<ChildNodeData> frontNodes;  ///< children per depth group, in drawing order
    std::vector<ChildNodeData> aheadNodes;
    std::vector<ChildNodeData> behindNodes;
    std::vector<ChildNodeData> backNodes;
    bool inElevator = false;  ///< the item's parent is an elevator item
    float elevatorX = 0;      ///< local position in the elevator
    float elevatorY = 0;
};

class IArchiveItem {
public:
    virtual ~IArchiveItem() = default;
    /// The item's saved record (owned by the scene model); never null for a live item.
    virtual ItemArchiveData* ArchiveData() = 0;
    /// Whether the item's scene object (its node) still exists.
    virtual bool SceneObjectExists() const = 0;
    /// Whether an ancestor item is a character.
    virtual bool ParentIsCharacter() const = 0;
    /// Writes the item's saved object: the base keys first (ArchiveCodec::PackBasicData), then the
    /// keys of its behaviour.
    virtual void PackData(nlohmann::ordered_json& obj) = 0;
};

}  // namespace Game::Data
