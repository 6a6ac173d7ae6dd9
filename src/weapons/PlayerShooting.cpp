/*
 * Runs the player's weapon: start loads the numbers of the chosen GUN, frame_tick advances the
 * timers and spread and then reads the keys, and Shoot, Rld, Turret and MineFunc act on the
 * result. Ammunition, cooldown and reload time live in the shared block, while the spread,
 * Razbros, belongs to the component. A reload is expressed as an empty magazine plus a running
 * curReload, and it is frame_tick that refills the magazine. Shoot therefore relies on frame_tick
 * to become ready again.
 */
#include "weapons/PlayerShooting.h"

#include <string>

#include "engine/services/audio/AudioSource.h"
#include "engine/core/entity.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/presentation/render/Animator.h"
#include "engine/presentation/render/ParticleSystem.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "player/Player.h"

namespace {

// The rows of kGuns are filled by position, so reordering these members means reordering every
// row. The first six are copied to shared values and the other five to the component's own spread
// settings.
struct GunProfile {
    float KD;
    int Magazine;
    int Ammo;
    float Reload;
    float weight;
    float repulsion;
    float accuracy;
    float shoot_razbros;
    float destabilization;
    float svedenie;
    float max_razbros;
};

// Rows for GUN 1 to 6: pistol, carbine, assault rifle, shotgun, sniper rifle, machine gun.
constexpr GunProfile kGuns[6] = {
    {0.2f, 12, 100, 0.7f, 1.0f, 5.0f, 8.0f, 4.0f, 3.0f, 15.0f, 16.0f},
    {1.2f, 8, 30, 2.5f, 6.0f, 30.0f, 2.0f, 12.0f, 10.0f, 6.5f, 20.0f},
    {0.12f, 30, 120, 2.0f, 3.0f, 6.0f, 3.0f, 2.0f, 5.0f, 9.0f, 17.0f},
    {0.5f, 2, 40, 1.2f, 1.5f, 7.0f, 15.0f, 4.0f, 3.0f, 7.0f, 20.0f},
    {1.2f, 8, 30, 2.5f, 6.0f, 30.0f, 1.0f, 12.0f, 10.0f, 6.5f, 20.0f},
    {0.07f, 100, 200, 6.0f, 5.0f, 6.0f, 3.0f, 1.4f, 4.0f, 8.0f, 18.0f},
};

}  // namespace

void PlayerShooting::describe(qel::Schema<PlayerShooting>& s) {
    s.field("Bullet_1", &PlayerShooting::Bullet_1)
        .field("Bullet_2", &PlayerShooting::Bullet_2)
        .field("Bullet_3", &PlayerShooting::Bullet_3)
        .field("Bullet_4", &PlayerShooting::Bullet_4)
        .field("Bullet_5", &PlayerShooting::Bullet_5)
        .field("Turret_1", &PlayerShooting::Turret_1)
        .field("Turret_2", &PlayerShooting::Turret_2)
        .field("Turret_3", &PlayerShooting::Turret_3)
        .field("Mine", &PlayerShooting::Mine)
        .field("RazbrosLineLeft", &PlayerShooting::RazbrosLineLeft)
        .field("RazbrosLineRight", &PlayerShooting::RazbrosLineRight)
        .field("Flash", &PlayerShooting::Flash)
        .field("reload", &PlayerShooting::reload)
        .field("shoot1", &PlayerShooting::shoot1)
        .field("shoot2", &PlayerShooting::shoot2)
        .field("shoot3", &PlayerShooting::shoot3)
        .field("shoot4", &PlayerShooting::shoot4)
        .field("shoot5", &PlayerShooting::shoot5)
        .field("shoot6", &PlayerShooting::shoot6)
        .field("accuracy", &PlayerShooting::accuracy)
        .field("shoot_razbros", &PlayerShooting::shoot_razbros)
        .field("destabilization", &PlayerShooting::destabilization)
        .field("svedenie", &PlayerShooting::svedenie)
        .field("max_razbros", &PlayerShooting::max_razbros)
        .field("PlayerAnim", &PlayerShooting::PlayerAnim)
        .field("StayTouch", &PlayerShooting::StayTouch)
        .op("Shoot", &PlayerShooting::Shoot)
        .op("Rld", &PlayerShooting::Rld)
        .op("Turret", &PlayerShooting::Turret)
        .op("MineFunc", &PlayerShooting::MineFunc)
        .op("FireAnim", &PlayerShooting::FireAnim)
        .op("FireAnimOff", &PlayerShooting::FireAnimOff);
}

