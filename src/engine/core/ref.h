#pragma once
// Weak handles: a slot and a generation. Once an entity is removed its slot's
// generation moves on, so every handle to it (or to its components) reads empty.
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace qel {

class Entity;
class Component;

struct EntityHandle {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;  // 0 is never issued: the empty handle
    bool operator==(const EntityHandle&) const = default;
};

// The process-wide slot table; handles stay valid across scene loads.
namespace handles {
EntityHandle issue(Entity* entity);
void retire(EntityHandle handle);

namespace detail {
struct Slot {
    std::uint32_t generation = 0;
    Entity* entity = nullptr;
};
// The table's slots as issue() last left them: read inline, since every reference resolves
// through here each time it is followed. Zero until the first issue.
inline const Slot* slots = nullptr;
inline std::uint32_t slot_count = 0;
}  // namespace detail

inline Entity* resolve(EntityHandle handle) {
    if (handle.slot == 0 || handle.slot >= detail::slot_count) return nullptr;
    const detail::Slot& s = detail::slots[handle.slot];
    return s.generation == handle.generation ? s.entity : nullptr;
}
}  // namespace handles

EntityHandle handle_of(const Entity* entity);
EntityHandle handle_of(const Component* component);

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    explicit Ref(T* object) : object_(object) {
        if (object) handle_ = handle_of(object);
        if constexpr (std::is_base_of_v<Component, T>) component_ = object;
    }

    // For a caller that has the handle at hand: a ray's hit is made without looking it up.
    static Ref with_handle(T* object, EntityHandle handle) {
        Ref r;
        r.object_ = object;
        r.handle_ = handle;
        if constexpr (std::is_base_of_v<Component, T>) r.component_ = object;
        return r;
    }

    T* get() const { return handles::resolve(handle_) ? object_ : nullptr; }
    // The referenced object as a component (null for entities), so a holder of
    // a reference to a class it does not include can still reach it by name.
    Component* component() const { return handles::resolve(handle_) ? component_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    template <class U>
    bool operator==(const Ref<U>& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }

    void reset() { *this = Ref{}; }

private:
    EntityHandle handle_{};
    T* object_ = nullptr;
    Component* component_ = nullptr;
};

}  // namespace qel
