#pragma once
// Runtime-internal (includes Box2D): triggers moved by their transform between
// physics steps, the colliders their path meets, and which sensor pairs have
// already reported their begin so that no contact is reported twice.
#include "engine/internal.h"

#include <cstdint>
#include <utility>
#include <vector>

#include <box2d/box2d.h>

namespace qel {

struct SweepHit {
    float fraction;       // along the path, 0 at its start and 1 at its end
    std::uint64_t order;  // creation order of the other collider, for ties
    b2Fixture* trigger;
    b2Fixture* other;
};

struct PendingMove {
    b2Body* body;
    b2Sweep path;  // from the pose before the first move to the present pose
};

class TriggerSweep {
public:
    // Before a body carrying a sensor is set to a new pose by its entity.
    void body_moving(b2Body* body);
    void forget_body(b2Body* body);
    void forget_fixture(b2Fixture* fixture);
    // Moves so far were placement, not travel.
    void forget_moves() { pending_.clear(); }

    // Box2D's own sensor contacts: a begin already reported is not reported again.
    bool begin(b2Fixture* a, b2Fixture* b);
    void end(b2Fixture* a, b2Fixture* b);
    void mark_touching(b2Fixture* a, b2Fixture* b);
    // Drops the pairs of this body's sensors that no longer overlap.
    void settle(b2Body* body);

    // The moves to sweep now, in the order they began; the list is emptied.
    std::vector<PendingMove> take_moves();
    // Every collider that the body's sensors meet along the path and that may touch them, in path order;
    // colliders already touching are left out.
    std::vector<SweepHit> hits_along(b2World& world, b2ContactFilter& filter, const PendingMove& move,
                                     std::uint64_t (*order_of)(b2Fixture*)) const;

    // While the sweep itself places a body, its moves are not travel.
    b2Body* placing = nullptr;

private:
    bool touching(const b2Fixture* a, const b2Fixture* b) const;

    std::vector<PendingMove> pending_;
    std::vector<std::pair<b2Fixture*, b2Fixture*>> touching_;
};

}  // namespace qel
