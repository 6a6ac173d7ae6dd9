/*
 * Owns a scene's entities and runs their life cycle: attaching, creation hooks, starts, ticks,
 * contacts, routines and removal. Game code changes the scene while these phases walk its lists,
 * so added behaviours wait for a later pass, and destroyed entities stay valid until
 * end_of_frame() takes them out. The tick, start and routine lists hold plain pointers into
 * components that the entities own, so remove_now() must clear a component from them before its
 * entity is freed. A behaviour hears on_create once, then on_enable, and start before its first
 * tick.
 */
#include "engine/core/scene.h"

#include <algorithm>
#include <exception>
#include <typeinfo>
#include <unordered_set>

#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "engine/core/physics/physics.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_loader.h"
#include "engine/core/template.h"
#include "engine/core/time.h"

namespace qel {
namespace {

// A fault in one behaviour is logged and does not stop the frame.
template <class F>
void guarded(Behaviour& b, const char* hook, F&& f) {
    // Stops only exceptions derived from std::exception; anything else thrown passes on to the
    // caller.
    try {
        f();
    } catch (const std::exception& e) {
        log::error(b.type_name() + "." + hook + " on '" + b.entity().path() + "': " + e.what());
    }
}

// The null test is needed because a removal leaves null entries in the tick lists until they are
// compacted.
bool ticks(const Behaviour* b) { return b && b->started() && b->enabled() && b->entity().active(); }

// A crowd's behaviours and entities lie scattered on the heap, each tick reading a few of
// their lines: those of the behaviours a few places on are fetched while this one ticks,
// and their entities' once the behaviour's first line is in (an entity's ticked fields
// fill one line, two where the heap does not align it).
constexpr std::size_t kFetchAhead = 8;
// Counted in lines of 64 bytes, so 256 bytes of each behaviour and 128 of each entity are fetched.
constexpr std::size_t kBehaviourLines = 4;
constexpr std::size_t kEntityLines = 2;
// Inlined where it is used: out of line, the compiler takes these for calls without effect and drops them.
[[gnu::always_inline]] inline void fetch(const void* object, std::size_t lines) {
    const char* p = static_cast<const char*>(object);
    // A prefetch of an invalid address does not fault, so an object shorter than the span does no
    // harm.
    for (std::size_t line = 0; line < lines; ++line) __builtin_prefetch(p + line * 64);
}
[[gnu::always_inline]] inline void fetch_ahead(const std::vector<Behaviour*>& list, std::size_t i, std::size_t n) {
    if (i + kFetchAhead < n && list[i + kFetchAhead]) fetch(list[i + kFetchAhead], kBehaviourLines);
    // Finding the entity reads the behaviour itself, which is why this looks only half as far
    // ahead: at i = 10 it reads behaviour 14, whose lines were requested at i = 6.
    if (i + kFetchAhead / 2 < n && list[i + kFetchAhead / 2])
        fetch(&list[i + kFetchAhead / 2]->entity(), kEntityLines);
}

}  // namespace

Scene::Scene(Runtime& runtime, std::string name, int build_index)
    : runtime_(runtime), name_(std::move(name)), build_index_(build_index),
      physics_(std::make_unique<PhysicsWorld>(&runtime.project())) {}

Scene::~Scene() {
    // Coroutine frames go first, while the behaviours and entities their locals may refer to still
    // exist.
    for (auto& r : routines_)
        if (r->handle) r->handle.destroy();
    routines_.clear();
    // Colliders before bodies: a fixture lives on its body.
    std::vector<Entity*> all = all_entities();
    for (Entity* e : all)
        for (auto& c : e->components_)
            if (dynamic_cast<Collider*>(c.get())) c->on_detach();
    for (Entity* e : all)
        for (auto& c : e->components_)
            if (!dynamic_cast<Collider*>(c.get())) c->on_detach();
    // Entities are freed only after every component has been detached, so an on_detach hook can
    // still reach the others.
    owned_.clear();
}

// Only registers the entity by id, by tag and under its parent or the roots. No hooks run until
// finish_creation(), which leaves the caller time to add components and children.
Entity& Scene::create_entity(std::string name, Entity* parent) {
    auto owned = std::make_unique<Entity>(*this, std::move(name));
    Entity* e = owned.get();
    owned_.emplace(e->creation_id(), std::move(owned));
    tag_list(e->tag_id()).push_back(e);
    if (parent) {
        e->parent_ = parent;
        parent->children_.push_back(e);
    } else {
        roots_.push_back(e);
    }
    return *e;
}

// Lists a parent before its children. remove_now() relies on this order when it walks the list
// backwards to free children first.
void Scene::collect_subtree(Entity& e, std::vector<Entity*>& out) const {
    out.push_back(&e);
    for (Entity* c : e.children_) collect_subtree(*c, out);
}

std::vector<Entity*> Scene::all_entities() const {
    std::vector<Entity*> out;
    for (Entity* r : roots_) collect_subtree(*r, out);
    return out;
}

void Scene::finish_creation(Entity& root) {
    std::vector<Entity*> tree;
    collect_subtree(root, tree);
    // Bodies first, so colliders below them attach to them.
    for (Entity* e : tree)
        for (auto& c : e->components_)
            if (dynamic_cast<Body*>(c.get())) c->on_attach();
    for (Entity* e : tree)
        for (auto& c : e->components_)
            if (!dynamic_cast<Body*>(c.get())) c->on_attach();
    // Set on the whole tree before any hook runs, because on_active_changed() and
    // on_behaviour_enabled() ignore entities without it. A hook that switches another entity of
    // the same tree would otherwise go unheard.
    for (Entity* e : tree) e->created_ = true;
    // An entity that is inactive now gets its on_create when on_active_changed() first finds it
    // active.
    for (Entity* e : tree)
        if (e->active()) run_creation_hooks(*e);
}

// Serves both first creation and every later activation: created_ keeps on_create to a single
// call, while on_enable is sent each time.
void Scene::run_creation_hooks(Entity& e) {
    // Index loop: a hook may add components.
    for (std::size_t i = 0; i < e.components_.size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(e.components_[i].get());
        if (!b) continue;
        if (!b->created_) {
            b->created_ = true;
            guarded(*b, "on_create", [&] { b->on_create(); });
        }
        // Tested after on_create, since that hook may have disabled the behaviour or deactivated
        // its entity.
        if (b->enabled_ && e.active()) {
            guarded(*b, "on_enable", [&] { b->on_enable(); });
            queue_start(*b);
        }
    }
}

void Scene::queue_start(Behaviour& b) {
    // Keeps a behaviour from being started twice or queued twice when it is switched off and on
    // before its start.
    if (b.started_ || b.start_queued_) return;
    b.start_queued_ = true;
    start_queue_.push_back(&b);
}

// Name and pose are set before finish_creation(), so components attach at the final position and
// on_create already sees it. A template "Crate" gives an entity named "Crate(Clone)", while
// template_name_ keeps "Crate".
Entity& Scene::spawn(const Template& source, Vec3 position, float rotation, Entity* parent) {
    Entity& e = instantiate_template(*this, source, parent);
    e.set_name(source.name() + "(Clone)");
    e.template_name_ = source.name();
    e.set_position(position);
    e.set_rotation(rotation);
    finish_creation(e);
    return e;
}

void Scene::on_component_added(Component& c, bool run_hooks) {
    auto* b = dynamic_cast<Behaviour*>(&c);
    if (b) {
        behaviours_.push_back(b);
        // Each set bit of the mask puts the behaviour on the list of that number, so a mask of 5
        // means lists 0 and 2. A behaviour with no bits set costs nothing in the ticks.
        for (unsigned k = 0; k < Behaviour::TickKinds; ++k)
            if (b->ticks_overridden() & (1u << k)) ticked_[k].push_back(b);
    } else
        others_.push_back(&c);
    if (!b && c.wants_runtime_tick()) runtime_ticked_.push_back(&c);
    // Puts behaviours ahead of other components in the stored order, however late they were added.
    // With added_ at 2, a behaviour gets 2 and another component gets 2^63 + 2.
    constexpr std::uint64_t kOthersAfter = std::uint64_t{1} << 63;
    by_type_[std::type_index(typeid(c))].push_back({&c, (b ? 0 : kOthersAfter) + added_++});
    // Without hooks the component is only listed; finish_creation() attaches it later with the
    // rest of its tree.
    if (!run_hooks) return;
    c.on_attach();
    if (b && c.entity().active()) {
        b->created_ = true;
        guarded(*b, "on_create", [&] { b->on_create(); });
        if (b->enabled_) {
            guarded(*b, "on_enable", [&] { b->on_enable(); });
            queue_start(*b);
        }
    }
}

// Collects the affected entities first and calls hooks afterwards, so a hook that changes the tree
// does not disturb the walk.
void Scene::on_active_changed(Entity& e, bool now_active) {
    if (!e.created_) return;
    std::vector<Entity*> affected;
    // Only the part of the tree whose own flags are set changes state.
    std::vector<Entity*> stack{&e};
    while (!stack.empty()) {
        Entity* cur = stack.back();
        stack.pop_back();
        // A child whose own flag is off was inactive before and stays so, and the same holds for
        // everything below it.
        if (cur != &e && !cur->active_self_) continue;
        affected.push_back(cur);
        // Pushed in reverse so that the stack hands the children back in their own order.
        for (auto it = cur->children_.rbegin(); it != cur->children_.rend(); ++it) stack.push_back(*it);
    }
    for (Entity* a : affected) {
        for (std::size_t i = 0; i < a->components_.size(); ++i) {
            Component* c = a->components_[i].get();
            auto* b = dynamic_cast<Behaviour*>(c);
            if (!b) {
                c->on_active_changed(now_active);
                continue;
            }
            if (now_active) continue;
            // Deactivation ends routines for good; activating the entity again does not bring them
            // back.
            stop_routines_of(*b);
            if (b->enabled_ && b->created_) guarded(*b, "on_disable", [&] { b->on_disable(); });
        }
        // By now the entity's other components have been switched on, so its behaviours can use
        // them in on_enable.
        if (now_active) run_creation_hooks(*a);
    }
}

void Scene::on_behaviour_enabled(Behaviour& b, bool enabled) {
    // While the entity is inactive only the flag matters; the hooks follow when the entity is
    // activated.
    if (!b.entity().created_ || !b.entity().active()) return;
    if (enabled) {
        if (!b.created_) {
            b.created_ = true;
            guarded(b, "on_create", [&] { b.on_create(); });
        }
        guarded(b, "on_enable", [&] { b.on_enable(); });
        queue_start(b);
    } else if (b.created_) {
        // Unlike deactivating the entity, this leaves the behaviour's routines running.
        guarded(b, "on_disable", [&] { b.on_disable(); });
    }
}

void Scene::on_parent_changed(Entity& e) {
    // Only a change between root and child touches the list; a move from one parent to another
    // leaves it alone.
    bool is_root = std::find(roots_.begin(), roots_.end(), &e) != roots_.end();
    if (e.parent_ && is_root) std::erase(roots_, &e);
    if (!e.parent_ && !is_root) roots_.push_back(&e);
}

void Scene::destroy(Entity& entity, float delay) {
    if (delay > 0.0f) {
        // Stored as a handle, so an entity that is removed earlier by other means just resolves to
        // null when the delay ends.
        delayed_.push_back({entity.handle(), delay});
        return;
    }
    // Already marked means that it, or an entity above it, is in the queue. Marking the whole
    // subtree keeps children from being queued again and makes start_routine() refuse them.
    if (entity.removal_pending_) return;
    std::vector<Entity*> tree;
    collect_subtree(entity, tree);
    for (Entity* e : tree) e->removal_pending_ = true;
    removal_queue_.push_back(&entity);
}

Entity* Scene::find(const std::string& name_or_path) const {
    // Splits at the first slash: "UI/Menu/Play" looks for a root "UI" and asks it for "Menu/Play".
    // Several roots may share a name, so the search goes on past one that has no active match.
    if (name_or_path.find('/') != std::string::npos) {
        std::string head = name_or_path.substr(0, name_or_path.find('/'));
        std::string rest = name_or_path.substr(name_or_path.find('/') + 1);
        for (Entity* r : roots_)
            if (r->name_ == head)
                if (Entity* e = r->find_child(rest); e && e->active()) return e;
        return nullptr;
    }
    for (Entity* e : all_entities())
        if (e->name_ == name_or_path && e->active()) return e;
    return nullptr;
}

std::vector<Entity*>& Scene::tag_list(TagId tag) {
    // Growing the table moves the lists, so a returned reference must not be kept across a call
    // with another tag.
    if (tag.index() >= by_tag_.size()) by_tag_.resize(tag.index() + 1);
    return by_tag_[tag.index()];
}

const std::vector<Entity*>& Scene::tagged(TagId tag) const {
    static const std::vector<Entity*> none;
    return tag.index() < by_tag_.size() ? by_tag_[tag.index()] : none;
}

// The entity must already carry its new tag when this is called, as the list it joins is read from
// it.
void Scene::on_tag_changed(Entity& e, TagId old_tag) {
    std::erase(tag_list(old_tag), &e);
    tag_list(e.tag_id()).push_back(&e);
}

std::vector<Entity*> Scene::find_all_with_tag(const std::string& tag) const {
    std::vector<Entity*> out;
    for (Entity* e : tagged(TagId(tag)))
        if (e->active()) out.push_back(e);
    return out;
}

Component* Scene::find_component_named(const std::string& type_name) const {
    for (Behaviour* b : behaviours_)
        if (b && b->type_name() == type_name && b->entity().active()) return b;
    for (Component* c : others_)
        if (c && c->type_name() == type_name && c->entity().active()) return c;
    return nullptr;
}

// Each round takes the queue as it stands, and starts queued meanwhile form the next round. After
// 16 rounds the rest stay queued for the next call, so starts that keep spawning more cannot hang
// the frame.
void Scene::run_pending_starts() {
    // Starts may spawn entities whose starts also belong before the next tick.
    for (int round = 0; round < 16 && !start_queue_.empty(); ++round) {
        std::vector<Behaviour*> queue;
        queue.swap(start_queue_);
        for (Behaviour* b : queue) {
            if (!b) continue;
            // Cleared before the test below, so a behaviour skipped for being inactive can be
            // queued again once it is enabled.
            b->start_queued_ = false;
            if (b->started_ || !b->active_and_enabled()) continue;
            // Set before the call, so a start that throws is not tried again.
            b->started_ = true;
            guarded(*b, "start", [&] { b->start(); });
        }
    }
}

template <void (Behaviour::*Hook)()>
void Scene::tick_all(Behaviour::Tick kind, const char* hook) {
    // Index loop over the count at the start: behaviours added meanwhile wait for the next phase.
    const std::vector<Behaviour*>& list = ticked_[kind];
    const std::size_t n = list.size();
    // One guard for the whole list, entered again past a behaviour that threw: a crowd's
    // ticks pay nothing per call for it.
    for (std::size_t i = 0; i < n; ++i) {
        // Lives outside the try so that the handler can name the behaviour that threw. If the one
        // at i = 3 throws, the outer loop's increment moves on to 4 and the inner loop continues
        // from there.
        Behaviour* b = nullptr;
        try {
            for (; i < n; ++i) {
                fetch_ahead(list, i, n);
                b = list[i];
                if (ticks(b)) (b->*Hook)();
            }
        } catch (const std::exception& e) {
            log::error(b->type_name() + "." + hook + " on '" + b->entity().path() + "': " + e.what());
        }
    }
}

// The order matters: poses changed by the ticks are swept before the step, and contacts from the
// step are delivered before the next step's ticks.
void Scene::physics_step() {
    tick_all<&Behaviour::physics_tick>(Behaviour::PhysicsTick, "physics_tick");
    // Box2D only ever sees a pose that the trigger's path has already reached.
    sweep_moved_triggers();
    physics_->step(time::fixed_delta());
    deliver_contacts();
}

void Scene::sweep_moved_triggers() {
    physics_->sweep_moved_triggers([this](const ContactEvent& ev) { deliver_contact(ev); });
}

void Scene::deliver_contacts() {
    physics_->take_events(delivering_);
    // Walks the shared member list, so a handler must not lead to another deliver_contacts() call,
    // which would refill it.
    for (const ContactEvent& ev : delivering_) deliver_contact(ev);
}

void Scene::deliver_contact(const ContactEvent& ev) {
    Entity* a = handles::resolve(ev.a);
    Entity* b = handles::resolve(ev.b);
    // An event names its entities by handle, and one whose entity has since gone is dropped.
    if (!a || !b) return;
    auto deliver = [&](Entity& receiver, Entity& other) {
        // Asked for each receiver, since an earlier handler for the same event may have
        // deactivated it.
        if (!receiver.active()) return;
        // Index loop: a handler may add components.
        for (std::size_t i = 0; i < receiver.behaviours_.size(); ++i) {
            Behaviour* beh = receiver.behaviours_[i];
            // Only created_ is asked for, so a disabled behaviour still hears contacts.
            if (!beh->created_) continue;
            switch (ev.kind) {
                case ContactEvent::Kind::TriggerBegin:
                    guarded(*beh, "on_trigger_begin", [&] { beh->on_trigger_begin(other); });
                    break;
                case ContactEvent::Kind::CollisionBegin:
                    guarded(*beh, "on_collision_begin", [&] { beh->on_collision_begin(other); });
                    break;
                case ContactEvent::Kind::CollisionStay:
                    guarded(*beh, "on_collision_stay", [&] { beh->on_collision_stay(other); });
                    break;
            }
        }
    };
    deliver(*a, *b);
    // A collider below a body also reports to the body's entity.
    if (Body* body = a->body_in_parent(); body && &body->entity() != a) deliver(body->entity(), *b);
    // The handlers above ran game code, so both entities are looked up again before the second
    // side is told.
    Entity* b2 = handles::resolve(ev.b);
    Entity* a2 = handles::resolve(ev.a);
    if (!a2 || !b2) return;
    deliver(*b2, *a2);
    if (Body* body = b2->body_in_parent(); body && &body->entity() != b2) deliver(body->entity(), *a2);
}

void Scene::frame_ticks() { tick_all<&Behaviour::frame_tick>(Behaviour::FrameTick, "frame_tick"); }

void Scene::late_ticks() { tick_all<&Behaviour::late_tick>(Behaviour::LateTick, "late_tick"); }

void Scene::gui_pass() { tick_all<&Behaviour::on_gui>(Behaviour::Gui, "on_gui"); }

void Scene::runtime_ticks(float dt, float unscaled_dt) {
    std::size_t n = runtime_ticked_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = runtime_ticked_[i];
        if (c && c->entity().active()) c->runtime_tick(dt, unscaled_dt);
    }
}

