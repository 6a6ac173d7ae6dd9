#pragma once
// An enemy figure: sight ray towards the player, facing, chase forces, the
// rifleman's magazine, touch damage, and the hits that hurt and kill it.
#include <optional>

#include "engine/core/assets.h"
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/physics/physics.h"
#include "engine/core/ref.h"
#include "engine/core/schema.h"

namespace qel {
class AudioSource;
class ParticleSystem;
}  // namespace qel

class Enemy : public qel::Behaviour {
public:
    // What every frame reads first and together, so a crowd's frame touches few cache lines.
    std::optional<qel::RayHit> hit;
    bool follow = false;
    bool rifleman = false;
    float Speed = 0.0f;
    qel::Vec2 PlayerLastPos{0.0f, 0.0f};
    qel::Ref<qel::Body> Body;
    qel::Ref<qel::Entity> Target;
    float HP = 0.0f;
    int reward = 0;
    qel::TemplateRef bullet;
    qel::Ref<qel::Entity> ShootPoint;
    float cooldown = 0.5f;
    float curCD = 0.0f;
    int Magazine = 5;
    int curMagazine = 5;  // always 5 at first, whatever Magazine says
    float Reload = 1.0f;
    float curReload = 0.0f;
    qel::AudioClip shoot;
    qel::AudioClip getshoot;
    qel::TemplateRef Blood1;
    qel::TemplateRef Blood2;
    qel::TemplateRef Blood3;
    qel::TemplateRef BloodFX;
    qel::TemplateRef BloodDead;
    qel::TemplateRef BloodDeadSprite;
    qel::TemplateRef BloodParticle;
    qel::TemplateRef Explosion;
    float curHP = 0.0f;
    qel::Ref<qel::ParticleSystem> Flash;
    qel::TemplateRef ScoreParticalSystem;
    // True until this enemy has found the player out of HP; false turns its touch damage off.
    bool Enemybool = true;

    void start() override;
    void frame_tick() override;
    void physics_tick() override;
    void on_trigger_begin(qel::Entity& other) override;
    void on_collision_stay(qel::Entity& other) override;

    static void describe(qel::Schema<Enemy>& s);

private:
    void Face(qel::Vec3 v);
    void Fire();
    void ProjectileHit(qel::Entity& projectile);
    void ApplyRule(qel::Entity& projectile, bool destroys, const qel::TemplateRef& splatter, bool spread,
                   float damage);
    void TrapHit(qel::Entity& trap);
    void Death();
    void PlayClip(const qel::AudioClip& clip);

    // Null when the entity has no audio source; PlayClip then plays nothing.
    qel::AudioSource* audio = nullptr;
    bool isDead = false;
};
