/*
 * Keeps one Box2D tree per layer in step with the fixtures filed in it. A fixture gets a slot when
 * filed, and the slot records its layer, its proxy in that layer's tree and its last box.
 * Placements and steps then move the proxy when that box has changed, and raycast reads the trees
 * together with the filled_ mask.
 */
#include "engine/core/physics/layer_trees.h"

namespace qel {

namespace {

bool same(const b2AABB& a, const b2AABB& b) {
    return a.lowerBound == b.lowerBound && a.upperBound == b.upperBound;
}

}  // namespace

// Bit l of filled_ is set exactly while layer l holds a fixture: the first one on layer 3 sets 8,
// and removing the last clears it. The layer must lie in 0 to 31, the size of the arrays and the
// mask.
void LayerTrees::count(int layer, int change) {
    const auto l = static_cast<std::size_t>(layer);
    counts_[l] += change;
    if (counts_[l] > 0)
        filled_ |= 1u << l;
    else
        filled_ &= ~(1u << l);
}

b2AABB LayerTrees::box_of(const b2Fixture& fixture) {
    b2AABB box;
    fixture.GetShape()->ComputeAABB(&box, fixture.GetBody()->GetTransform(), 0);
    return box;
}

// The fixture and layer must be set beforehand. The fixture is stored as the proxy's user data,
// which is how a ray gets from a proxy back to it.
void LayerTrees::insert(Filed& filed) {
    filed.box = box_of(*filed.fixture);
    filed.proxy = trees_[static_cast<std::size_t>(filed.layer)].CreateProxy(filed.box, filed.fixture);
    count(filed.layer, 1);
}

int LayerTrees::file(b2Fixture* fixture, int layer) {
    int slot = static_cast<int>(slots_.size());
    if (free_.empty()) {
        slots_.emplace_back();
    } else {
        slot = free_.back();
        free_.pop_back();
    }
    // Taken only after the list has grown, since growing may move the slots and leave an earlier
    // reference dangling.
    Filed& filed = slots_[static_cast<std::size_t>(slot)];
    filed.fixture = fixture;
    filed.body = fixture->GetBody();
    filed.layer = layer;
    filed.awake = true;
    insert(filed);
    return slot;
}

void LayerTrees::unfile(int slot) {
    Filed& filed = slots_[static_cast<std::size_t>(slot)];
    trees_[static_cast<std::size_t>(filed.layer)].DestroyProxy(filed.proxy);
    count(filed.layer, -1);
    // Clearing the body makes follow_moving pass over the free slot. The number is handed out
    // again later, so the caller must stop using it.
    filed = Filed{};
    free_.push_back(slot);
}

void LayerTrees::change_layer(int slot, int layer) {
    Filed& filed = slots_[static_cast<std::size_t>(slot)];
    if (filed.layer == layer) return;
    // The proxy number means something only in the old layer's tree, so it is destroyed before the
    // layer changes.
    trees_[static_cast<std::size_t>(filed.layer)].DestroyProxy(filed.proxy);
    count(filed.layer, -1);
    filed.layer = layer;
    insert(filed);
}

void LayerTrees::update(Filed& filed, bool travelled) {
    const b2AABB box = box_of(*filed.fixture);
    if (same(box, filed.box)) return;
    // Travel stretches the tree's box ahead of the shape, as the world's own tree does; a placement does not.
    const b2Vec2 displacement = travelled ? box.GetCenter() - filed.box.GetCenter() : b2Vec2_zero;
    trees_[static_cast<std::size_t>(filed.layer)].MoveProxy(filed.proxy, box, displacement);
    filed.box = box;
}

void LayerTrees::follow(int slot) { update(slots_[static_cast<std::size_t>(slot)], false); }

void LayerTrees::follow_moving() {
    for (Filed& filed : slots_) {
        if (!filed.body || filed.body->GetType() == b2_staticBody) continue;
        // Asleep now and after the last step, it has not moved (a placement is followed at once):
        // most of a crowd is passed over without reading its shape.
        const bool awake = filed.body->IsAwake();
        // A body that fell asleep during this step still has filed.awake set, so it is followed
        // once more and its final position is not missed.
        if (!awake && !filed.awake) continue;
        filed.awake = awake;
        update(filed, true);
    }
}

}  // namespace qel
