#pragma once
// Runtime-internal (includes Box2D): every solid collider filed in a tree of
// its own layer, so that a ray walks only the layers of its mask. A crowd on a
// layer the ray ignores costs it nothing; the world's own tree keeps serving
// contacts.
#include "engine/internal.h"

#include <array>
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

    // As b2World::RayCast, over the layers in mask only, lowest layer first.
    void raycast(b2RayCastCallback& callback, b2Vec2 from, b2Vec2 to, std::uint32_t mask) const;

private:
    struct Filed {
        b2Fixture* fixture = nullptr;
        int layer = 0;
        int proxy = 0;
        b2AABB box{};  // the shape's box when last filed or followed
    };
    static b2AABB box_of(const b2Fixture& fixture);
    void insert(Filed& filed);
    void update(Filed& filed, bool travelled);

    std::array<b2DynamicTree, 32> trees_;
    std::array<int, 32> counts_{};
    std::vector<Filed> slots_;
    std::vector<int> free_;
};

}  // namespace qel
