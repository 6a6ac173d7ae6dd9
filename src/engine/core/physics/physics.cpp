/*
 * Runs a scene's 2D physics on a Box2D world and keeps entities and bodies in agreement in both
 * directions. A change to an entity's transform is pushed into its body by entity_moved, and after
 * each step Body::write_back copies the simulated pose back. Contacts are recorded as events
 * during the step, sorted by creation order, and wait for take_events; triggers moved by their
 * transform are swept separately and reported at once. Body, Collider and PhysicsWorld share one
 * PhysicsNative, so whatever is destroyed must first be taken out of its sweep records, ray trees
 * and body list.
 */
#include "engine/core/physics/physics.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>
#include <vector>

#include <box2d/box2d.h>

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/physics/layer_trees.h"
#include "engine/core/physics/trigger_sweep.h"
#include "engine/core/project.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"

namespace qel {

namespace {

// Fixture user data holds the collider; body user data holds the Body (or null).
Collider* collider_of(b2Fixture* f) { return reinterpret_cast<Collider*>(f->GetUserData().pointer); }

bool sensor_pair(b2Contact* c) { return c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor(); }

// Box2D calls this from inside the world step, so it only records: handlers that change the world
// have to wait until the step is over. Touching sensor pairs are also noted in the sweep, which
// keeps a pair from being announced by both the sweep and Box2D.
class ContactRecorder : public b2ContactListener {
public:
    std::vector<ContactEvent>* events = nullptr;
    TriggerSweep* sweep = nullptr;
    void BeginContact(b2Contact* contact) override {
        Collider* a = collider_of(contact->GetFixtureA());
        Collider* b = collider_of(contact->GetFixtureB());
        if (!a || !b) return;
        bool sensor = sensor_pair(contact);
        // A sweep may have reported this pair already.
        if (sensor && !sweep->begin(contact->GetFixtureA(), contact->GetFixtureB())) return;
        // The event carries handles and creation ids, not pointers, because it is read after the
        // step, when an earlier handler may already have removed one of the entities.
        events->push_back({sensor ? ContactEvent::Kind::TriggerBegin : ContactEvent::Kind::CollisionBegin,
                           a->owner_handle(), b->owner_handle(), a->owner_creation_id(), b->owner_creation_id()});
    }
    // No event is made for an ending contact. Forgetting the pair is what lets the same two
    // sensors report a new TriggerBegin when they next meet.
    void EndContact(b2Contact* contact) override {
        if (sensor_pair(contact)) sweep->end(contact->GetFixtureA(), contact->GetFixtureB());
    }
};

// Layers decide which colliders touch, with all 32 layers (Box2D's own filter words are 16 bits).
class LayerFilter : public b2ContactFilter {
public:
    const Project* project = nullptr;
    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
        Collider* a = collider_of(fa);
        Collider* b = collider_of(fb);
        // Without a project, or for a fixture that has no collider, there are no layers to ask, so
        // the pair may touch.
        if (!a || !b || !project) return true;
        return project->layers_touch(a->entity().layer(), b->entity().layer());
    }
};

}  // namespace

// What one event is sorted by. The position is its index among the step's events, counted from the
// first one sorted and not from the start of the whole list.
struct SortKey {
    std::uint64_t a_order;
    std::uint64_t b_order;
    std::uint32_t kind;
    std::uint32_t position;
};
// Kept between steps so that sorting a step's events allocates nothing.
struct SortScratch {
    std::vector<SortKey> keys;
    std::vector<ContactEvent> events;
};

// All the Box2D state behind PhysicsWorld. The recorder points at events and sweep in this same
// struct, and the world points at the recorder and the filter, so it must not be moved or copied
// once wired up.
struct PhysicsNative {
    b2World world{b2Vec2(0.0f, 0.0f)};
    ContactRecorder recorder;
    LayerFilter filter;
    std::vector<ContactEvent> events;
    std::vector<Body*> bodies;  // in the order they were made
    TriggerSweep sweep;
    LayerTrees layers;
    // Counts up and is never lowered, so a collider that detaches does not give its number to a
    // later one.
    std::uint64_t colliders_made = 0;
    SortScratch sort_scratch;
};

