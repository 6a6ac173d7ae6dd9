/*
 * Finds what a trigger meets when code moves its body by transform, which Box2D, seeing only the
 * end pose, would jump over. body_moving notes where a body started, take_moves completes each
 * path with the pose it has now, and hits_along returns the fixtures met, in path order. The list
 * of touching pairs is shared with the contact listener through begin and end, so a meeting found
 * by one is not announced again by the other. Pending moves and pairs hold raw pointers, so
 * forget_body and forget_fixture must run before their objects are destroyed.
 */
#include "engine/core/physics/trigger_sweep.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <box2d/b2_time_of_impact.h>

namespace qel {
namespace {

bool has_sensor(const b2Body* body) {
    for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
        if (f->IsSensor()) return true;
    return false;
}

// The body rule of Box2D's own pair finding: one side dynamic, no joint that keeps them apart.
bool bodies_may_touch(b2Body* a, b2Body* b) {
    if (a == b) return false;
    if (a->GetType() != b2_dynamicBody && b->GetType() != b2_dynamicBody) return false;
    for (b2JointEdge* je = b->GetJointList(); je; je = je->next)
        if (je->other == a && !je->joint->GetCollideConnected()) return false;
    return true;
}

// A sweep that starts and ends at the body's present pose. It serves for a collider that stays
// put, and as the start of a pending path whose end take_moves fills in later.
b2Sweep standing(const b2Body* body) {
    b2Sweep s;
    s.localCenter = body->GetLocalCenter();
    s.c0 = s.c = body->GetWorldCenter();
    s.a0 = s.a = body->GetAngle();
    s.alpha0 = 0.0f;
    return s;
}

bool overlap(const b2Fixture* a, const b2Fixture* b, const b2Transform& xa, const b2Transform& xb) {
    for (int32 ia = 0; ia < a->GetShape()->GetChildCount(); ++ia)
        for (int32 ib = 0; ib < b->GetShape()->GetChildCount(); ++ib)
            if (b2TestOverlap(a->GetShape(), ia, b->GetShape(), ib, xa, xb)) return true;
    return false;
}

// The earliest fraction of the path at which the moving sensor meets the standing fixture, or none.
std::optional<float> first_meeting(const b2Fixture* sensor, const b2Sweep& path, const b2Fixture* other) {
    b2Transform start;
    path.GetTransform(&start, 0.0f);
    // Starting inside counts: Box2D's conservative advancement gives up on shapes that already overlap.
    if (overlap(sensor, other, start, other->GetBody()->GetTransform())) return 0.0f;
    std::optional<float> best;
    // Each pair of child shapes is tried over the whole path and the smallest touching time wins.
    // The other fixture is treated as standing still, wherever its own body may be heading.
    for (int32 ia = 0; ia < sensor->GetShape()->GetChildCount(); ++ia)
        for (int32 ib = 0; ib < other->GetShape()->GetChildCount(); ++ib) {
            b2TOIInput in;
            in.proxyA.Set(sensor->GetShape(), ia);
            in.proxyB.Set(other->GetShape(), ib);
            in.sweepA = path;
            in.sweepB = standing(other->GetBody());
            in.tMax = 1.0f;
            b2TOIOutput out;
            b2TimeOfImpact(&out, &in);
            if (out.state == b2TOIOutput::e_touching && (!best || out.t < *best)) best = out.t;
        }
    return best;
}

}  // namespace

void TriggerSweep::body_moving(b2Body* body) {
    if (body == placing || !has_sensor(body)) return;
    // Only the first move since the last sweep is noted, so a body set from 0 to 5 and then to 9
    // is swept once, from 0 to 9.
    for (const PendingMove& m : pending_)
        if (m.body == body) return;
    pending_.push_back({body, standing(body)});
}

// Reads the body of each recorded fixture, so it has to be called while those fixtures still
// exist.
void TriggerSweep::forget_body(b2Body* body) {
    std::erase_if(pending_, [&](const PendingMove& m) { return m.body == body; });
    std::erase_if(touching_, [&](const auto& p) { return p.first->GetBody() == body || p.second->GetBody() == body; });
}

void TriggerSweep::forget_fixture(b2Fixture* fixture) {
    std::erase_if(touching_, [&](const auto& p) { return p.first == fixture || p.second == fixture; });
}

bool TriggerSweep::touching(const b2Fixture* a, const b2Fixture* b) const {
    return std::any_of(touching_.begin(), touching_.end(), [&](const auto& p) {
        return (p.first == a && p.second == b) || (p.first == b && p.second == a);
    });
}

// True only for a pair that was not yet known, which is the caller's sign to report it. The two
// fixtures may come in either order.
bool TriggerSweep::begin(b2Fixture* a, b2Fixture* b) {
    if (touching(a, b)) return false;
    touching_.emplace_back(a, b);
    return true;
}

void TriggerSweep::end(b2Fixture* a, b2Fixture* b) {
    std::erase_if(touching_,
                  [&](const auto& p) { return (p.first == a && p.second == b) || (p.first == b && p.second == a); });
}

void TriggerSweep::mark_touching(b2Fixture* a, b2Fixture* b) {
    if (!touching(a, b)) touching_.emplace_back(a, b);
}

// Drops this body's pairs that no longer overlap, or that have a disabled body on either side, so
// that meeting again counts as new.
void TriggerSweep::settle(b2Body* body) {
    std::erase_if(touching_, [&](const auto& p) {
        b2Body* a = p.first->GetBody();
        b2Body* b = p.second->GetBody();
        if (a != body && b != body) return false;
        if (!a->IsEnabled() || !b->IsEnabled()) return true;
        return !overlap(p.first, p.second, a->GetTransform(), b->GetTransform());
    });
}

std::vector<PendingMove> TriggerSweep::take_moves() {
    std::vector<PendingMove> moves;
    moves.swap(pending_);
    std::erase_if(moves, [](PendingMove& m) {
        // The end of the path is read only now, after all the moves. Going from 350 to 10 degrees
        // is a raw difference of -340, which the remainder turns into +20. A body that ended
        // exactly where it began is removed from the list.
        m.path.c = m.body->GetWorldCenter();
        // Entity rotations wrap at 360: turn the short way.
        m.path.a = m.path.a0 + std::remainder(m.body->GetAngle() - m.path.a0, 2.0f * b2_pi);
        return m.path.c == m.path.c0 && m.path.a == m.path.a0;
    });
    return moves;
}

std::vector<SweepHit> TriggerSweep::hits_along(b2World& world, b2ContactFilter& filter, const PendingMove& move,
                                               std::uint64_t (*order_of)(b2Fixture*)) const {
    b2Transform start, end;
    move.path.GetTransform(&start, 0.0f);
    move.path.GetTransform(&end, 1.0f);
    std::vector<SweepHit> hits;
    for (b2Fixture* sensor = move.body->GetFixtureList(); sensor; sensor = sensor->GetNext()) {
        if (!sensor->IsSensor()) continue;
        for (int32 i = 0; i < sensor->GetShape()->GetChildCount(); ++i) {
            b2AABB from, to, both;
            sensor->GetShape()->ComputeAABB(&from, start, i);
            sensor->GetShape()->ComputeAABB(&to, end, i);
            // One box around both the start and the end pose gathers the candidates; first_meeting
            // then decides which of them are really met.
            both.Combine(from, to);
            struct Query : b2QueryCallback {
                std::vector<b2Fixture*> found;
                bool ReportFixture(b2Fixture* f) override {
                    // The world reports a fixture once for each child shape whose box is hit, so
                    // repeats are left out.
                    if (std::find(found.begin(), found.end(), f) == found.end()) found.push_back(f);
                    return true;
                }
            } query;
            world.QueryAABB(&query, both);
            for (b2Fixture* other : query.found) {
                if (!bodies_may_touch(move.body, other->GetBody()) || !filter.ShouldCollide(sensor, other)) continue;
                if (touching(sensor, other)) continue;
                // first_meeting already covers all children of the sensor, so a pair found again
                // through another child adds nothing.
                if (std::any_of(hits.begin(), hits.end(),
                                [&](const SweepHit& h) { return h.trigger == sensor && h.other == other; }))
                    continue;
                if (auto t = first_meeting(sensor, move.path, other))
                    hits.push_back({*t, order_of(other), sensor, other});
            }
        }
    }
    // Hits at the same fraction go by creation order, so the result does not depend on how Box2D's
    // tree lists them: fractions 0.5, 0.5, 0.2 with orders 7, 3, 9 come out as orders 9, 3, 7.
    std::stable_sort(hits.begin(), hits.end(), [](const SweepHit& a, const SweepHit& b) {
        return a.fraction != b.fraction ? a.fraction < b.fraction : a.order < b.order;
    });
    return hits;
}

}  // namespace qel
