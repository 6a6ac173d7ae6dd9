#pragma once
// What the chase adds to the game's own scene so that it does the reference
// programs' work: the player driven along its circle by velocity, and (for the
// full work) an aim ray from the player to every enemy each frame.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace qel::bench {

// Sets the player's velocity each physics step so that the step ends on the circle.
class PathRider : public Behaviour {
public:
    void physics_tick() override;

private:
    int steps_ = 0;
};

// Casts the aim ray the reference programs cast: from the player towards each
// enemy, against walls and enemies, every frame.
class EveryAim : public Behaviour {
public:
    void start() override;
    void frame_tick() override;
    long seen() const { return seen_; }

private:
    std::vector<Ref<Entity>> enemies_;
    long seen_ = 0;
};

}  // namespace qel::bench