// The listener and the filter must be in place before the first step, since the recorder uses its
// events and sweep pointers without checking them.
PhysicsWorld::PhysicsWorld(const Project* project) : native_(std::make_unique<PhysicsNative>()), project_(project) {
    native_->recorder.events = &native_->events;
    native_->recorder.sweep = &native_->sweep;
    native_->world.SetContactListener(&native_->recorder);
    native_->filter.project = project;
    native_->world.SetContactFilter(&native_->filter);
}

// Defined here because the unique_ptr needs the complete PhysicsNative to delete it, and the
// header only declares that type.
PhysicsWorld::~PhysicsWorld() = default;

std::uint32_t PhysicsWorld::mask_for_layer(int layer) const {
    return project_ ? project_->collision_mask(layer) : 0xFFFFFFFFu;
}

namespace {
// Box2D reports pairs in an order of its own making; handlers see them by the entities' creation order.
// Sorted as positions beside compact keys, a step's hundreds of events are not moved about whole;
// the position breaks ties, so the order is the stable one.
void sort_by_creation(std::vector<ContactEvent>& events, std::size_t first, SortScratch& scratch) {
    const auto begin = events.begin() + static_cast<std::ptrdiff_t>(first);
    // Within each pair the entity created first becomes a. Handles and order ids are swapped
    // together; swapping only one of them would tie an id to the wrong entity.
    for (auto it = begin; it != events.end(); ++it)
        if (it->b_order < it->a_order) {
            std::swap(it->a, it->b);
            std::swap(it->a_order, it->b_order);
        }
    const std::size_t n = events.size() - first;
    // This comes after the swap above, so a lone event still has its pair in creation order.
    if (n < 2) return;
    scratch.keys.clear();
    for (std::size_t i = 0; i < n; ++i) {
        const ContactEvent& e = events[first + i];
        scratch.keys.push_back(
            {e.a_order, e.b_order, static_cast<std::uint32_t>(e.kind), static_cast<std::uint32_t>(i)});
    }
    // The kind leads, in the order the enum declares it: TriggerBegin, then CollisionBegin, then
    // CollisionStay. Two CollisionBegin events with creation ids (2, 9) and (2, 5) come out as (2,
    // 5), (2, 9).
    std::sort(scratch.keys.begin(), scratch.keys.end(), [](const SortKey& x, const SortKey& y) {
        return std::tuple{x.kind, x.a_order, x.b_order, x.position} <
               std::tuple{y.kind, y.a_order, y.b_order, y.position};
    });
    // The events are copied out first because the loop below writes over the slots it would
    // otherwise still have to read from.
    scratch.events.assign(begin, events.end());
    for (std::size_t i = 0; i < n; ++i) events[first + i] = scratch.events[scratch.keys[i].position];
}
}  // namespace

void PhysicsWorld::step(float dt) {
    // Events still waiting from before this step keep their places; only those from here on are
    // sorted.
    const std::size_t first = native_->events.size();
    // Eight velocity and three position iterations. Contacts that begin or end in here reach the
    // recorder.
    native_->world.Step(dt, 8, 3);
    native_->layers.follow_moving();
    // A crowd's bodies, their Box2D bodies and entities lie scattered on the heap: those a few
    // places on are fetched while this one writes back.
    const std::vector<Body*>& bodies = native_->bodies;
    constexpr std::size_t kFetchAhead = 8;
    // Fetching runs in two stages, as the second has to read the Body itself. At i = 0, bodies[8]
    // is fetched, while bodies[4], whose own turn for that came four rounds earlier in a running
    // loop, has its Box2D body and entity fetched.
    for (std::size_t i = 0, n = bodies.size(); i < n; ++i) {
        if (i + kFetchAhead < n) __builtin_prefetch(bodies[i + kFetchAhead]);
        if (i + kFetchAhead / 2 < n) {
            const Body& next = *bodies[i + kFetchAhead / 2];
            __builtin_prefetch(next.native_body());
            __builtin_prefetch(&next.entity());
        }
        bodies[i]->write_back();
    }
    // Every touching pair reports after every step while it touches.
    for (b2Contact* c = native_->world.GetContactList(); c; c = c->GetNext()) {
        // Box2D keeps a contact as soon as two bounding boxes overlap, so being in this list does
        // not yet mean that the shapes touch.
        if (!c->IsTouching() || !c->IsEnabled()) continue;
        // Sensor pairs are announced when they begin and have no stay event.
        if (c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()) continue;
        Collider* a = collider_of(c->GetFixtureA());
        Collider* b = collider_of(c->GetFixtureB());
        if (a && b)
            native_->events.push_back({ContactEvent::Kind::CollisionStay, a->owner_handle(), b->owner_handle(),
                                       a->owner_creation_id(), b->owner_creation_id()});
    }
    // A pair that began in this step has both a CollisionBegin and a CollisionStay by now; sorting
    // by kind puts the begin first.
    sort_by_creation(native_->events, first, native_->sort_scratch);
}

