/*
 * Gives each object a registry slot and an id made of slot index and generation; Resolve returns
 * the object only while both still match.
 */
#include "engine/core/Object.h"

#include <vector>

namespace Engine {
namespace {
struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};
struct Registry {
    std::vector<Slot> slots{Slot{}};  // slot 0 stays empty
    std::vector<uint32_t> freeList;
    size_t live = 0;
};
Registry& GetRegistry() {
    static Registry r;
    return r;
}
}  // namespace

Object::Object() {
    Registry& r = GetRegistry();
    uint32_t index;
    if (!r.freeList.empty()) {
        // Reuses the slot freed last, with the generation its previous owner's destructor left.
        index = r.freeList.back();
        r.freeList.pop_back();
    } else {
        index = uint32_t(r.slots.size());
        r.slots.push_back(Slot{});
    }
    r.slots[index].object = this;
    id_ = {index, r.slots[index].generation};
    ++r.live;
}

Object::~Object() {
    Registry& r = GetRegistry();
    Slot& s = r.slots[id_.index];
    s.object = nullptr;
    // Invalidates old ids before the slot is reused: after {5, 1} is destroyed, the next object
    // there is {5, 2}, and {5, 1} resolves to null.
    ++s.generation;
    r.freeList.push_back(id_.index);
    --r.live;
}

Object* Object::Resolve(ObjectId id) {
    if (id.index == 0) return nullptr;
    Registry& r = GetRegistry();
    if (id.index >= r.slots.size()) return nullptr;
    const Slot& s = r.slots[id.index];
    return s.generation == id.generation ? s.object : nullptr;
}

size_t Object::LiveCount() {
    return GetRegistry().live;
}

}  // namespace Engine
