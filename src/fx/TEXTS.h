#pragma once
// A world text that grows as the player approaches and vanishes beyond its
// visibility distance.
#include "engine/core/behaviour.h"
#include "engine/core/schema.h"

class TEXTS : public qel::Behaviour {
public:
    void frame_tick() override;

    // Character size for a distance to the player.
    float size_at(float distance) const;

    static void describe(qel::Schema<TEXTS>& s);

private:
    float vis_dist = 1.5f;
};
