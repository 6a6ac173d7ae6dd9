#pragma once
// The auto-aim on the figure's aiming entity: turns it towards the nearest
// visible enemy in range (or along the steering heading), places the target
// marker and keeps the camera over the figure.
#include <optional>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/physics/physics.h"
#include "engine/core/ref.h"
#include "engine/core/schema.h"
#include "state/SharedState.h"

class PlayerAIM : public qel::Behaviour, public PlayerAIMShared {
public:
    qel::Ref<qel::Entity> Camera;
    qel::Ref<qel::Entity> Marker;
    float maxdist = 10.0f;
    float mindist = 0.0f;

    void start() override;
    void frame_tick() override;
    void late_tick() override;

    // The current target, empty without one (tests, HUD).
    qel::Entity* target() const { return nearest.get(); }

    static void describe(qel::Schema<PlayerAIM>& s);

private:
    qel::Ref<qel::Entity> nearest;
    std::optional<qel::RayHit> hit2;

    struct Candidate {
        float distance;
        qel::Entity* enemy;
    };
    std::vector<Candidate> candidates_;  // kept, so a frame allocates nothing
};