// The two vectors trade storage, so the caller's emptied one gathers the next events without
// allocating anew. The recorder's pointer stays good because it points at the member, not at its
// storage.
void PhysicsWorld::take_events(std::vector<ContactEvent>& into) {
    into.clear();
    into.swap(native_->events);
}

namespace {

// Colliders are numbered from 1, so 0 stands for a fixture without a collider and sorts ahead of
// the numbered ones.
std::uint64_t creation_order(b2Fixture* f) {
    Collider* c = collider_of(f);
    return c ? c->creation_order() : 0;
}

// The entity whose transform carries the body: the Body's, or the collider's own.
Entity* mover_of(b2Body* body) {
    // The static body that a collider makes for itself has no Body in its user data, so its entity
    // is found through its first fixture.
    if (auto* b = reinterpret_cast<Body*>(body->GetUserData().pointer)) return &b->entity();
    Collider* c = body->GetFixtureList() ? collider_of(body->GetFixtureList()) : nullptr;
    return c ? &c->entity() : nullptr;
}

// Whether a trigger may go on along its path. The handle is resolved first, so the body is read
// only while the entity still exists.
bool flying(EntityHandle mover, const b2Body* body) {
    const Entity* e = handles::resolve(mover);
    return e && !e->removal_pending() && e->active() && body->IsEnabled();
}

}  // namespace

void PhysicsWorld::sweep_moved_triggers(const std::function<void(const ContactEvent&)>& deliver) {
    PhysicsNative& pn = *native_;
    // take_moves empties the pending list, so a trigger that a handler moves is noted for a later
    // sweep and does not extend this loop.
    for (const PendingMove& move : pn.sweep.take_moves()) {
        Entity* mover = mover_of(move.body);
        if (!mover || !flying(mover->handle(), move.body)) continue;
        const EntityHandle handle = mover->handle();
        // The end pose is saved before the first hit, because the trigger's transform is about to
        // be set back along its path.
        const Vec3 end_position = mover->position();
        const float end_rotation = mover->rotation();
        const bool turns = move.path.a != move.path.a0;
        // Puts the trigger somewhere on its path. While placing names the body,
        // TriggerSweep::body_moving ignores it; otherwise each of these placements would count as
        // new travel. A path without a turn leaves the rotation alone.
        auto place = [&](Vec3 p, float rotation) {
            pn.sweep.placing = move.body;
            mover->set_position(p);
            if (turns) mover->set_rotation(rotation);
            pn.sweep.placing = nullptr;
        };
        bool on_its_way = true;
        for (const SweepHit& hit : pn.sweep.hits_along(pn.world, pn.filter, move, &creation_order)) {
            Collider* trigger = collider_of(hit.trigger);
            Collider* other = collider_of(hit.other);
            // Checked again at every hit, since the handler of an earlier one may have deactivated
            // this collider.
            if (!trigger || !other || !other->entity().active() || !hit.other->GetBody()->IsEnabled()) continue;
            b2Transform at;
            move.path.GetTransform(&at, hit.fraction);
            // The trigger stands at the meeting point while its handler runs. On a straight path
            // from x = 0 to x = 10, a hit at fraction 0.3 puts it at x = 3; z does not take part
            // and keeps its end value.
            place({at.p.x, at.p.y, end_position.z}, at.q.GetAngle() * kRadToDeg);
            // Marked before delivery, so when Box2D finds the same pair in a later step, the
            // recorder sees it as known and adds no second event.
            pn.sweep.mark_touching(hit.trigger, hit.other);
            deliver({ContactEvent::Kind::TriggerBegin, trigger->entity().handle(), other->entity().handle()});
            // A handler that removes the trigger ends its travel where it struck.
            if (!flying(handle, move.body)) {
                on_its_way = false;
                break;
            }
        }
        if (!handles::resolve(handle)) continue;
        if (on_its_way) place(end_position, end_rotation);
        // Colliders that were passed on the way were marked as touching; those the trigger no
        // longer overlaps where it came to rest are dropped, so that they can be met again.
        pn.sweep.settle(move.body);
    }
}

