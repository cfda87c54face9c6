// A handler made from a target object and one of its methods. Two handlers are equal when they have
// the same target and the same method, so a handler made afresh unbinds the one bound earlier.
#pragma once

#include <cstring>
#include <functional>
#include <type_traits>
#include <typeindex>

#include "engine/core/Object.h"
#include "game/core/BaseEvent.h"

namespace Game::Core {

class EventObjectHandler {
public:
    template <class T>
    static EventObjectHandler Make(T* target, void (T::*method)(BaseEvent&)) {
        EventObjectHandler h;
        h.target_ = static_cast<const void*>(target);
        h.type_ = std::type_index(typeid(T));
        static_assert(sizeof(method) <= sizeof(h.method_), "method pointer too large");
        std::memcpy(h.method_, &method, sizeof(method));
        h.methodSize_ = sizeof(method);
        if constexpr (std::is_base_of_v<Engine::Object, T>) {
            // An engine object that died without unbinding is skipped, never called.
            Engine::Handle<Engine::Object> alive(static_cast<Engine::Object*>(target));
            h.call_ = [alive, target, method](BaseEvent& e) {
                if (alive) (target->*method)(e);
            };
        } else {
            h.call_ = [target, method](BaseEvent& e) { (target->*method)(e); };
        }
        return h;
    }

    void operator()(BaseEvent& e) const {
        if (call_) call_(e);
    }
    bool operator==(const EventObjectHandler& o) const {
        return target_ == o.target_ && type_ == o.type_ && methodSize_ == o.methodSize_ &&
               std::memcmp(method_, o.method_, methodSize_) == 0;
    }

private:
    EventObjectHandler() : type_(typeid(void)) {}
    const void* target_ = nullptr;
    std::type_index type_;
    alignas(void*) unsigned char method_[2 * sizeof(void*) + sizeof(void*)] = {};
    size_t methodSize_ = 0;
    std::function<void(BaseEvent&)> call_;
};

}  // namespace Game::Core
