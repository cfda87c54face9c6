// Identity and weak, generation-checked handles for every engine object (nodes and components).
// A handle never dangles: once its object is destroyed it reads as null, and it stays comparable.
#pragma once

#include <cstdint>
#include <cstddef>
#include <functional>
#include <type_traits>

namespace Engine {

struct ObjectId {
    uint32_t index = 0;       ///< slot in the registry; 0 is never used
    uint32_t generation = 0;  ///< bumped each time the slot is freed
    constexpr bool operator==(const ObjectId&) const = default;
    constexpr explicit operator bool() const { return index != 0; }
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId Id() const { return id_; }
    /// The live object registered under id, or nullptr once it has been destroyed.
    static Object* Resolve(ObjectId id);
    /// Number of live engine objects (for leak checks in tests).
    static size_t LiveCount();

private:
    ObjectId id_;
};

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(const T* p) : id_(p ? p->Id() : ObjectId{}) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Handle(const Handle<U>& o) : id_(o.Id()) {}

    /// The object, or nullptr when it no longer exists.
    T* Get() const { return static_cast<T*>(Object::Resolve(id_)); }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    ObjectId Id() const { return id_; }
    void Reset() { id_ = {}; }

    bool operator==(const Handle& o) const { return id_ == o.id_; }
    bool operator==(const T* p) const { return Get() == p; }

private:
    ObjectId id_;
};

}  // namespace Engine

template <>
struct std::hash<Engine::ObjectId> {
    size_t operator()(const Engine::ObjectId& id) const noexcept {
        return std::hash<uint64_t>()((uint64_t(id.generation) << 32) | id.index);
    }
};