void PhysicsWorld::forget_moves() { native_->sweep.forget_moves(); }

std::optional<RayHit> PhysicsWorld::raycast(Vec2 origin, Vec2 direction, float length, std::uint32_t mask) const {
    std::optional<RayHit> hit;
    raycast_into(hit, origin, direction, length, mask);
    return hit;
}

void PhysicsWorld::raycast_into(std::optional<RayHit>& hit, Vec2 origin, Vec2 direction, float length,
                                std::uint32_t mask) const {
    // Cleared before anything can return, so a refused or empty ray does not leave the caller with
    // the hit of an earlier one.
    hit.reset();
    if (!finite(origin) || !finite(direction) || !std::isfinite(length)) {
        log::error("ray cast refused: a non-finite origin, direction or length");
        return;
    }
    Vec2 dir = direction.normalized();
    if (length <= 0.0f || dir == Vec2{}) return;
    struct Callback {
        b2Vec2 origin;
        b2Fixture* best = nullptr;
        b2Vec2 point, normal;
        // Larger than a real fraction, which runs from 0 to 1, so the first fixture reported is
        // taken.
        float fraction = 2.0f;
        // The return value follows Box2D's convention for ray casts: -1 passes over the fixture
        // and leaves the ray as it is, while a fraction cuts the ray off there, so that only
        // nearer fixtures matter from then on.
        float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float frac) {
            if (f->TestPoint(origin)) return -1.0f;
            if (!f->GetBody()->IsEnabled()) return -1.0f;
            if (frac < fraction) {
                best = f;
                point = p;
                normal = n;
                fraction = frac;
            }
            return frac;
        }
    } cb;
    cb.origin = b2Vec2(origin.x, origin.y);
    b2Vec2 end(origin.x + dir.x * length, origin.y + dir.y * length);
    // A ray too short to leave its origin at this distance from zero finds nothing.
    if (end == cb.origin || !end.IsValid()) return;
    native_->layers.raycast(cb, cb.origin, end, mask);
    if (!cb.best) return;
    Collider* c = collider_of(cb.best);
    if (!c) return;
    RayHit& found = hit.emplace();
    found.entity = Ref<Entity>::with_handle(&c->entity(), c->owner_handle());
    found.collider = Ref<Collider>::with_handle(c, c->owner_handle());
    found.point = {cb.point.x, cb.point.y};
    found.normal = {cb.normal.x, cb.normal.y};
    // The direction has unit length, so the fraction scales straight to a distance: 0.25 along a
    // ray of length 20 is 5.
    found.distance = cb.fraction * length;
}

std::optional<RayHit> raycast(Vec2 origin, Vec2 direction, float length, std::uint32_t mask) {
    return scene().physics().raycast(origin, direction, length, mask);
}

void raycast_into(std::optional<RayHit>& hit, Vec2 origin, Vec2 direction, float length, std::uint32_t mask) {
    scene().physics().raycast_into(hit, origin, direction, length, mask);
}

// ---- Body

namespace {
constexpr EnumName<Body::Type> kBodyTypeNames[] = {
    {"dynamic", Body::Type::Dynamic}, {"kinematic", Body::Type::Kinematic}, {"static", Body::Type::Static}};
}  // namespace

void Body::describe(Schema<Body>& s) {
    s.field("body_type", &Body::body_type, "body type", kBodyTypeNames)
        .field("mass", &Body::mass, Limit::Positive)
        .field("linear_damping", &Body::linear_damping, Limit::NonNegative)
        .field("angular_damping", &Body::angular_damping, Limit::NonNegative)
        .field("fixed_rotation", &Body::fixed_rotation);
}

namespace {
// Values the physics world would assert on: code that makes them has a fault,
// so each is logged and dropped rather than handed on.
bool accept(const Entity& e, bool ok, const char* what) {
    if (!ok) log::error("physics on '" + e.path() + "': refused " + what);
    return ok;
}
bool pose_fits(const Entity& e) {
    return accept(e, within_world(e.position()), "a position outside the world");
}

// The header holds Box2D objects as void pointers to keep its types out; this turns them back.
b2Body* native(void* p) { return static_cast<b2Body*>(p); }
}  // namespace

