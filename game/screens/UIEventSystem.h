// Pointer events of one interface node as a list of (kind, callback) entries. Every entry of the
// kind being delivered runs, in the order it was added. Screens wire their buttons through it:
//
//   UIEventSystem::Get(btn)->AddEventListener(PointerEventKind::Down, [this](auto&) { OnDown(); });
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/ui/PointerEvents.h"

namespace Game::Screens {

class UIEventSystem : public Engine::PointerHandler {
public:
    using Callback = std::function<void(Engine::PointerEventData&)>;
    struct Entry {
        Engine::PointerEventKind kind;
        Callback callback;
    };

    /// The node's UIEventSystem, added when missing; nullptr for no node.
    static UIEventSystem* Get(Engine::Node* node);
    /// Removes every entry of the node's UIEventSystem, if it has one.
    static void ClearEvents(Engine::Node* node);

    void AddEventListener(Engine::PointerEventKind kind, Callback callback);
    const std::vector<Entry>& Entries() const { return entries; }

    bool HandlesPointerEvent(Engine::PointerEventKind kind) const override;
    void OnPointerEvent(Engine::PointerEventKind kind, Engine::PointerEventData& data) override;
    /// Callbacks belong to the object that added them: a copy starts without entries.
    std::unique_ptr<Engine::Component> Clone() const override;

private:
    std::vector<Entry> entries;
};

}  // namespace Game::Screens
