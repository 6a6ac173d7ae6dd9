/*
 * Schedules its entity's destruction at start, unless the delay is exactly zero.
 */
#include "fx/Delete.h"

#include "engine/core/runtime.h"

void Delete::describe(qel::Schema<Delete>& s) { s.field("timer", &Delete::timer); }

void Delete::start() {
    if (timer != 0.0f) qel::destroy(entity(), timer);
}

QEL_REGISTER_TYPE(Delete);
