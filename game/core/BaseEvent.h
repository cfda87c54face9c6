// A named event: a name, an optional payload, and the event object that dispatched it.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace Game::Core {

class EventObject;

/// One boxed payload value: empty, 32-bit integer, boolean, 32-bit float or string.
using BoxedValue = std::variant<std::monostate, int32_t, bool, float, std::string>;

/// The payload: empty, one boxed value, or an array of boxed values.
class EventPayload {
public:
    EventPayload() = default;
    EventPayload(int32_t v) : value_(v) {}
    EventPayload(bool v) : value_(v) {}
    EventPayload(float v) : value_(v) {}
    EventPayload(std::string v) : value_(std::move(v)) {}
    EventPayload(const char* v) : value_(std::string(v)) {}
    EventPayload(std::vector<BoxedValue> v) : array_(std::move(v)), isArray_(true) {}

    bool IsEmpty() const { return !isArray_ && std::holds_alternative<std::monostate>(value_); }
    bool IsArray() const { return isArray_; }
    const std::vector<BoxedValue>& Array() const { return array_; }
    const BoxedValue& Value() const { return value_; }

    // Conversions a handler makes for the type its event carries; a mismatch gives the default.
    int32_t AsInt(int32_t def = 0) const { return Get<int32_t>(value_, def); }
    bool AsBool(bool def = false) const { return Get<bool>(value_, def); }
    float AsFloat(float def = 0) const { return Get<float>(value_, def); }
    std::string AsString() const { return Get<std::string>(value_, std::string()); }

    template <class T>
    static T Get(const BoxedValue& v, T def) {
        if (auto* p = std::get_if<T>(&v)) return *p;
        return def;
    }

private:
    BoxedValue value_;
    std::vector<BoxedValue> array_;
    bool isArray_ = false;
};

class BaseEvent {
public:
    explicit BaseEvent(std::string eventName) : eventName(std::move(eventName)) {}
    BaseEvent(std::string eventName, EventPayload parameters)
        : eventName(std::move(eventName)), parameters(std::move(parameters)) {}

    const std::string& EventName() const { return eventName; }
    const EventPayload& Parameters() const { return parameters; }

    /// The event object that dispatched it; set by EventObject::Fire, left empty by global dispatch.
    EventObject* sender = nullptr;
    std::string eventName;
    EventPayload parameters;
};

}  // namespace Game::Core
