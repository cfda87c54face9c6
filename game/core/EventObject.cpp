/*
 * Keeps handlers in tables keyed by event name and calls them in binding order when the name is
 * fired. Per-object tables and the single global table go through the same bind and dispatch
 * helpers, so duplicates and nested changes behave alike in both. They differ in the sender, which
 * only an object sets, and in what remains of a name after its last handler is unbound.
 */
#include "game/core/EventObject.h"

#include <algorithm>

namespace Game::Core {
namespace {
bool BindIn(EventTable& table, const std::string& name, const EventObjectHandler& handler) {
    HandlerList& list = table[name];
    if (std::find(list.begin(), list.end(), handler) != list.end()) return false;
    list.push_back(handler);
    return true;
}
// True means that the name had an entry, not that a handler ran. The handlers share one event by
// reference, so a change made by one is seen by the next.
bool Dispatch(EventTable& table, BaseEvent& evt, EventObject* sender, bool setSender) {
    auto it = table.find(evt.eventName);
    if (it == table.end()) return false;
    HandlerList copy = it->second;  // binding or unbinding during dispatch does not change it
    if (setSender) evt.sender = sender;
    for (const EventObjectHandler& h : copy) h(evt);
    return true;
}
}  // namespace

bool EventObject::Bind(const std::string& eventName, const EventObjectHandler& handler) {
    if (!events_) return false;
    return BindIn(*events_, eventName, handler);
}

bool EventObject::UnBind(const std::string& eventName, const EventObjectHandler& handler) {
    if (!events_) return false;
    auto it = events_->find(eventName);
    if (it == events_->end()) return false;
    auto h = std::find(it->second.begin(), it->second.end(), handler);
    if (h == it->second.end()) return false;
    it->second.erase(h);  // the name's entry stays even when empty
    return true;
}

bool EventObject::Fire(BaseEvent& evt) {
    if (!events_) return false;
    return Dispatch(*events_, evt, this, true);
}

// Stays true after the last handler is unbound, because UnBind leaves the empty entry.
bool EventObject::HasEvent(const std::string& eventName) const {
    return events_ && events_->count(eventName) > 0;
}

// Without a table, later Bind, UnBind and Fire calls return false; nothing creates it again.
void EventObject::Destroy() {
    if (events_) events_->clear();
    events_.reset();
    name_.clear();
}

// Built on first use, so binding during static initialisation already finds a table.
EventTable& GlobalEventSystem::Table() {
    static EventTable table;
    return table;
}

bool GlobalEventSystem::Bind(const std::string& eventName, const EventObjectHandler& handler) {
    return BindIn(Table(), eventName, handler);
}

bool GlobalEventSystem::UnBind(const std::string& eventName, const EventObjectHandler& handler) {
    EventTable& t = Table();
    auto it = t.find(eventName);
    if (it == t.end()) return false;
    auto h = std::find(it->second.begin(), it->second.end(), handler);
    if (h == it->second.end()) return false;
    it->second.erase(h);
    if (it->second.empty()) t.erase(it);
    return true;
}

bool GlobalEventSystem::Fire(BaseEvent& evt) {
    return Dispatch(Table(), evt, nullptr, false);
}

bool GlobalEventSystem::HasEvent(const std::string& eventName) {
    return Table().count(eventName) > 0;
}

}  // namespace Game::Core
