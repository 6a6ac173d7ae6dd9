#pragma once
// The player figure: steering by keys and touch zone, health, regeneration,
// death, and the contact handlers for pickups, boxes, gates and enemy shots.
#include "engine/core/assets.h"
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/schema.h"
#include "state/SharedState.h"

namespace qel {
class AudioSource;
class Animator;
class Body;
class ParticleSystem;
}  // namespace qel

class Player : public qel::Behaviour, public PlayerShared {
public:
    qel::Ref<qel::Body> Body;
    qel::TemplateRef Blood1;
    qel::TemplateRef BloodParticle;
    qel::TemplateRef DeadSprite;
    qel::Ref<qel::Entity> DeadBady;
    qel::AudioClip bonus;
    qel::AudioClip YouareDead;
    qel::Ref<qel::Entity> Move_Arrow;
    float regen = 1.0f;
    bool isDead = true;
    qel::Ref<qel::Animator> PlayerAnim;
    bool isDeadinReal = false;
    qel::Ref<qel::ParticleSystem> PickUpsPartical;
    bool inControl = true;
    // Shows a pickup's money where it was taken; a world text, optional.
    qel::TemplateRef MoneyPopup;
    // The level controller, reached through its operations' names.
    qel::Ref<qel::Component> GC;

    void start() override;
    void frame_tick() override;
    void physics_tick() override;
    void late_tick() override;
    void on_trigger_begin(qel::Entity& other) override;
    void on_collision_begin(qel::Entity& other) override;

    // Death handling: hides the figure, leaves a corpse, tells the level
    // controller. Runs once per figure however many callers report the death.
    void AfterDeath();

    // The last steering offset from the touch zone's centre (tests, HUD).
    qel::Vec2 steering_direction() const { return direction; }

    static void describe(qel::Schema<Player>& s);

private:
    void FindController();
    void Take(qel::Entity& other);
    void Sparkle();
    void PlayBonus();
    void ShowMoney(const qel::Entity& pickup, int amount);

    qel::AudioSource* audio = nullptr;
    qel::Vec2 direction{0.0f, 0.0f};
    bool deathHandled = false;
};