void PlayerShooting::start() {
    instance = qel::Ref<PlayerShooting>(this);
    // A GUN outside 1 to 6 has no row, so the shared numbers and the spread fields keep what they
    // already held. For a valid GUN the row replaces any spread values set through the schema.
    if (GUN >= 1 && GUN <= 6) {
        const GunProfile& g = kGuns[GUN - 1];
        accuracy = g.accuracy;
        shoot_razbros = g.shoot_razbros;
        destabilization = g.destabilization;
        svedenie = g.svedenie;
        max_razbros = g.max_razbros;
        KD = g.KD;
        Magazine = g.Magazine;
        Ammo = g.Ammo;
        Reload = g.Reload;
        weight = g.weight;
        repulsion = g.repulsion;
    }
    audio = entity().get_component<qel::AudioSource>();
    curMagazine = Magazine;
    curAmmo = Ammo;
    curReload = 0.0f;
    // The shared flag begins as true in a fresh process; clearing it means no turret can be placed
    // until something grants one.
    turret = false;
}

bool PlayerShooting::SpreadLinesScene() const {
    const std::string& scene = qel::active_scene_name();
    return scene == "Level1Tutorial" || scene == "Level2";
}

void PlayerShooting::PlayClip(const qel::AudioClip& clip, float volume) {
    if (audio) audio->play_one_shot(clip, volume);
}

void PlayerShooting::frame_tick() {
    const float dt = qel::time::delta();

    // Moving adds unsteadiness at 1.5 times destabilization per second, so every gun reaches its
    // full amount in about 0.67 seconds. A step may overshoot slightly, and the next frame sets
    // the exact limit. Stopping removes it at once.
    if (PlayerShared::go) {
        if (curStabil < destabilization)
            curStabil += destabilization * dt * 1.5f;
        else
            curStabil = destabilization;
    } else {
        curStabil = 0.0f;
    }

    if (curKD > 0.0f) curKD -= dt;

    // While curReload runs the magazine stays at 0, which is what blocks shooting. The refill
    // comes on the frame after the timer runs out, and it gives a full magazine whatever curAmmo
    // is.
    if (curReload > 0.0f)
        curReload -= dt;
    else if (curMagazine <= 0)
        curMagazine = Magazine;

    // Spread shrinks by svedenie per second but is held at this floor. For GUN 1 the floor is 8
    // when standing and 8 + 3 = 11 after moving for a while; a shot fired at 8 raises the spread
    // to 12, which takes about 0.27 seconds to settle.
    const float floor = accuracy + curStabil;
    if (Razbros >= floor)
        Razbros -= dt * svedenie;
    else
        Razbros = floor;

    const Player* player = PlayerShared::instance.get();
    if (!player) {
        // This runs every frame, so the flag limits the message to one.
        if (!warnedNoPlayer) qel::log::warn("PlayerShooting: no player instance; keys ignored");
        warnedNoPlayer = true;
    } else if (player->inControl) {
        const qel::Input& in = qel::input();
        if (in.key_held(qel::Key::KeypadEnter) || in.key_held(qel::Key::P) || in.key_held(qel::Key::Space)) {
            Shoot();
            // Must follow Shoot, which clears the flag when there is no target; the animation then
            // keeps playing while the key is held.
            SetFireFlag(true);
        }
        if (in.key_pressed(qel::Key::R)) Rld();
        if (in.key_pressed(qel::Key::E) && turret) Turret();
        if (in.key_pressed(qel::Key::Q) && curmine > 0) MineFunc();
        const float w = static_cast<float>(in.screen_width());
        const float h = static_cast<float>(in.screen_height());
        // On a 1000 by 500 screen this means x above 800 and y below 150. The size checks avoid
        // dividing by zero.
        for (const qel::Touch& t : in.touches())
            if (w > 0.0f && h > 0.0f && t.position.x / w > 0.8f && t.position.y / h < 0.3f) StayTouch = true;
    }

    qel::Entity* left = RazbrosLineLeft.get();
    qel::Entity* right = RazbrosLineRight.get();
    // Elsewhere the lines are switched off every frame; in these scenes they are only turned here,
    // and Shoot is what switches them on.
    if (SpreadLinesScene()) {
        if (left) left->set_local_rotation(Razbros);
        if (right) right->set_local_rotation(-Razbros);
    } else {
        if (left) left->set_active(false);
        if (right) right->set_active(false);
    }
}