// Takes over the coroutine, which was created suspended, and runs it at once up to its first wait,
// before the caller gets the id. An id of 0 means that nothing was started.
RoutineId Scene::start_routine(Behaviour& owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return 0;
    if (!owner.entity().active() || owner.entity().removal_pending()) {
        log::warn("routine not started: '" + owner.entity().path() + "' is inactive");
        h.destroy();
        return 0;
    }
    auto entry = std::make_unique<RoutineEntry>(RoutineEntry{next_routine_++, &owner, h, time::frame_count()});
    // The entry is held by pointer because the routine may start others as it runs, and the
    // growing vector would move entries stored in place.
    RoutineEntry* raw = entry.get();
    routines_.push_back(std::move(entry));
    resume(raw);
    return raw->id;
}

void Scene::resume(RoutineEntry* entry) {
    // Saved and restored because a running routine may start another, which makes calls to this
    // function nest.
    RoutineEntry* outer = executing_;
    executing_ = entry;
    entry->handle.resume();
    executing_ = outer;
    // Keeps resume_routines() from checking the new wait in the frame that set it.
    entry->suspended_frame = time::frame_count();
    if (entry->handle.done()) {
        // Still readable after the end, because the coroutine suspends at its final point and its
        // frame stays until the purge.
        if (auto err = entry->handle.promise().error) {
            try {
                std::rethrow_exception(err);
            } catch (const std::exception& e) {
                log::error("routine of " + entry->owner->type_name() + " on '" + entry->owner->entity().path() +
                           "' failed: " + e.what());
            } catch (...) {
                log::error("routine failed with an unknown error");
            }
        }
        entry->dead = true;
    }
}

