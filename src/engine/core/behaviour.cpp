/*
 * Keeps a behaviour's enabled flag and leaves notices and routines to the scene of its entity, so
 * these calls need the behaviour attached.
 */
#include "engine/core/behaviour.h"

#include "engine/core/entity.h"
#include "engine/core/scene.h"

namespace qel {

void Behaviour::set_enabled(bool enabled) {
    // Setting the same value again tells the scene nothing.
    if (enabled == enabled_) return;
    enabled_ = enabled;
    entity().scene().on_behaviour_enabled(*this, enabled);
}

bool Behaviour::active_and_enabled() const { return enabled_ && entity().active(); }

RoutineId Behaviour::start_routine(Routine routine) { return entity().scene().start_routine(*this, std::move(routine)); }

void Behaviour::stop_routine(RoutineId id) { entity().scene().stop_routine(id); }

void Behaviour::stop_all_routines() { entity().scene().stop_routines_of(*this); }

}  // namespace qel
