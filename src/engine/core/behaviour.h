#pragma once
// Base of every game class. All hooks are empty by default. A disabled
// behaviour gets no ticks but still gets its contact hooks.
#include <type_traits>

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace qel {

class Behaviour : public Component {
public:
    Behaviour() { behaviour_ = this; }

    // The per-frame hooks, as bits: the scene ticks a behaviour only in the phases its class overrides.
    enum Tick : unsigned { PhysicsTick, FrameTick, LateTick, Gui, TickKinds };
    static constexpr unsigned kAllTicks = (1u << TickKinds) - 1;
    template <class T>
    static constexpr unsigned ticks_of() {
        using Plain = void (Behaviour::*)();
        unsigned out = 0;
        if (!std::is_same_v<decltype(&T::physics_tick), Plain>) out |= 1u << PhysicsTick;
        if (!std::is_same_v<decltype(&T::frame_tick), Plain>) out |= 1u << FrameTick;
        if (!std::is_same_v<decltype(&T::late_tick), Plain>) out |= 1u << LateTick;
        if (!std::is_same_v<decltype(&T::on_gui), Plain>) out |= 1u << Gui;
        return out;
    }
    unsigned ticks_overridden() const { return ticks_; }
    // Made by its own class's type: told once at creation. Unknown classes are ticked in every phase.
    void set_ticks_overridden(unsigned ticks) { ticks_ = ticks; }
    bool enabled() const { return enabled_; }
    void set_enabled(bool enabled);
    // Enabled and on an entity that is active in the scene.
    bool active_and_enabled() const;
    bool started() const { return started_; }

    virtual void on_create() {}
    virtual void on_enable() {}
    virtual void on_disable() {}
    virtual void start() {}
    virtual void frame_tick() {}
    virtual void physics_tick() {}
    virtual void late_tick() {}
    virtual void on_trigger_begin(Entity& /*other*/) {}
    virtual void on_collision_begin(Entity& /*other*/) {}
    virtual void on_collision_stay(Entity& /*other*/) {}
    virtual void on_quit() {}
    virtual void on_pause(bool /*paused*/) {}
    // Immediate-mode UI pass, once per frame after the late ticks.
    virtual void on_gui() {}

    // Runs the routine at once up to its first wait; the scene resumes it later.
    // Routines stop when the entity is removed or deactivated.
    RoutineId start_routine(Routine routine);
    void stop_routine(RoutineId id);
    void stop_all_routines();

private:
    friend class Scene;
    bool enabled_ = true;
    bool started_ = false;
    bool created_ = false;
    bool start_queued_ = false;
    unsigned ticks_ = kAllTicks;
};

}  // namespace qel
