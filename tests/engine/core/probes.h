#pragma once
// Small behaviours that record what the runtime calls, for the runtime's own tests.
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/entity.h"
#include "engine/core/schema.h"

namespace qel::test {

// Every call lands here as "<label>:<hook>".
std::vector<std::string>& probe_log();

class ProbeBehaviour : public Behaviour {
public:
    std::string label;
    static void describe(Schema<ProbeBehaviour>& s);

    void on_create() override { note("create"); }
    void on_enable() override { note("enable"); }
    void start() override { note("start"); }
    void physics_tick() override { note("physics"); }
    void frame_tick() override { note("frame"); }
    void late_tick() override { note("late"); }
    void on_trigger_begin(Entity& other) override { note("trigger:" + other.name()); }
    void on_collision_begin(Entity& other) override { note("collide:" + other.name()); }
    void on_collision_stay(Entity& other) override { note("stay:" + other.name()); }

private:
    void note(const std::string& what) { probe_log().push_back(label + ":" + what); }
};

}  // namespace qel::test