// Makes the Box2D body from the entity's present pose. If the pose is refused, native_ stays null,
// and the other methods then do nothing or return zero.
void Body::on_attach() {
    if (!pose_fits(entity())) return;
    PhysicsNative& pn = entity().scene().physics().native();
    b2BodyDef def;
    def.type = body_type == Type::Static ? b2_staticBody : (body_type == Type::Kinematic ? b2_kinematicBody : b2_dynamicBody);
    Vec3 p = entity().position();
    def.position.Set(p.x, p.y);
    def.angle = entity().rotation() * kDegToRad;
    // Code may have changed the settings since they were loaded.
    def.linearDamping = std::isfinite(linear_damping) ? std::max(linear_damping, 0.0f) : 0.0f;
    def.angularDamping = std::isfinite(angular_damping) ? std::max(angular_damping, 0.0f) : 0.0f;
    def.fixedRotation = fixed_rotation;
    def.enabled = entity().active();
    def.bullet = false;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(this);
    native_ = pn.world.CreateBody(&def);
    pn.bodies.push_back(this);
    // The new body has no fixtures yet; each collider that joins it calls refresh_mass again.
    refresh_mass();
}

// The order matters. The sweep finds its records through the fixtures' bodies and the ray trees
// hold the fixtures, so both must let go before DestroyBody frees them all. The null native_
// afterwards tells colliders that detach later that their fixture has gone with the body.
void Body::on_detach() {
    if (!native_) return;
    PhysicsNative& pn = entity().scene().physics().native();
    pn.sweep.forget_body(native(native_));
    for (b2Fixture* f = native(native_)->GetFixtureList(); f; f = f->GetNext())
        if (Collider* c = collider_of(f)) c->unfile_for_rays();
    std::erase(pn.bodies, this);
    pn.world.DestroyBody(native(native_));
    native_ = nullptr;
}

void Body::on_active_changed(bool active) {
    if (native_) native(native_)->SetEnabled(active);
    // Counts as awake so that the next write-back does not take the body for one at rest and skip
    // it.
    awake_at_write_ = true;
}

// Makes the body weigh what mass says, whatever its colliders' areas add up to. Fixtures have
// density 1, so Box2D's own figures give only the distribution, and the inertia is scaled by the
// same ratio as the mass: with a computed mass of 4 and inertia of 2, a mass of 2 gives an inertia
// of 1.
void Body::refresh_mass() {
    if (!native_ || body_type != Type::Dynamic) return;
    b2Body* b = native(native_);
    b2MassData md;
    b->ResetMassData();
    b->GetMassData(&md);
    float m = std::isfinite(mass) ? std::max(mass, 0.0001f) : 1.0f;
    // A body that has no computed mass, such as one without colliders, has no ratio to scale by
    // and gets m * 0.125.
    float inertia = md.mass > 0.0f ? md.I * (m / md.mass) : m * 0.5f * 0.25f;
    md.mass = m;
    md.I = std::max(inertia, 0.0001f);
    // The centre of mass is held at the entity's position, so the body turns about that point even
    // when its colliders sit to one side.
    md.center.SetZero();
    b->SetMassData(&md);
}

void Body::add_force(Vec2 f) {
    // A missing body is tested first, so a call on an unattached Body passes silently, while a bad
    // value on a live one is logged. The last argument wakes a sleeping body, which would
    // otherwise ignore the force.
    if (native_ && accept(entity(), finite(f), "a non-finite force"))
        native(native_)->ApplyForceToCenter(b2Vec2(f.x, f.y), true);
}

// The force is given along the body's own axes: with the body turned by 90 degrees, (1, 0) pushes
// along the world's (0, 1).
void Body::add_relative_force(Vec2 f) {
    if (!native_ || !accept(entity(), finite(f), "a non-finite force")) return;
    b2Vec2 world = native(native_)->GetWorldVector(b2Vec2(f.x, f.y));
    native(native_)->ApplyForceToCenter(world, true);
}

void Body::add_torque(float torque) {
    if (native_ && accept(entity(), std::isfinite(torque), "a non-finite torque"))
        native(native_)->ApplyTorque(torque, true);
}

Vec2 Body::velocity() const {
    if (!native_) return {};
    b2Vec2 v = native(native_)->GetLinearVelocity();
    return {v.x, v.y};
}

void Body::set_velocity(Vec2 v) {
    if (native_ && accept(entity(), finite(v), "a non-finite velocity"))
        native(native_)->SetLinearVelocity(b2Vec2(v.x, v.y));
}

