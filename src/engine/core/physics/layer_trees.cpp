#include "engine/core/physics/layer_trees.h"

namespace qel {

namespace {

bool same(const b2AABB& a, const b2AABB& b) {
    return a.lowerBound == b.lowerBound && a.upperBound == b.upperBound;
}

// Hands each shape the ray meets to the callback as b2World::RayCast does, and
// keeps how far the ray reaches for the next layer.
struct LayerRay {
    const b2DynamicTree* tree;
    b2RayCastCallback* callback;
    float reach;
    bool stopped = false;

    float RayCastCallback(const b2RayCastInput& input, int32 proxy) {
        auto* fixture = static_cast<b2Fixture*>(tree->GetUserData(proxy));
        b2RayCastOutput output;
        if (!fixture->RayCast(&output, input, 0)) return input.maxFraction;
        const float fraction = output.fraction;
        const b2Vec2 point = (1.0f - fraction) * input.p1 + fraction * input.p2;
        const float value = callback->ReportFixture(fixture, point, output.normal, fraction);
        if (value == 0.0f) stopped = true;
        if (value > 0.0f) reach = value;
        return value;
    }
};

}  // namespace

b2AABB LayerTrees::box_of(const b2Fixture& fixture) {
    b2AABB box;
    fixture.GetShape()->ComputeAABB(&box, fixture.GetBody()->GetTransform(), 0);
    return box;
}

void LayerTrees::insert(Filed& filed) {
    filed.box = box_of(*filed.fixture);
    filed.proxy = trees_[static_cast<std::size_t>(filed.layer)].CreateProxy(filed.box, filed.fixture);
    ++counts_[static_cast<std::size_t>(filed.layer)];
}

int LayerTrees::file(b2Fixture* fixture, int layer) {
    int slot = static_cast<int>(slots_.size());
    if (free_.empty()) {
        slots_.emplace_back();
    } else {
        slot = free_.back();
        free_.pop_back();
    }
    Filed& filed = slots_[static_cast<std::size_t>(slot)];
    filed.fixture = fixture;
    filed.layer = layer;
    insert(filed);
    return slot;
}

void LayerTrees::unfile(int slot) {
    Filed& filed = slots_[static_cast<std::size_t>(slot)];
    trees_[static_cast<std::size_t>(filed.layer)].DestroyProxy(filed.proxy);
    --counts_[static_cast<std::size_t>(filed.layer)];
    filed = Filed{};
    free_.push_back(slot);
}

void LayerTrees::change_layer(int slot, int layer) {
    Filed& filed = slots_[static_cast<std::size_t>(slot)];
    if (filed.layer == layer) return;
    trees_[static_cast<std::size_t>(filed.layer)].DestroyProxy(filed.proxy);
    --counts_[static_cast<std::size_t>(filed.layer)];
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
    for (Filed& filed : slots_)
        if (filed.fixture && filed.fixture->GetBody()->GetType() != b2_staticBody) update(filed, true);
}

void LayerTrees::raycast(b2RayCastCallback& callback, b2Vec2 from, b2Vec2 to, std::uint32_t mask) const {
    b2RayCastInput input;
    input.p1 = from;
    input.p2 = to;
    input.maxFraction = 1.0f;
    for (std::size_t layer = 0; layer < trees_.size(); ++layer) {
        if (((mask >> layer) & 1u) == 0 || counts_[layer] == 0) continue;
        LayerRay ray{&trees_[layer], &callback, input.maxFraction};
        trees_[layer].RayCast(&ray, input);
        if (ray.stopped) return;
        input.maxFraction = ray.reach;
    }
}

}  // namespace qel
