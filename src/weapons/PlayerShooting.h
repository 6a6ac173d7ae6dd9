#pragma once
// The player's gun: gun profiles, spread, cooldown, magazine and reload, the
// fire/reload/device keys, and deployment of the turret and the mines.
#include "engine/core/assets.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/schema.h"
#include "state/SharedState.h"

namespace qel {
class AudioSource;
class Animator;
class ParticleSystem;
}  // namespace qel

class PlayerShooting : public qel::Behaviour, public PlayerShootingShared {
public:
    qel::TemplateRef Bullet_1;
    qel::TemplateRef Bullet_2;
    qel::TemplateRef Bullet_3;
    qel::TemplateRef Bullet_4;  // declared for the data; no firing path spawns it
    qel::TemplateRef Bullet_5;
    qel::TemplateRef Turret_1;
    qel::TemplateRef Turret_2;
    qel::TemplateRef Turret_3;
    qel::TemplateRef Mine;
    qel::Ref<qel::Entity> RazbrosLineLeft;
    qel::Ref<qel::Entity> RazbrosLineRight;
    qel::Ref<qel::ParticleSystem> Flash;
    qel::AudioClip reload;
    qel::AudioClip shoot1;
    qel::AudioClip shoot2;
    qel::AudioClip shoot3;
    qel::AudioClip shoot4;
    qel::AudioClip shoot5;
    qel::AudioClip shoot6;
    float accuracy = 0.0f;
    float shoot_razbros = 0.0f;
    float destabilization = 0.0f;
    float svedenie = 0.0f;
    float max_razbros = 0.0f;
    qel::Ref<qel::Animator> PlayerAnim;
    bool StayTouch = true;

    void start() override;
    void frame_tick() override;

    // Fires once if ammunition, magazine and cooldown allow.
    void Shoot();
    // Manual reload of a partly used magazine.
    void Rld();
    // Deploys a turret at the figure's position when one is ready.
    void Turret();
    // Drops a mine at the figure's position when one is carried.
    void MineFunc();
    void FireAnim();
    void FireAnimOff();

    // Current spread half-angle and movement share, for the HUD and tests.
    float razbros() const { return Razbros; }
    float cur_stabil() const { return curStabil; }

    static void describe(qel::Schema<PlayerShooting>& s);

private:
    void SetFireFlag(bool on);
    void PlayClip(const qel::AudioClip& clip, float volume);
    bool SpreadLinesScene() const;

    qel::AudioSource* audio = nullptr;
    float Razbros = 0.0f;
    float curStabil = 0.0f;
    bool warnedNoPlayer = false;
};