// Angles are in degrees on the game's side and in radians in Box2D; the setter below converts the
// other way.
float Body::angular_velocity() const { return native_ ? native(native_)->GetAngularVelocity() * kRadToDeg : 0.0f; }

void Body::set_angular_velocity(float w) {
    if (native_ && accept(entity(), std::isfinite(w), "a non-finite angular velocity"))
        native(native_)->SetAngularVelocity(w * kDegToRad);
}

// Carries a transform change made by game code into the body. While write_back runs, the change
// comes from the body itself, and sending it back would wake the body and record it as travel.
void Body::entity_moved() {
    if (!native_ || writing_back_) return;
    if (!pose_fits(entity())) {
        // The entity left its body behind: the next write-back brings it back.
        awake_at_write_ = true;
        return;
    }
    // Must come before SetTransform, because the sweep notes the pose the body is about to leave
    // as the start of its path.
    entity().scene().physics().native().sweep.body_moving(native(native_));
    Vec3 p = entity().position();
    native(native_)->SetTransform(b2Vec2(p.x, p.y), entity().rotation() * kDegToRad);
    // A sleeping body is not simulated, so one that was moved would hang where it was put.
    native(native_)->SetAwake(true);
    for (b2Fixture* f = native(native_)->GetFixtureList(); f; f = f->GetNext())
        if (Collider* c = collider_of(f)) c->follow_for_rays();
}

void Body::write_back() {
    // The simulation does not move static bodies, so there is nothing to copy back.
    if (!native_ || body_type == Type::Static) return;
    b2Body* b = native(native_);
    if (!b->IsEnabled()) return;
    Entity& e = entity();
    // Most of a crowd rests asleep: its entities already stand where their bodies lie.
    const bool awake = b->IsAwake();
    // One more write is needed after a body falls asleep, as it may have moved in that very step.
    // Awake in step 1 and asleep from step 2 on, it is written in steps 1 and 2 and counts as
    // resting from step 3.
    const bool resting = !awake && !awake_at_write_;
    awake_at_write_ = awake;
    if (resting && !e.follower_below_ && !e.has_own_collider_body_) return;
    writing_back_ = true;
    const Vec3 p = e.position();
    const b2Vec2 at = b->GetPosition();
    // A body at rest (most of a crowd) leaves a root entity with nothing below to follow as it is.
    // Bit for bit (the browser's standard library has no std::bit_cast).
    const bool same = std::memcmp(&p.x, &at.x, sizeof p.x) == 0 && std::memcmp(&p.y, &at.y, sizeof p.y) == 0;
    // Setting the position is also what carries along things that hang on this entity, so an
    // unchanged position is skipped only where there is no parent, no follower below and no
    // collider body of its own. The entity keeps its z, which Box2D does not know.
    if (!same || e.parent() || e.follower_below_ || e.has_own_collider_body_) e.set_position({at.x, at.y, p.z});
    if (!fixed_rotation) entity().set_rotation(b->GetAngle() * kRadToDeg);
    writing_back_ = false;
}

// ---- Colliders