void Scene::resume_routines() {
    std::uint64_t frame = time::frame_count();
    // Routines started by the ones resumed here lie past this count and wait for a later frame.
    std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineEntry* r = routines_[i].get();
        if (r->dead || r->suspended_frame == frame) continue;
        RoutineWait& w = r->handle.promise().wait;
        bool ready = false;
        switch (w.kind) {
            case WaitKind::None:
            case WaitKind::NextFrame: ready = true; break;
            case WaitKind::GameSeconds:
                // A wait of 0.05 set in frame 10, with frames of 0.02, leaves 0.03, 0.01 and
                // -0.01, so the routine goes on in frame 13. The tolerance keeps a rounding
                // remainder from costing one more frame.
                w.remaining -= time::delta();
                ready = w.remaining <= 1e-5;
                break;
            case WaitKind::UnscaledSeconds:
                w.remaining -= time::unscaled_delta();
                ready = w.remaining <= 1e-5;
                break;
            case WaitKind::Until: ready = !w.until || w.until(); break;
        }
        // Asked again because the condition just called may have stopped this routine.
        if (ready && !r->dead) resume(r);
    }
    purge_dead_routines();
}

void Scene::stop_routine(RoutineId id) {
    // Only marks the entry, so a routine may stop itself; it then runs on to its next wait and is
    // not resumed.
    for (auto& r : routines_)
        if (r->id == id) r->dead = true;
}

