/*
 * Steers the player figure, keeps its health and answers its contacts. frame_tick() turns held
 * keys into forces at once but only stores a touch as a direction, which physics_tick() turns into
 * a force; late_tick() then shows the heading on the arrow. An enemy shot lowers HP, and the next
 * frame_tick() that finds it used up calls AfterDeath(), which can also be called from outside.
 * Pickups and boxes change the stock in PlayerShootingShared, and money goes to
 * MainMenuControllerShared.
 */
#include "player/Player.h"

#include <algorithm>
#include <cmath>

#include "engine/core/entity.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/physics/physics.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/trig.h"
#include "engine/presentation/render/Animator.h"
#include "engine/presentation/render/ParticleSystem.h"
#include "engine/presentation/render/WorldText.h"
#include "engine/services/audio/AudioSource.h"
#include "state/ControllerCalls.h"
#include "state/SavedProgress.h"

QEL_REGISTER_TYPE(Player);

// Move_Arrow and GC are not listed: start() and FindController() look them up at run time.
void Player::describe(qel::Schema<Player>& s) {
    s.field("Body", &Player::Body)
        .field("Blood1", &Player::Blood1)
        .field("BloodParticle", &Player::BloodParticle)
        .field("DeadSprite", &Player::DeadSprite)
        .field("DeadBady", &Player::DeadBady)
        .field("bonus", &Player::bonus)
        .field("YouareDead", &Player::YouareDead)
        .field("regen", &Player::regen)
        .field("isDead", &Player::isDead)
        .field("PlayerAnim", &Player::PlayerAnim)
        .field("isDeadinReal", &Player::isDeadinReal)
        .field("PickUpsPartical", &Player::PickUpsPartical)
        .field("inControl", &Player::inControl)
        .field("MoneyPopup", &Player::MoneyPopup)
        .op("AfterDeath", &Player::AfterDeath);
}

namespace {
const qel::TagId kBonusTag{"Bonus"};
const qel::TagId kBoxTag{"Box"};
const qel::TagId kEnBulTag{"EnBul"};
const qel::TagId kTriggerTag{"Trigger"};

// A case-sensitive substring test, so a name with extra text around the word still matches.
bool contains(const std::string& name, const char* text) { return name.find(text) != std::string::npos; }

constexpr int kMoneyPickup = 5;

// Nearest integer, a half going to the even neighbour.
int round_half_even(float v) {
    // An ammunition limit of 30 gives 7.5 for a quarter: floor 7, fraction 0.5, and 7 is odd, so
    // the result is 8. A limit of 50 gives 12.5, and the even 12 stays.
    float f = std::floor(v);
    float frac = v - f;
    int i = static_cast<int>(f);
    if (frac > 0.5f) return i + 1;
    if (frac < 0.5f) return i;
    return (i % 2 == 0) ? i : i + 1;
}

// Weight slows the figure: 0 divides the force by 1, 10 divides it by 2. Key and touch steering
// both use this.
float movement_divisor() { return PlayerShootingShared::weight * 0.1f + 1.0f; }

float setting_volume() { return static_cast<float>(MainMenuControllerShared::volume); }

}  // namespace

void Player::start() {
    instance = qel::Ref<Player>(this);
    HP = maxHP;
    audio = entity().get_component<qel::AudioSource>();
    Move_Arrow = qel::Ref<qel::Entity>(qel::find_with_tag("Arrow"));
}

// Looks again on each call until a controller is found, so one that appears later than the player
// is still picked up.
void Player::FindController() {
    if (!GC) GC = qel::Ref<qel::Component>(qel::scene().find_component_named("GameController"));
}

