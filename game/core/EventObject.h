// Per-object named events, the process-wide global event table, and the singleton base.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/core/BaseEvent.h"
#include "game/core/EventObjectHandler.h"

namespace Game::Core {

using HandlerList = std::vector<EventObjectHandler>;
using EventTable = std::unordered_map<std::string, HandlerList>;

class IObject {
public:
    virtual ~IObject() = default;
    virtual void Init() = 0;
    virtual void Destroy() = 0;
};

class IEventObject {
public:
    virtual ~IEventObject() = default;
    virtual bool Bind(const std::string& eventName, const EventObjectHandler& handler) = 0;
    virtual bool UnBind(const std::string& eventName, const EventObjectHandler& handler) = 0;
    virtual bool Fire(BaseEvent& evt) = 0;
    virtual bool HasEvent(const std::string& eventName) const = 0;
    virtual const std::string& Name() const = 0;
};

class EventObject : public IEventObject, public IObject {
public:
    EventObject() : EventObject("EventObject") {}
    explicit EventObject(std::string name)
        : events_(std::make_unique<EventTable>()), name_(std::move(name)) {}
    ~EventObject() override = default;

    bool Bind(const std::string& eventName, const EventObjectHandler& handler) override;
    bool UnBind(const std::string& eventName, const EventObjectHandler& handler) override;
    /// Runs a copy of the name's handlers in binding order, with sender set to this object.
    bool Fire(BaseEvent& evt) override;
    bool Fire(BaseEvent&& evt) { return Fire(evt); }
    bool HasEvent(const std::string& eventName) const override;
    const std::string& Name() const override { return name_; }
    void Init() override {}
    /// Empties and drops the table and the name: every handler bound on this object goes at once.
    void Destroy() override;

private:
    std::unique_ptr<EventTable> events_;
    std::string name_;
};

/// Handlers bound globally under a name; the entry goes with its last handler.
class GlobalEventSystem {
public:
    static bool Bind(const std::string& eventName, const EventObjectHandler& handler);
    static bool UnBind(const std::string& eventName, const EventObjectHandler& handler);
    /// As EventObject::Fire, but the sender is left as the creator left it.
    static bool Fire(BaseEvent& evt);
    static bool Fire(BaseEvent&& evt) { return Fire(evt); }
    static bool HasEvent(const std::string& eventName);

private:
    static EventTable& Table();
};

/// The lazily created, never destroyed single instance of T, itself an event object.
template <class T>
class Singleton : public EventObject {
public:
    static T& Instance() {
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        if (!m_Instance) m_Instance = new T();  // creation may touch other singletons first
        return *m_Instance;
    }
    static bool HasInstance() { return m_Instance != nullptr; }

protected:
    Singleton() : EventObject("EventObject") {}
    explicit Singleton(std::string name) : EventObject(std::move(name)) {}

private:
    static inline T* m_Instance = nullptr;
    static inline std::recursive_mutex m_Lock;
};

}  // namespace Game::Core