void Collider::on_attach() {
    PhysicsNative& pn = entity().scene().physics().native();
    // Incremented before use, so the first collider gets 1 and 0 stays free to mean none.
    creation_order_ = ++pn.colliders_made;
    owner_handle_ = entity().handle();
    owner_creation_id_ = entity().creation_id();
    Body* body = entity().get_component_in_parent<Body>();
    b2Body* target = nullptr;
    Vec2 local_offset = offset;
    float local_rot = 0.0f;
    // A Body whose own pose was refused has no native body; its colliders then stand on static
    // bodies of their own, like those with no Body above them.
    if (body && body->native_body()) {
        target = static_cast<b2Body*>(body->native_body());
        attached_to_ = body;
        // The world offset is turned back into the body's frame. With the body at (2, 0) turned by
        // 90 degrees and this entity at (2, 3), the offset (0, 3) becomes (3, 0), which the body's
        // rotation turns into (0, 3) again.
        if (&body->entity() != &entity()) {
            // Place the shape where this entity sits relative to the body.
            Vec3 rel = entity().position() - body->entity().position();
            Vec2 r = rotate(rel.xy(), -body->entity().rotation());
            local_rot = entity().rotation() - body->entity().rotation();
            local_offset = r + rotate(offset, local_rot);
        }
    } else {
        if (!pose_fits(entity())) return;
        b2BodyDef def;
        def.type = b2_staticBody;
        Vec3 p = entity().position();
        def.position.Set(p.x, p.y);
        def.angle = entity().rotation() * kDegToRad;
        def.enabled = entity().active();
        target = pn.world.CreateBody(&def);
        own_body_ = target;
        // Body::write_back reads this flag and then passes on the position even at rest, so that
        // the static body keeps up.
        entity().has_own_collider_body_ = true;
        entity().mark_follower();
    }
    Vec3 sc = entity().scale();
    // A mirrored entity has a negative scale; shapes take its size only, so -2 counts as 2.
    fixture_ = make_fixture(target, local_offset, local_rot, {std::fabs(sc.x), std::fabs(sc.y)});
    // The shape was refused. Detaching here also destroys the static body that may have been made
    // just above.
    if (!fixture_) {
        on_detach();
        return;
    }
    auto* f = static_cast<b2Fixture*>(fixture_);
    f->GetUserData().pointer = reinterpret_cast<std::uintptr_t>(this);
    if (!trigger) file_for_rays();
    // A new fixture makes Box2D work out the body's mass afresh from density, so the configured
    // mass has to be put back.
    if (attached_to_) attached_to_->refresh_mass();
}

// Also cleans up after an attach that stopped halfway, so each piece is tested before it is
// released. The ray trees and the sweep let go first, while the fixture still exists.
void Collider::on_detach() {
    PhysicsNative& pn = entity().scene().physics().native();
    unfile_for_rays();
    if (fixture_) pn.sweep.forget_fixture(static_cast<b2Fixture*>(fixture_));
    if (own_body_) pn.sweep.forget_body(static_cast<b2Body*>(own_body_));
    // Destroying the collider's own body takes its fixture along. On a shared body only the
    // fixture goes, and only if that body is still there.
    if (own_body_) {
        pn.world.DestroyBody(static_cast<b2Body*>(own_body_));
        own_body_ = nullptr;
    } else if (fixture_ && attached_to_ && attached_to_->native_body()) {
        static_cast<b2Body*>(attached_to_->native_body())->DestroyFixture(static_cast<b2Fixture*>(fixture_));
    }
    fixture_ = nullptr;
    attached_to_ = nullptr;
}

// Only a collider with its own static body acts here; a fixture on a Body above is carried by
// Body::entity_moved.
void Collider::entity_moved() {
    if (!own_body_ || !pose_fits(entity())) return;
    entity().scene().physics().native().sweep.body_moving(static_cast<b2Body*>(own_body_));
    Vec3 p = entity().position();
    static_cast<b2Body*>(own_body_)->SetTransform(b2Vec2(p.x, p.y), entity().rotation() * kDegToRad);
    follow_for_rays();
}

void Collider::file_for_rays() {
    ray_slot_ = entity().scene().physics().native().layers.file(static_cast<b2Fixture*>(fixture_), entity().layer());
}

void Collider::unfile_for_rays() {
    // Both Body::on_detach and Collider::on_detach come through here; the slot is set to -1 the
    // first time, so the second call does nothing.
    if (ray_slot_ < 0) return;
    entity().scene().physics().native().layers.unfile(ray_slot_);
    ray_slot_ = -1;
}

void Collider::follow_for_rays() {
    if (ray_slot_ >= 0) entity().scene().physics().native().layers.follow(ray_slot_);
}

void Collider::layer_changed() {
    if (ray_slot_ >= 0) entity().scene().physics().native().layers.change_layer(ray_slot_, entity().layer());
}

void Collider::on_active_changed(bool active) {
    if (own_body_) static_cast<b2Body*>(own_body_)->SetEnabled(active);
}

void* Collider::create_fixture(void* body, const b2Shape& shape) const {
    b2AABB box;
    // The bounds are taken with the body's present transform, so a shape of modest size is still
    // refused if it reaches past the edge of the world.
    shape.ComputeAABB(&box, static_cast<b2Body*>(body)->GetTransform(), 0);
    const bool fits = within_world(box.lowerBound.x) && within_world(box.lowerBound.y) &&
                      within_world(box.upperBound.x) && within_world(box.upperBound.y);
    if (!accept(entity(), fits, "a collider that does not fit in the world")) return nullptr;
    b2FixtureDef def;
    def.shape = &shape;
    def.density = 1.0f;
    def.isSensor = trigger;
    def.friction = std::isfinite(friction) ? std::max(friction, 0.0f) : 0.0f;
    def.restitution = bounciness;
    // Box2D clones the shape, which is why callers can pass one from their own stack.
    return static_cast<b2Body*>(body)->CreateFixture(&def);
}