void Player::frame_tick() {
    FindController();

    const float dt = qel::time::delta();
    if (inControl) {
        go = false;
        Player_Pos = entity().position().xy();
        // Health returns at regen points per second, but only once delayTimer has run down; until
        // then the timer alone changes.
        if (delayTimer <= 0.0f && HP < maxHP) {
            HP += regen * dt;
        } else if (delayTimer > 0.0f) {
            delayTimer -= dt;
        }
        if (HP >= maxHP) HP = maxHP;
    }

    if (isDeadinReal) return;

    // isDead starts true and means that a death may still be handled; it is cleared here after the
    // first one. AfterDeath() sets isDeadinReal, so later frames already stop at the check above.
    if (HP <= 0.0f && isDead) {
        AfterDeath();
        isDead = false;
        return;
    }

    const qel::Input& in = qel::input();
    const float k = dt * ((speed / movement_divisor()) * 70.0f);
    struct KeyPush {
        qel::Key key;
        qel::Vec2 force;
        float angle;
    };
    const KeyPush pushes[] = {
        {qel::Key::W, {0.0f, k}, 0.0f},
        {qel::Key::S, {0.0f, -k}, 180.0f},
        {qel::Key::A, {-k, 0.0f}, 90.0f},
        {qel::Key::D, {k, 0.0f}, -90.0f},
    };
    // Forces of several held keys add up, but the heading is that of the last match in the table:
    // W and D together push diagonally while Move_Angle becomes -90.
    for (const KeyPush& p : pushes) {
        if (!in.key_held(p.key)) continue;
        if (auto* body = Body.get()) body->add_force(p.force);
        go = true;
        Move_Angle = p.angle;
    }

    const float c = MainMenuControllerShared::joystickSize;
    const float w = static_cast<float>(in.screen_width());
    const float h = static_cast<float>(in.screen_height());
    for (const qel::Touch& t : in.touches()) {
        const float u = t.position.x / w;
        const float v = t.position.y / h;
        if (u < c && v < 1.5f * c) {
            // The zone is c wide and 1.5c high in screen fractions, so its centre is (0.5c,
            // 0.75c). With c = 0.2, a touch at (0.15, 0.15) stores (0.05, 0), a push to the right.
            // With several fingers in the zone the last one counts.
            direction = {u + c * -0.5f, v + c * -0.75f};
            go = true;
        }
    }

    // A zero offset (a touch on the zone's centre, or none stored yet) has no
    // heading: the previous one stays.
    const float len = direction.length();
    if (in.touch_count() > 0 && len > 0.0f) {
        const float cosine = std::clamp(direction.y / len, -1.0f, 1.0f);
        // acos gives only 0 to 180 degrees from straight up, so offsets to the right are mirrored.
        // The offset (0.05, 0) gives 90, then 270, the same heading as the D key's -90. This runs
        // after the keys and replaces their angle.
        Move_Angle = qel::trig::acos(cosine) * qel::kRadToDeg;
        if (direction.x > 0.0f) Move_Angle = 360.0f - Move_Angle;
    }
}

void Player::physics_tick() {
    if (!go || qel::input().touch_count() == 0) return;
    const float len = direction.length();
    if (len <= 0.0f) return;  // no direction to push along
    // The offset is normalised, so the distance from the zone's centre does not change the push.
    // With speed 6 and weight 10, (0.05, 0) becomes (1, 0) and then a force of (3, 0).
    if (auto* body = Body.get()) body->add_force(direction / len * speed / movement_divisor());
}

void Player::late_tick() {
    if (auto* arrow = Move_Arrow.get()) arrow->set_rotation(Move_Angle);
}

void Player::AfterDeath() {
    // Several enemies in contact may each report the same death.
    if (deathHandled) return;
    // Set before the calls below, so a report arriving while they run returns at once.
    deathHandled = true;

    // An enemy may report the death before this figure's first frame tick.
    FindController();
    inControl = false;
    isDeadinReal = true;
    if (auto* visual = DeadBady.get()) visual->set_active(false);
    if (audio) audio->play_one_shot(YouareDead, 1.0f);
    if (LevelCalls* level = level_calls(GC.component()))
        level->Death();
    else
        qel::log::warn("Player: no level controller to report the death to");
    const qel::Vec3 p = entity().position();
    qel::spawn(DeadSprite, {p.x, p.y, 0.0f}, entity().rotation());
}

void Player::PlayBonus() {
    if (audio) audio->play_one_shot(bonus, setting_volume());
}

void Player::Take(qel::Entity& other) {
    qel::destroy(other);
    PlayBonus();
}

void Player::ShowMoney(const qel::Entity& pickup, int amount) {
    // The popup template is optional; without it the money is still credited by the caller.
    if (!MoneyPopup) return;
    const qel::Vec3 p = pickup.position();
    if (qel::Entity* popup = qel::spawn(MoneyPopup, {p.x, p.y, 0.0f}, 0.0f))
        if (auto* text = popup->get_component_in_children<qel::WorldText>()) text->text = "+" + std::to_string(amount);
}

