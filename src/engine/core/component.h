#pragma once
// Base of everything attached to an entity: the runtime's own components
// (bodies, colliders, sprites, UI) and the game's behaviours.
#include <string>

namespace qel {

class Behaviour;
class Entity;
struct TypeInfo;

class Component {
public:
    virtual ~Component() = default;
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Entity& entity() const { return *entity_; }
    const TypeInfo* type() const { return type_; }
    const std::string& type_name() const;
    // This component as a behaviour, or null: the scene asks per contact, so no cast is made.
    Behaviour* as_behaviour() const { return behaviour_; }

    // Runtime-side hooks. on_attach runs once all of the entity's settings are
    // filled in (and for code-added components at once); on_detach before removal.
    virtual void on_attach() {}
    virtual void on_detach() {}
    virtual void on_active_changed(bool /*active*/) {}
    // Components that advance by themselves each frame (particles, animators).
    virtual bool wants_runtime_tick() const { return false; }
    virtual void runtime_tick(float /*dt*/, float /*unscaled_dt*/) {}

private:
    friend class Entity;
    friend class Behaviour;
    Entity* entity_ = nullptr;
    Behaviour* behaviour_ = nullptr;
    const TypeInfo* type_ = nullptr;
};

}  // namespace qel