void Scene::stop_routines_of(const Behaviour& owner) {
    for (auto& r : routines_)
        if (r->owner == &owner) r->dead = true;
}

std::size_t Scene::routine_count() const {
    return static_cast<std::size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](const auto& r) { return !r->dead; }));
}

void Scene::purge_dead_routines() {
    std::erase_if(routines_, [this](const std::unique_ptr<RoutineEntry>& r) {
        // The routine being executed is kept for a later purge, as destroying a coroutine that is
        // not suspended is undefined.
        if (!r->dead || r.get() == executing_) return false;
        r->handle.destroy();
        return true;
    });
}

void Scene::end_of_frame() {
    float dt = time::delta();
    for (std::size_t i = 0; i < delayed_.size();) {
        // The frame that asked for the removal already counts: a delay of 0.05 with frames of 0.02
        // ends at the close of the third frame.
        delayed_[i].remaining -= dt;
        if (delayed_[i].remaining <= 1e-6) {
            // Called without a delay, this only queues the entity, and the loop below removes it
            // in the same frame.
            if (Entity* e = handles::resolve(delayed_[i].handle)) destroy(*e);
            delayed_.erase(delayed_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    // Removals may queue more removals (on_detach hooks); loop until none are left.
    while (!removal_queue_.empty()) {
        std::vector<Entity*> queue;
        queue.swap(removal_queue_);
        // Handles are taken for the whole batch first, since removing one entity frees its
        // subtree, which may hold another queued one that was moved under it.
        std::vector<EntityHandle> handles_to_remove;
        for (Entity* e : queue) handles_to_remove.push_back(e->handle());
        for (EntityHandle h : handles_to_remove)
            if (Entity* e = handles::resolve(h)) remove_now(*e);
    }
    // Removals leave holes in the lists; a frame without any has none to close.
    if (holes_) {
        // Compacting waits until here, when no tick loop is walking these lists by index.
        std::erase(behaviours_, nullptr);
        for (std::vector<Behaviour*>& list : ticked_) std::erase(list, nullptr);
        std::erase(others_, nullptr);
        std::erase(runtime_ticked_, nullptr);
        holes_ = false;
    }
    purge_dead_routines();
}

// Detaches the whole subtree while it is still intact, then clears its components from every list,
// unlinks the root, and frees the entities last.
void Scene::remove_now(Entity& root) {
    holes_ = true;
    std::vector<Entity*> tree;
    collect_subtree(root, tree);
    std::unordered_set<Component*> gone;
    for (Entity* e : tree)
        for (auto& c : e->components_) {
            gone.insert(c.get());
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) stop_routines_of(*b);
        }
    for (Entity* e : tree)
        for (auto& c : e->components_)
            if (dynamic_cast<Collider*>(c.get())) c->on_detach();
    for (Entity* e : tree)
        for (auto& c : e->components_)
            if (!dynamic_cast<Collider*>(c.get())) c->on_detach();
    unsigned gone_ticks = 0;
    for (Behaviour*& b : behaviours_)
        if (b && gone.count(b)) {
            // Gathers the tick kinds of the removed behaviours, so that lists none of them was on
            // are not scanned.
            gone_ticks |= b->ticks_overridden();
            b = nullptr;
        }
    for (unsigned k = 0; k < Behaviour::TickKinds; ++k)
        if (gone_ticks & (1u << k))
            for (Behaviour*& b : ticked_[k])
                if (b && gone.count(b)) b = nullptr;
    for (Component*& c : others_)
        if (c && gone.count(c)) c = nullptr;
    for (Component*& c : runtime_ticked_)
        if (c && gone.count(c)) c = nullptr;
    std::unordered_set<std::type_index> kinds;
    // Types are read while the components still exist; typeid on a freed object would be
    // undefined.
    for (Component* c : gone) kinds.insert(std::type_index(typeid(*c)));
    for (const std::type_index& kind : kinds)
        std::erase_if(by_type_[kind], [&gone](const TypedEntry& e) { return gone.count(e.component) > 0; });
    // Set to null and not erased; run_pending_starts() skips such entries.
    for (Behaviour*& b : start_queue_)
        if (b && gone.count(b)) b = nullptr;
    for (auto& r : routines_)
        if (gone.count(r->owner)) r->dead = true;
    if (root.parent_)
        std::erase(root.parent_->children_, &root);
    else
        std::erase(roots_, &root);
    for (Entity* e : tree) {
        std::erase(tag_list(e->tag_id()), e);
    }
    // Backwards, so children are freed before their parents.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) owned_.erase((*it)->creation_id());
}

void Scene::broadcast_quit() {
    // Walks a copy, since a handler may add behaviours and so move the list. Inactive and disabled
    // behaviours are told too, as long as they were created.
    for (Behaviour* b : std::vector<Behaviour*>(behaviours_))
        if (b && b->created_) guarded(*b, "on_quit", [&] { b->on_quit(); });
}

void Scene::broadcast_pause(bool paused) {
    for (Behaviour* b : std::vector<Behaviour*>(behaviours_))
        if (b && b->created_) guarded(*b, "on_pause", [&] { b->on_pause(paused); });
}

}  // namespace qel