void BoxCollider::describe(Schema<BoxCollider>& s) {
    s.field("offset", &BoxCollider::offset)
        .field("size", &BoxCollider::size, Limit::Positive)
        .field("trigger", &BoxCollider::trigger)
        .field("friction", &BoxCollider::friction, Limit::NonNegative)
        .field("bounciness", &BoxCollider::bounciness);
}

void* BoxCollider::make_fixture(void* body, Vec2 local_offset, float local_rotation, Vec2 scale) {
    b2PolygonShape shape;
    // SetAsBox takes half sizes: a size of 1 at scale 2 gives 1.0. The floor of 0.005 keeps a box
    // of zero size or scale from collapsing to a line or a point.
    shape.SetAsBox(std::max(size.x * scale.x * 0.5f, 0.005f), std::max(size.y * scale.y * 0.5f, 0.005f),
                   b2Vec2(local_offset.x * scale.x, local_offset.y * scale.y), local_rotation * kDegToRad);
    return create_fixture(body, shape);
}

void CircleCollider::describe(Schema<CircleCollider>& s) {
    s.field("offset", &CircleCollider::offset)
        .field("radius", &CircleCollider::radius, Limit::Positive)
        .field("trigger", &CircleCollider::trigger)
        .field("friction", &CircleCollider::friction, Limit::NonNegative)
        .field("bounciness", &CircleCollider::bounciness);
}

void* CircleCollider::make_fixture(void* body, Vec2 local_offset, float, Vec2 scale) {
    b2CircleShape shape;
    // A circle cannot be stretched, so the larger scale wins: radius 0.5 at scale (1, 3) becomes
    // 1.5.
    shape.m_radius = std::max(radius * std::max(scale.x, scale.y), 0.005f);
    shape.m_p.Set(local_offset.x * scale.x, local_offset.y * scale.y);
    return create_fixture(body, shape);
}

void* PolygonCollider::make_fixture(void* body, Vec2 local_offset, float local_rotation, Vec2 scale) {
    if (!accept(entity(), points.size() >= 3 && points.size() <= b2_maxPolygonVertices,
                "a polygon of too few or too many corners"))
        return nullptr;
    // Corners are scaled first and then turned: (1, 0) at scale (2, 1) and 90 degrees becomes (2,
    // 0) and then (0, 2).
    std::vector<b2Vec2> corners;
    for (Vec2 p : points) {
        const Vec2 q = Vec2{local_offset.x * scale.x, local_offset.y * scale.y} +
                       rotate({p.x * scale.x, p.y * scale.y}, local_rotation);
        corners.emplace_back(q.x, q.y);
    }
    // The physics would weld such corners, or find no hull, and fail on what is left.
    bool apart = true;
    // The cross products of neighbouring corners add up to twice the signed area. The square
    // (0,0), (1,0), (1,1), (0,1) gives 0 + 1 + 1 + 0 = 2, and -2 in the opposite order, so the
    // test below uses the absolute value. Every pair of corners is compared, not just neighbours.
    float twice_area = 0.0f;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        twice_area += b2Cross(corners[i], corners[(i + 1) % corners.size()]);
        for (std::size_t j = i + 1; j < corners.size(); ++j)
            apart = apart && b2DistanceSquared(corners[i], corners[j]) > b2_linearSlop * b2_linearSlop;
    }
    if (!accept(entity(), apart && std::isfinite(twice_area) && std::fabs(twice_area) > b2_linearSlop * b2_linearSlop,
                "a polygon whose corners nearly meet or enclose nothing"))
        return nullptr;
    b2PolygonShape shape;
    // Set builds the convex hull of the corners, so they may be given in either direction.
    shape.Set(corners.data(), static_cast<int32>(corners.size()));
    return create_fixture(body, shape);
}

}  // namespace qel

namespace qel {
QEL_REGISTER_TYPE(Body);
QEL_REGISTER_TYPE(BoxCollider);
QEL_REGISTER_TYPE(CircleCollider);
}  // namespace qel
