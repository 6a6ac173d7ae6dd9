/*
 * Keeps an entity's place in the tree, its tag, layer, active state and components, and a
 * transform stored relative to the parent. World values are worked out on demand by walking up the
 * parents; world setters convert to local values and go through the local setters, which refuse
 * unusable numbers. A new position or rotation then runs down the tree through moved(), but only
 * into branches marked as holding something that follows the transform. The scene is told of tag,
 * parent, active and component changes once the entity's own fields hold the new state.
 */
#include "engine/core/entity.h"

#include <algorithm>
#include <sstream>

#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "engine/core/physics/physics.h"
#include "engine/core/scene.h"
#include "engine/core/schema.h"

namespace qel {

namespace {
// Brings an angle into 0 up to, but not including, 360. fmod keeps the sign, so -90 becomes 270; a
// tiny negative such as -0.000001 rounds to exactly 360 in the addition, and the last test turns
// that into 0.
float wrap_degrees(float d) {
    float r = std::fmod(d, 360.0f);
    if (r < 0.0f) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

std::string text_of(Vec3 v) {
    std::ostringstream out;
    out << '(' << v.x << ", " << v.y << ", " << v.z << ')';
    return out.str();
}
}  // namespace

// A pose the physics world cannot hold would abort it; code that computes one
// has a fault, so it is logged and the entity stays where it was.
void Entity::refuse(const char* what, const std::string& value) const {
    log::error("entity '" + path() + "': refused " + what + " " + value + ", kept the last one");
}

const std::string& Component::type_name() const {
    static const std::string unnamed = "<component>";
    return type_ ? type_->name : unnamed;
}

namespace {
std::uint64_t next_creation_id() {
    static std::uint64_t next = 0;
    return ++next;
}
}  // namespace

Entity::Entity(Scene& scene, std::string name)
    : scene_(&scene), creation_id_(next_creation_id()), name_(std::move(name)) {
    handle_ = handles::issue(this);
}

Entity::~Entity() { handles::retire(handle_); }

void Entity::set_tag(std::string tag) {
    if (tag == tag_) return;
    // Kept because the scene is told after the change, when tag_id_ already holds the new id.
    const TagId old = tag_id_;
    tag_ = std::move(tag);
    tag_id_ = TagId(tag_);
    scene_->on_tag_changed(*this, old);
}

void Entity::set_layer(int layer) {
    // Clamped before the comparison, so asking for 40 twice sets 31 once and the second call does
    // nothing.
    layer = std::clamp(layer, 0, 31);
    if (layer == layer_) return;
    layer_ = layer;
    for (auto& c : components_)
        if (auto* col = dynamic_cast<Collider*>(c.get())) col->layer_changed();
}

TagId Entity::untagged() {
    static const TagId id("Untagged");
    return id;
}

void Entity::set_active(bool active) {
    if (active == active_self_) return;
    // Read before the flag changes, so propagate_active can compare and stay silent when the
    // effective state comes out the same.
    bool was = this->active();
    active_self_ = active;
    propagate_active(was);
}

void Entity::propagate_active(bool was_active) {
    bool now = active();
    if (now == was_active) return;
    scene_->on_active_changed(*this, now);
}

void Entity::set_parent(Entity* parent, bool keep_world_pose) {
    if (parent == parent_) return;
    // Starts at the new parent itself, so an entity cannot become its own parent either. Nothing
    // has been changed yet when this returns.
    for (Entity* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // Read while the old parent still counts; after the relink these would be worked out from the
    // new one.
    Vec3 world_pos = position();
    float world_rot = rotation();
    bool was_active = active();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    // The new ancestors need the mark, or moved() on one of them would stop before reaching this
    // branch.
    if (follows_moves() || follower_below_) mark_follower();
    scene_->on_parent_changed(*this);
    // Position and rotation are kept, scale is not. Without the flag the local values stay and
    // count from the new parent.
    if (keep_world_pose) {
        set_position(world_pos);
        set_rotation(world_rot);
    }
    propagate_active(was_active);
}

Entity* Entity::child(std::size_t index) const { return index < children_.size() ? children_[index] : nullptr; }

// Follows names separated by '/': "Arm/Hand" finds Arm, then Hand below it. If several children
// are called Arm, each is tried until one leads to a match. A trailing slash, as in "Arm/", leaves
// an empty rest and gives Arm itself.
Entity* Entity::find_child(const std::string& path) const {
    if (path.empty() || path == ".") return const_cast<Entity*>(this);
    std::size_t slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (Entity* c : children_) {
        if (c->name_ != head) continue;
        if (slash == std::string::npos) return c;
        if (Entity* found = c->find_child(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

// Built from the root down without recursion, however deep the tree.
std::string Entity::path() const {
    std::vector<const Entity*> chain;
    for (const Entity* e = this; e; e = e->parent_) chain.push_back(e);
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (it != chain.rbegin()) out += '/';
        out += (*it)->name_;
    }
    return out;
}

void Entity::set_local_position(Vec3 p) {
    if (!within_world(p)) return refuse("position", text_of(p));
    local_position_ = p;
    moved();
}

void Entity::set_local_rotation(float degrees) {
    // Tested before wrapping, because fmod of an infinity gives NaN.
    if (!std::isfinite(degrees)) return refuse("rotation", std::to_string(degrees));
    local_rotation_ = wrap_degrees(degrees);
    moved();
}

void Entity::set_local_scale(Vec3 s) {
    if (!finite(s)) return refuse("scale", text_of(s));
    local_scale_ = s;
}

// Needs a parent. The local offset is scaled, turned and then added: local (1, 0) under a parent
// at (5, 5) with scale 2 and rotation 180 becomes (2, 0), then (-2, 0), then (3, 5). z is scaled
// but not turned.
Vec3 Entity::world_position() const {
    Vec3 ps = parent_->scale();
    Vec2 scaled{local_position_.x * ps.x, local_position_.y * ps.y};
    Vec2 r = rotate(scaled, parent_->rotation());
    Vec3 pp = parent_->position();
    return {pp.x + r.x, pp.y + r.y, pp.z + local_position_.z * ps.z};
}

void Entity::set_position(Vec3 p) {
    if (!parent_) {
        set_local_position(p);
        return;
    }
    // Undoes world_position in reverse order: with that same parent, (3, 5) becomes (-2, 0), then
    // (2, 0), then local (1, 0).
    Vec3 pp = parent_->position();
    Vec3 ps = parent_->scale();
    Vec2 d = rotate(Vec2{p.x - pp.x, p.y - pp.y}, -parent_->rotation());
    // A parent scale of 0 flattens the axis, so no local value could reach the target; 0 is stored
    // instead of an infinity or NaN.
    auto safe_div = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    set_local_position({safe_div(d.x, ps.x), safe_div(d.y, ps.y), safe_div(p.z - pp.z, ps.z)});
}

float Entity::rotation() const {
    return parent_ ? wrap_degrees(parent_->rotation() + local_rotation_) : local_rotation_;
}

// The difference may leave the 0 to 360 range; the local setter wraps it. A target of 10 under a
// parent at 350 gives -340, stored as 20.
void Entity::set_rotation(float degrees) {
    set_local_rotation(parent_ ? degrees - parent_->rotation() : degrees);
}

Vec3 Entity::scale() const {
    if (!parent_) return local_scale_;
    Vec3 ps = parent_->scale();
    return {ps.x * local_scale_.x, ps.y * local_scale_.y, ps.z * local_scale_.z};
}

// The delta is along the entity's own axes, so x and y are turned by its world rotation first; z
// is added as it is.
void Entity::translate(Vec3 delta) {
    Vec2 d = rotate(delta.xy(), rotation());
    Vec3 p = position();
    set_position({p.x + d.x, p.y + d.y, p.z + delta.z});
}

Vec2 Entity::right() const { return rotate({1.0f, 0.0f}, rotation()); }
Vec2 Entity::up() const { return rotate({0.0f, 1.0f}, rotation()); }

Component& Entity::add_component_of_type(const TypeInfo& type, bool run_hooks) {
    std::unique_ptr<Component> c = type.create();
    Component& ref = *c;
    attach(std::move(c), &type, run_hooks);
    return ref;
}

void Entity::attach(std::unique_ptr<Component> component, const TypeInfo* type, bool run_hooks) {
    // Owner and type are set before the scene hears of the component, so whatever it runs can
    // already use entity() and type_name().
    component->entity_ = this;
    Component& raw = *component;
    component->type_ = type ? type : types::find(typeid(raw));
    Component& ref = *component;
    components_.push_back(std::move(component));
    if (Behaviour* b = ref.as_behaviour()) behaviours_.push_back(b);
    // Only the first body becomes the one moved() notifies; a later one is listed as a component
    // and leaves body_ alone.
    if (auto* b = dynamic_cast<Body*>(&ref); b && !body_) {
        body_ = b;
        mark_follower();
    }
    scene_->on_component_added(ref, run_hooks && created_);
}

void Entity::moved() {
    if (body_) body_->entity_moved();
    if (has_own_collider_body_)
        for (auto& c : components_)
            if (auto* col = dynamic_cast<Collider*>(c.get())) col->entity_moved();
    // Most children (faces, hands, sprites) carry nothing that follows the transform.
    if (!follower_below_) return;
    // A child is also visited when only something deeper follows, so the move reaches it through
    // plain children in between.
    for (Entity* c : children_)
        if (c->follows_moves() || c->follower_below_) c->moved();
}

void Entity::mark_follower() {
    // Stops at the first marked ancestor: marks run up to the root, so everything above it has one
    // already.
    for (Entity* p = parent_; p && !p->follower_below_; p = p->parent_) p->follower_below_ = true;
}

void set_active_or_warn(const Ref<Entity>& entity, bool active, const std::string& owner) {
    if (Entity* e = entity.get())
        e->set_active(active);
    else
        log::warn(owner + ": an entity is not set");
}

}  // namespace qel
