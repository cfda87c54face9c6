// The behaviour class of each catalogue script type, used when the play scene builds an item: the
// class is attached to the item's node before its Init. A value not in the table (0, 39, above 94)
// gets the plain item.
#pragma once

#include <vector>

#include "game/items/BaseItem.h"

namespace Engine {
class Node;
}

namespace Game::Behaviours {

/// Attaches one behaviour component to the node and returns it.
using BehaviourFactory = Items::BaseItem* (*)(Engine::Node& node);

struct ItemScriptTypeEntry {
    int value;                  ///< the catalogue scriptType
    const char* constant;       ///< its ItemScriptTypeConst name
    const char* className;      ///< the behaviour class it stands for
    const char* baseClassName;  ///< what that class derives from; nullptr for the plain item itself
    BehaviourFactory make;      ///< makes the behaviour (the plain item while the class is not built)
};

class ItemScriptTypeTable {
public:
    /// Every listed script type, by value.
    static const std::vector<ItemScriptTypeEntry>& Entries();
    /// The entry of a script type, or nullptr when it is not listed.
    static const ItemScriptTypeEntry* Find(int scriptType);
    /// Attaches the behaviour of the script type to node; nullptr only for a null node.
    static Items::BaseItem* AttachBehaviour(Engine::Node* node, int scriptType);
};

}  // namespace Game::Behaviours
