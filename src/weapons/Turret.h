#pragma once
// A deployed turret: aims at the nearest visible enemy by itself and fires a
// limited number of volleys from one or two muzzles.
#include <optional>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/behaviour.h"
#include "engine/core/physics/physics.h"
#include "engine/core/ref.h"
#include "engine/core/schema.h"

namespace qel {
class AudioSource;
class ParticleSystem;
}  // namespace qel

class Turret : public qel::Behaviour {
public:
    float maxdist = 10.0f;
    qel::Ref<qel::Entity> Marker;
    float cooldown = 0.0f;
    int ammo = 0;
    float accuracy = 0.0f;
    qel::TemplateRef Bullet_1;
    qel::AudioClip shoot;
    qel::Ref<qel::Entity> shootpoint_1;
    qel::Ref<qel::Entity> shootpoint_2;
    qel::Ref<qel::ParticleSystem> Flash;

    void start() override;
    void frame_tick() override;
    void late_tick() override;

    // The current target and whether there is one (HUD markers, tests).
    qel::Entity* target() const { return nearest.get(); }
    bool has_target() const { return HasTarget; }
    float cur_cooldown_left() const { return cur_cooldown; }

    static void describe(qel::Schema<Turret>& s);

private:
    void Volley();

    float mindist = 0.0f;
    qel::Ref<qel::Entity> nearest;
    bool HasTarget = false;
    std::optional<qel::RayHit> hit;

    struct Candidate {
        float distance;
        qel::Entity* enemy;
    };
    std::vector<Candidate> candidates_;  // kept, so a frame allocates nothing
    float cur_cooldown = 0.0f;
    qel::AudioSource* audio = nullptr;
};
