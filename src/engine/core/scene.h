#pragma once
// A loaded scene: owns its entities, runs the phases of a frame and the timed
// routines, and holds the physics world.
#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/entity.h"
#include "engine/core/routine.h"

namespace qel {

class Behaviour;
class PhysicsWorld;
struct ContactEvent;
class Runtime;
class Template;

class Scene {
public:
    Scene(Runtime& runtime, std::string name, int build_index);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int build_index() const { return build_index_; }
    Runtime& runtime() const { return runtime_; }
    PhysicsWorld& physics() const { return *physics_; }

    // A new entity whose hooks have not run; finish_creation(root) runs them
    // for the whole tree once its settings are filled in.
    Entity& create_entity(std::string name, Entity* parent = nullptr);
    void finish_creation(Entity& root);
    // Clones a template at once: on_create has run, start-up comes before its first tick.
    Entity& spawn(const Template& source, Vec3 position, float rotation, Entity* parent = nullptr);

    // Removal takes effect at the end of the frame (or after delay seconds of game time).
    void destroy(Entity& entity, float delay = 0.0f);

    const std::vector<Entity*>& roots() const { return roots_; }
    // Searches skip inactive entities.
    Entity* find(const std::string& name_or_path) const;
    Entity* find_with_tag(const std::string& tag) const { return find_with_tag(TagId(tag)); }
    // Inline: a crowd asks for the player by tag every frame.
    Entity* find_with_tag(TagId tag) const {
        if (tag.index() >= by_tag_.size()) return nullptr;
        for (Entity* e : by_tag_[tag.index()])
            if (e->active()) return e;
        return nullptr;
    }
    std::vector<Entity*> find_all_with_tag(const std::string& tag) const;
    // Every entity with the tag in creation order, inactive ones too; no copy is made.
    const std::vector<Entity*>& tagged(TagId tag) const;
    template <class T>
    T* find_component() const {
        T* first = nullptr;
        std::uint64_t first_order = 0;
        for (const std::vector<TypedEntry>* list : lists_of<T>())
            for (const TypedEntry& e : *list)
                if (e.component->entity().active()) {
                    if (!first || e.order < first_order) {
                        first = static_cast<T*>(e.component);
                        first_order = e.order;
                    }
                    break;
                }
        return first;
    }
    // The first active component of a registered type, found by its type name.
    Component* find_component_named(const std::string& type_name) const;
    // Behaviours first, then other components, each in the order they were added.
    template <class T>
    std::vector<T*> find_components(bool include_inactive = false) const {
        std::vector<T*> out;
        const std::vector<const std::vector<TypedEntry>*> lists = lists_of<T>();
        if (lists.size() == 1) {
            for (const TypedEntry& e : *lists[0])
                if (include_inactive || e.component->entity().active()) out.push_back(static_cast<T*>(e.component));
            return out;
        }
        std::vector<TypedEntry> merged;
        for (const std::vector<TypedEntry>* list : lists)
            for (const TypedEntry& e : *list)
                if (include_inactive || e.component->entity().active()) merged.push_back(e);
        std::sort(merged.begin(), merged.end(), [](const TypedEntry& a, const TypedEntry& b) { return a.order < b.order; });
        for (const TypedEntry& e : merged) out.push_back(static_cast<T*>(e.component));
        return out;
    }
    // Every entity in tree order, including inactive ones.
    std::vector<Entity*> all_entities() const;

    // Frame phases, called by the runtime in order.
    void run_pending_starts();
    void physics_step();
    // Triggers moved by their transform report what their path met.
    void sweep_moved_triggers();
    void frame_ticks();
    void resume_routines();
    void late_ticks();
    void gui_pass();
    void runtime_ticks(float dt, float unscaled_dt);
    void end_of_frame();

    void broadcast_quit();
    void broadcast_pause(bool paused);

    // Routines (used by Behaviour).
    RoutineId start_routine(Behaviour& owner, Routine routine);
    void stop_routine(RoutineId id);
    void stop_routines_of(const Behaviour& owner);
    std::size_t routine_count() const;

    // Bookkeeping from Entity and Behaviour.
    void on_component_added(Component& c, bool run_hooks);
    void on_active_changed(Entity& e, bool now_active);
    void on_behaviour_enabled(Behaviour& b, bool enabled);
    void on_parent_changed(Entity& e);
    void on_tag_changed(Entity& e, TagId old_tag);

private:
    // Components by their own type, so a look-up by type visits only its kind.
    struct TypedEntry {
        Component* component;
        std::uint64_t order;  // behaviours before the others, then by when they were added
    };
    // The lists whose components are T's (one type each, so their first tells).
    template <class T>
    std::vector<const std::vector<TypedEntry>*> lists_of() const {
        std::vector<const std::vector<TypedEntry>*> out;
        for (const auto& [type, list] : by_type_)
            if (!list.empty() && dynamic_cast<T*>(list.front().component)) out.push_back(&list);
        return out;
    }

    struct RoutineEntry {
        RoutineId id;
        Behaviour* owner;
        Routine::Handle handle;
        std::uint64_t suspended_frame;
        bool dead = false;
    };
    void run_creation_hooks(Entity& e);
    void queue_start(Behaviour& b);
    void resume(RoutineEntry* entry);
    void remove_now(Entity& e);
    void collect_subtree(Entity& e, std::vector<Entity*>& out) const;
    void deliver_contacts();
    void deliver_contact(const ContactEvent& ev);
    void purge_dead_routines();

    Runtime& runtime_;
    std::string name_;
    int build_index_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::vector<ContactEvent> delivering_;  // the step's contacts being handed out, its room kept
    // By creation id, so the whole scene is torn down in an order that does not hang on addresses.
    std::map<std::uint64_t, std::unique_ptr<Entity>> owned_;
    std::vector<Entity*> roots_;
    // Tag lookups happen every frame (enemies look for the player), so tags are indexed, in creation order.
    // By tag id.
    std::vector<std::vector<Entity*>> by_tag_;
    std::vector<Entity*>& tag_list(TagId tag);
    std::vector<Behaviour*> behaviours_;
    // Per tick kind, the behaviours whose class overrides it, in the order of behaviours_.
    std::array<std::vector<Behaviour*>, Behaviour::TickKinds> ticked_;
    // The hook is a template argument so that each call is a plain virtual call.
    template <void (Behaviour::*Hook)()>
    void tick_all(Behaviour::Tick kind, const char* hook);
    std::vector<Component*> others_;
    std::vector<Component*> runtime_ticked_;  // the few others that tick (animators, particles)
    std::unordered_map<std::type_index, std::vector<TypedEntry>> by_type_;
    std::uint64_t added_ = 0;
    bool holes_ = false;  // a removal nulled entries of the lists above
    std::vector<Behaviour*> start_queue_;
    std::vector<Entity*> removal_queue_;
    struct Delayed {
        EntityHandle handle;
        double remaining;
    };
    std::vector<Delayed> delayed_;
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    RoutineEntry* executing_ = nullptr;
    RoutineId next_routine_ = 1;
};

}  // namespace qel