void Player::Sparkle() {
    if (auto* fx = PickUpsPartical.get()) fx->play();
}

void Player::on_trigger_begin(qel::Entity& other) {
    const std::string& name = other.name();

    if (other.compare_tag(kEnBulTag)) {
        const qel::Vec3 p = other.position();
        qel::spawn(BloodParticle, {p.x, p.y, 0.0f}, other.rotation() + 180.0f);
        if (contains(name, "EnBul 1")) {
            qel::destroy(other);
            const float tilt = static_cast<float>(qel::random::effects().range(-15, 15));
            qel::spawn(Blood1, {p.x, p.y, 0.0f}, other.rotation() + tilt + 180.0f);
            // HP may drop to zero or below here; the death itself waits for frame_tick().
            HP -= 10.0f;
        }
    }

    if (other.compare_tag(kBonusTag)) {
        // A pickup that would bring nothing is left lying for later. At 90 of 100 points, 20 more
        // would give 110, which is cut to 100.
        if (contains(name, "HP") && HP < maxHP) {
            Take(other);
            HP += 20.0f;
            if (HP >= maxHP) HP = maxHP;
            Sparkle();
        }
        if (contains(name, "Ammo") && PlayerShootingShared::curAmmo < PlayerShootingShared::Ammo) {
            Take(other);
            // Adds a quarter of the full stock: with a limit of 30 and 25 left, 8 more make 33,
            // cut to 30.
            PlayerShootingShared::curAmmo += round_half_even(static_cast<float>(PlayerShootingShared::Ammo) * 0.25f);
            if (PlayerShootingShared::curAmmo >= PlayerShootingShared::Ammo)
                PlayerShootingShared::curAmmo = PlayerShootingShared::Ammo;
            Sparkle();
        }
        if (contains(name, "Turret") && !PlayerShootingShared::turret) {
            Take(other);
            PlayerShootingShared::turret = true;
            Sparkle();
        }
        if (contains(name, "Mine") && PlayerShootingShared::curmine < PlayerShootingShared::mines) {
            Take(other);
            PlayerShootingShared::curmine += 1;
            Sparkle();
        }
        if (contains(name, "Money")) {
            Take(other);
            MainMenuControllerShared::MONEY = SavedProgress::add_money(MainMenuControllerShared::MONEY, kMoneyPickup);
            ShowMoney(other, kMoneyPickup);
            Sparkle();
        }
        if (contains(name, "TestMine")) {
            if (PlayerShootingShared::curmine < PlayerShootingShared::mines) {
                Take(other);
                PlayerShootingShared::curmine += 1;
                Sparkle();
            }
            // Stands outside the stock test, so the panel is requested even when no more mines
            // fit.
            if (LevelCalls* level = level_calls())
                level->TestMinePanelPause();
            else
                qel::log::warn("Player: no level controller for the mine tutorial panel");
        }
        if (contains(name, "TestTurret")) {
            if (!PlayerShootingShared::turret) {
                Take(other);
                PlayerShootingShared::turret = true;
                Sparkle();
            }
            if (LevelCalls* level = level_calls())
                level->TestTurretPanelPause();
            else
                qel::log::warn("Player: no level controller for the turret tutorial panel");
        }
    }

    if (other.compare_tag(kTriggerTag)) qel::destroy(other);
}

void Player::on_collision_begin(qel::Entity& other) {
    // Unlike pickups, boxes are not destroyed and do not check the need: each new contact fills
    // the stock up again.
    if (!other.compare_tag(kBoxTag)) return;
    const std::string& name = other.name();
    if (contains(name, "HP")) {
        PlayBonus();
        HP = maxHP;
    }
    if (contains(name, "Ammo")) {
        PlayBonus();
        PlayerShootingShared::curAmmo = PlayerShootingShared::Ammo;
    }
    if (contains(name, "Device")) {
        PlayBonus();
        PlayerShootingShared::turret = true;
        PlayerShootingShared::curmine = PlayerShootingShared::mines;
    }
    Sparkle();
}
