#pragma once
// Base of every game class. All hooks are empty by default. A disabled
// behaviour gets no ticks but still gets its contact hooks.
#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace qel {

class Behaviour : public Component {
public:
    Behaviour() { behaviour_ = this; }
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
};

}  // namespace qel
