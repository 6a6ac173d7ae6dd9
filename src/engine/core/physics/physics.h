#pragma once
// 2D physics on the game's side of the line: bodies, colliders and ray casts.
// Box2D stays inside physics.cpp.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/schema.h"

namespace qel {

class Collider;
struct PhysicsNative;
}  // namespace qel

class b2Shape;

namespace qel {

struct RayHit {
    Ref<Entity> entity;
    Ref<Collider> collider;
    Vec2 point;
    Vec2 normal;
    float distance = 0.0f;
};

struct ContactEvent {
    enum class Kind { TriggerBegin, CollisionBegin, CollisionStay } kind;
    EntityHandle a;
    EntityHandle b;
    // The entities' creation ids when the contact was recorded, to order a step's events.
    std::uint64_t a_order = 0;
    std::uint64_t b_order = 0;
};

class PhysicsWorld {
public:
    explicit PhysicsWorld(const class Project* project);
    ~PhysicsWorld();

    void step(float dt);
    // Contacts gathered by the last step, delivered by the scene afterwards.
    // Hands over the events recorded so far; `into`'s room is kept for the next ones.
    void take_events(std::vector<ContactEvent>& into);
    // Triggers moved by their transform since the last sweep are swept along the path they travelled: each
    // collider they may touch and newly meet is handed to deliver in path order, with the trigger standing
    // where it met it. A trigger that a handler removes or deactivates stays where it struck.
    void sweep_moved_triggers(const std::function<void(const ContactEvent&)>& deliver);
    // Moves so far were placement (a scene being built), not travel.
    void forget_moves();

    // Closest collider along the ray within length, whose layer is in mask.
    // Triggers and colliders that contain the origin are not reported.
    std::optional<RayHit> raycast(Vec2 origin, Vec2 direction, float length, std::uint32_t mask) const;
    // The same into a hit the caller keeps: written in place, it is not copied out of a
    // returned one, which costs a crowd's sight rays more than the ray's own set-up.
    void raycast_into(std::optional<RayHit>& hit, Vec2 origin, Vec2 direction, float length,
                      std::uint32_t mask) const;

    std::uint32_t mask_for_layer(int layer) const;
    PhysicsNative& native() { return *native_; }

private:
    std::unique_ptr<PhysicsNative> native_;
    const class Project* project_;
};

std::optional<RayHit> raycast(Vec2 origin, Vec2 direction, float length, std::uint32_t mask);
void raycast_into(std::optional<RayHit>& hit, Vec2 origin, Vec2 direction, float length, std::uint32_t mask);

class Body : public Component {
    // First, on the line the fields below share: a crowd's write-back reads these alone.
    void* native_ = nullptr;
    bool writing_back_ = false;
    // Awake at the last write-back (or not written back since a change): asleep then and now, it has not moved.
    bool awake_at_write_ = true;

public:
    enum class Type { Dynamic, Kinematic, Static };
    Type body_type = Type::Dynamic;
    float mass = 1.0f;
    float linear_damping = 0.0f;
    float angular_damping = 0.05f;
    bool fixed_rotation = false;

    // Forces accumulate until the next physics step.
    void add_force(Vec2 force);
    void add_relative_force(Vec2 force);
    void add_torque(float torque);
    Vec2 velocity() const;
    void set_velocity(Vec2 v);
    float angular_velocity() const;
    void set_angular_velocity(float w);

    void on_attach() override;
    void on_detach() override;
    void on_active_changed(bool active) override;
    static void describe(Schema<Body>& s);

    // Runtime-internal.
    void* native_body() const { return native_; }
    void entity_moved();
    void write_back();
    void refresh_mass();
};

class Collider : public Component {
public:
    Vec2 offset;
    bool trigger = false;
    float friction = 0.0f;
    float bounciness = 0.0f;

    void on_attach() override;
    void on_detach() override;
    void on_active_changed(bool active) override;
    // Runtime-internal.
    void* native_fixture() const { return fixture_; }
    std::uint64_t creation_order() const { return creation_order_; }
    // Its entity's handle and creation id, which every step's contacts read without a trip to the entity.
    EntityHandle owner_handle() const { return owner_handle_; }
    std::uint64_t owner_creation_id() const { return owner_creation_id_; }
    // A collider without a body above it has a static body of its own that follows the entity.
    void entity_moved();
    // Its entity's layer changed: rays file it under the new one.
    void layer_changed();

protected:
    virtual void* make_fixture(void* body, Vec2 local_offset, float local_rotation, Vec2 scale) = 0;
    // Shared fixture settings; the shape is a Box2D shape, opaque to this header.
    void* create_fixture(void* body, const b2Shape& shape) const;

private:
    friend class Body;
    // Rays find only what is filed: solid colliders, each under its entity's layer.
    void file_for_rays();
    void unfile_for_rays();
    void follow_for_rays();

    void* fixture_ = nullptr;
    void* own_body_ = nullptr;  // a static body of its own when no Body is above it
    Body* attached_to_ = nullptr;
    std::uint64_t creation_order_ = 0;
    EntityHandle owner_handle_{};
    std::uint64_t owner_creation_id_ = 0;
    int ray_slot_ = -1;  // -1: not filed
};

class BoxCollider : public Collider {
public:
    Vec2 size{1.0f, 1.0f};
    static void describe(Schema<BoxCollider>& s);

protected:
    void* make_fixture(void* body, Vec2 local_offset, float local_rotation, Vec2 scale) override;
};

class CircleCollider : public Collider {
public:
    float radius = 0.5f;
    static void describe(Schema<CircleCollider>& s);

protected:
    void* make_fixture(void* body, Vec2 local_offset, float local_rotation, Vec2 scale) override;
};

// A convex polygon of 3 to 8 corners about the entity's position, set by code
// (walls cut from a map's collision shapes); others are refused with an error.
class PolygonCollider : public Collider {
public:
    std::vector<Vec2> points;

protected:
    void* make_fixture(void* body, Vec2 local_offset, float local_rotation, Vec2 scale) override;
};

}  // namespace qel
