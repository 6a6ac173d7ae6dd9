#pragma once
// A scene object: name, tag, layer, active flag, a place in the hierarchy,
// a transform (position, rotation about z in degrees, scale) and components.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/tag.h"

namespace qel {

class Scene;
class Body;

class Entity {
public:
    Entity(Scene& scene, std::string name);
    ~Entity();
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string tag);
    bool compare_tag(const std::string& tag) const { return tag_ == tag; }
    TagId tag_id() const { return tag_id_; }
    bool compare_tag(TagId tag) const { return tag_id_ == tag; }
    int layer() const { return layer_; }
    void set_layer(int layer);

    // Active in the scene only when this entity and every parent are.
    bool active_self() const { return active_self_; }
    bool active() const { return active_self_ && (!parent_ || parent_->active()); }
    void set_active(bool active);

    Entity* parent() const { return parent_; }
    void set_parent(Entity* parent, bool keep_world_pose = true);
    const std::vector<Entity*>& children() const { return children_; }
    std::size_t child_count() const { return children_.size(); }
    Entity* child(std::size_t index) const;
    // Path of child names separated by '/', relative to this entity.
    Entity* find_child(const std::string& path) const;
    // Names from the root down, separated by '/'.
    std::string path() const;

    Vec3 local_position() const { return local_position_; }
    void set_local_position(Vec3 p);
    float local_rotation() const { return local_rotation_; }
    void set_local_rotation(float degrees);
    Vec3 local_scale() const { return local_scale_; }
    void set_local_scale(Vec3 s);

    Vec3 position() const { return parent_ ? world_position() : local_position_; }
    void set_position(Vec3 p);
    // World rotation about z, in degrees, within [0, 360).
    float rotation() const;
    void set_rotation(float degrees);
    Vec3 scale() const;
    // Moves along the entity's own axes.
    void translate(Vec3 delta);
    // The facing direction: the local x axis in world space.
    Vec2 right() const;
    Vec2 up() const;

    template <class T>
    T* get_component() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> get_components() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* get_component_in_children() const {
        if (auto* t = get_component<T>()) return t;
        for (Entity* c : children_)
            if (auto* t = c->get_component_in_children<T>()) return t;
        return nullptr;
    }
    template <class T>
    T* get_component_in_parent() const {
        for (const Entity* e = this; e; e = e->parent_)
            if (auto* t = e->get_component<T>()) return t;
        return nullptr;
    }
    template <class T, class... Args>
    T& add_component(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        if constexpr (std::is_base_of_v<Behaviour, T>) owned->set_ticks_overridden(Behaviour::ticks_of<T>());
        T& ref = *owned;
        attach(std::move(owned), nullptr, true);
        return ref;
    }
    // Adds a component of a registered type by name; settings are filled by the caller.
    Component& add_component_of_type(const TypeInfo& type, bool run_hooks);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    Scene& scene() const { return *scene_; }
    EntityHandle handle() const { return handle_; }
    // Counts up over the whole process and is never reused: the order of creation.
    std::uint64_t creation_id() const { return creation_id_; }
    bool removal_pending() const { return removal_pending_; }
    // Name of the template this entity was spawned from, empty for scene entities.
    const std::string& template_name() const { return template_name_; }

    Body* body() const { return body_; }
    // The first Body on this entity or above it, as get_component_in_parent<Body> finds it.
    Body* body_in_parent() const {
        for (const Entity* e = this; e; e = e->parent_)
            if (e->body_) return e->body_;
        return nullptr;
    }

private:
    friend class Scene;
    friend class Body;
    friend class Collider;
    void attach(std::unique_ptr<Component> component, const TypeInfo* type, bool run_hooks);
    void moved();
    bool follows_moves() const { return body_ || has_own_collider_body_; }
    // Tells the entities above that a move must reach down to this one.
    void mark_follower();
    Vec3 world_position() const;
    void propagate_active(bool was_active);
    void refuse(const char* what, const std::string& value) const;
    static TagId untagged();

    // What every frame's ticks, moves, write-backs and contacts read, in the object's first 64 bytes.
    Scene* scene_;
    Entity* parent_ = nullptr;
    Body* body_ = nullptr;
    std::uint64_t creation_id_;
    Vec3 local_position_{};
    float local_rotation_ = 0.0f;
    EntityHandle handle_{};
    bool active_self_ = true;
    bool removal_pending_ = false;
    bool created_ = false;  // on_create has run for its behaviours
    bool has_own_collider_body_ = false;
    bool follower_below_ = false;  // an entity below follows moves; never cleared, which is only slower

    TagId tag_id_ = untagged();
    int layer_ = 0;
    Vec3 local_scale_{1.0f, 1.0f, 1.0f};
    std::string name_;
    std::string tag_ = "Untagged";
    std::vector<Entity*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<Behaviour*> behaviours_;  // those of components_ that are behaviours, in the same order
    std::string template_name_;
};

// Sets the entity a scene reference names active or inactive. A reference
// that is not set is a fault of the scene data: logged as "<owner>: an entity
// is not set", and nothing else happens.
void set_active_or_warn(const Ref<Entity>& entity, bool active, const std::string& owner);

}  // namespace qel
