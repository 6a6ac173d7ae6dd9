#pragma once
// Runtime-internal (includes Box2D): every solid collider filed in a tree of
// its own layer, so that a ray walks only the layers of its mask. A crowd on a
// layer the ray ignores costs it nothing; the world's own tree keeps serving
// contacts.
#include "engine/internal.h"

#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include <box2d/box2d.h>

namespace qel {

class LayerTrees {
public:
    // Returns the slot the fixture is filed under.
    int file(b2Fixture* fixture, int layer);
    void unfile(int slot);
    void change_layer(int slot, int layer);
    // After the fixture's body was set to a new pose.
    void follow(int slot);
    // After a step: every fixture on a body that is not static.
    void follow_moving();

    // As b2World::RayCast, over the layers in mask only, lowest layer first. The callback's
    // ReportFixture(fixture, point, normal, fraction) answers as b2RayCastCallback's does; it is
    // called directly, the ray being the hottest path of a crowd's frame.
    template <class Callback>
    void raycast(Callback& callback, b2Vec2 from, b2Vec2 to, std::uint32_t mask) const {
        b2RayCastInput input;
        input.p1 = from;
        input.p2 = to;
        input.maxFraction = 1.0f;
        for (std::uint32_t left = mask & filled_; left != 0; left &= left - 1) {
            const auto layer = static_cast<std::size_t>(std::countr_zero(left));
            LayerRay<Callback> ray{&trees_[layer], &callback, input.maxFraction};
            trees_[layer].RayCast(&ray, input);
            if (ray.stopped) return;
            input.maxFraction = ray.reach;
        }
    }

private:
    // Hands each shape the ray meets to the callback as b2World::RayCast does, and
    // keeps how far the ray reaches for the next layer.
    template <class Callback>
    struct LayerRay {
        const b2DynamicTree* tree;
        Callback* callback;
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

    struct Filed {
        b2Fixture* fixture = nullptr;
        b2Body* body = nullptr;  // the fixture's, read without a trip through the fixture
        int layer = 0;
        int proxy = 0;
        bool awake = true;  // at the last step's follow
        b2AABB box{};       // the shape's box when last filed or followed
    };
    static b2AABB box_of(const b2Fixture& fixture);
    void insert(Filed& filed);
    void update(Filed& filed, bool travelled);

    std::array<b2DynamicTree, 32> trees_;
    std::array<int, 32> counts_{};
    std::uint32_t filled_ = 0;  // the layers with a count
    void count(int layer, int change);
    std::vector<Filed> slots_;
    std::vector<int> free_;
};

}  // namespace qel