void PlayerShooting::Shoot() {
    if (SpreadLinesScene()) {
        if (auto* left = RazbrosLineLeft.get()) left->set_active(true);
        if (auto* right = RazbrosLineRight.get()) right->set_active(true);
    }

    // Called every frame while a key is held, so curKD sets the rate of fire. GUN 3 waits 0.12
    // seconds, which at 60 frames per second means a shot every 8 frames.
    if (curAmmo > 0 && curMagazine > 0 && curKD <= 0.0f) {
        const qel::Vec3 p = entity().position();
        const qel::Vec3 from{p.x, p.y, 0.0f};
        const float z = entity().rotation();
        const float volume = static_cast<float>(MainMenuControllerShared::volume);
        // A single bullet leaves at a random angle within the current spread to either side of the
        // facing.
        auto single = [&](const qel::TemplateRef& bullet) {
            qel::spawn(bullet, from, z + qel::random::range(-Razbros, Razbros));
        };
        switch (GUN) {
            case 1: PlayClip(shoot5, volume); single(Bullet_1); break;
            case 2: PlayClip(shoot4, volume); single(Bullet_2); break;
            case 3: PlayClip(shoot1, volume); single(Bullet_1); break;
            case 4: {
                PlayClip(shoot3, volume);
                // The fan is fixed rather than random: at a spread of 15 the five bullets leave at
                // -15, -7.5, 15, 7.5 and 0 degrees from the facing. Together they cost one round.
                const float fan[5] = {-Razbros, -0.5f * Razbros, Razbros, 0.5f * Razbros, 0.0f};
                for (float offset : fan) qel::spawn(Bullet_3, from, z + offset);
                break;
            }
            case 5: PlayClip(shoot4, volume); single(Bullet_5); break;
            case 6: PlayClip(shoot1, volume); single(Bullet_1); break;
            default: break;
        }
        FireAnim();
        if (GUN != 6)
            if (auto* flash = Flash.get()) flash->play();
        curMagazine -= 1;
        curAmmo -= 1;
        curKD = KD;
        // Added after the bullets are spawned, so a shot widens the next one and not itself. For
        // GUN 1 the test value is 16 + 8 = 24: 19 + 4 stays at 23, but 21 + 4 = 25 drops to 16.
        Razbros += shoot_razbros;
        // The cap is tested against max_razbros + accuracy but set to max_razbros.
        if (Razbros > max_razbros + accuracy) Razbros = max_razbros;
        // The last round in the magazine starts the reload by itself, without a call to Rld.
        if (curMagazine <= 0 && curReload <= 0.0f) {
            curReload = Reload;
            PlayClip(reload, volume);
        }
    }

    // Reached even when no shot was fired, so a call without a target ends with the flag off.
    if (!PlayerAIMShared::HasTarget) FireAnimOff();
}

void PlayerShooting::Rld() {
    // An empty magazine means a reload is already under way, and this check keeps a repeated call
    // from restarting it. Rounds left in the magazine are not lost, because curAmmo counts them
    // too: with 5 of 12 loaded and 60 in total, GUN 1 has 12 loaded after the reload and still 60
    // in total.
    if (curMagazine > 0 && curMagazine < Magazine) {
        PlayClip(reload, static_cast<float>(MainMenuControllerShared::volume));
        curReload = Reload;
        curMagazine = 0;
    }
}

void PlayerShooting::Turret() {
    // Checked here as well as at the key, because the schema also exposes this method as an
    // operation. One grant places one turret, at the player's shared position.
    if (!turret) return;
    qel::spawn(Turret_1, {PlayerShared::Player_Pos.x, PlayerShared::Player_Pos.y, 0.0f}, 0.0f);
    turret = false;
}

void PlayerShooting::MineFunc() {
    if (curmine <= 0) return;
    qel::spawn(Mine, {PlayerShared::Player_Pos.x, PlayerShared::Player_Pos.y, 0.0f}, 0.0f);
    curmine -= 1;
}

void PlayerShooting::SetFireFlag(bool on) {
    if (auto* anim = PlayerAnim.get()) anim->set_bool("Fire", on);
}

void PlayerShooting::FireAnim() { SetFireFlag(true); }

void PlayerShooting::FireAnimOff() { SetFireFlag(false); }

QEL_REGISTER_TYPE(PlayerShooting);
