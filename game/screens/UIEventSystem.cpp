/*
 * Gives a node pointer callbacks through a component that Get adds on first request; listeners are
 * kept in one list and run in the order they were added.
 */
#include "game/screens/UIEventSystem.h"

#include "engine/core/Node.h"

namespace Game::Screens {

UIEventSystem* UIEventSystem::Get(Engine::Node* node) {
    if (!node) return nullptr;
    if (auto* es = node->GetComponent<UIEventSystem>()) return es;
    return node->AddComponent<UIEventSystem>();
}

void UIEventSystem::ClearEvents(Engine::Node* node) {
    if (!node) return;
    // Only the list is emptied: the component stays on the node, and none is created.
    if (auto* es = node->GetComponent<UIEventSystem>()) es->entries.clear();
}

void UIEventSystem::AddEventListener(Engine::PointerEventKind kind, Callback callback) {
    // Duplicates are kept, so a callback added twice runs twice.
    entries.push_back({kind, std::move(callback)});
}

bool UIEventSystem::HandlesPointerEvent(Engine::PointerEventKind kind) const {
    for (const Entry& e : entries)
        if (e.kind == kind) return true;
    return false;
}

void UIEventSystem::OnPointerEvent(Engine::PointerEventKind kind, Engine::PointerEventData& data) {
    // A callback may add or clear entries (a button that rewires itself): run a copy.
    std::vector<Entry> copy = entries;
    for (const Entry& e : copy)
        if (e.kind == kind && e.callback) e.callback(data);
}

// The clone starts without entries, so a copied node needs its listeners added anew.
std::unique_ptr<Engine::Component> UIEventSystem::Clone() const {
    return std::make_unique<UIEventSystem>();
}

}  // namespace Game::Screens
