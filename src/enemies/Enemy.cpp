/*
 * Drives an enemy that chases the player by sight and dies from bullets and traps. frame_tick()
 * casts a ray at the player, turns the enemy and may fire; the result stays in hit and follow,
 * which physics_tick() reads to push the body forwards. Contact with the player drains the shared
 * HP, and trigger contacts lead through ProjectileHit() or TrapHit() to Death(). Kills and money
 * go to process-wide values that outlive the enemy.
 */
#include "enemies/Enemy.h"

#include <cmath>
#include <string>

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/trig.h"
#include "engine/presentation/Shake.h"
#include "engine/presentation/render/ParticleSystem.h"
#include "engine/services/audio/AudioSource.h"
#include "player/Player.h"
#include "state/SavedProgress.h"
#include "state/SharedState.h"

namespace {
bool contains(const std::string& name, const char* text) { return name.find(text) != std::string::npos; }
const qel::TagId kPlayerTag{"Player"};
const qel::TagId kWallTag{"Wall"};
const qel::TagId kBulletTag{"Bullet"};
const qel::TagId kTrapTag{"Trap"};
// A splatter's deviation: an integer from -15 to 14.
float splatter_spread() { return static_cast<float>(qel::random::effects().range(-15, 15)); }
}  // namespace

void Enemy::describe(qel::Schema<Enemy>& s) {
    s.field("Body", &Enemy::Body)
        .field("HP", &Enemy::HP)
        .field("Speed", &Enemy::Speed)
        .field("reward", &Enemy::reward)
        .field("rifleman", &Enemy::rifleman)
        .field("bullet", &Enemy::bullet)
        .field("ShootPoint", &Enemy::ShootPoint)
        .field("cooldown", &Enemy::cooldown)
        .field("Magazine", &Enemy::Magazine)
        .field("Reload", &Enemy::Reload)
        .field("shoot", &Enemy::shoot)
        .field("getshoot", &Enemy::getshoot)
        .field("Blood1", &Enemy::Blood1)
        .field("Blood2", &Enemy::Blood2)
        .field("Blood3", &Enemy::Blood3)
        .field("BloodFX", &Enemy::BloodFX)
        .field("BloodDead", &Enemy::BloodDead)
        .field("BloodDeadSprite", &Enemy::BloodDeadSprite)
        .field("BloodParticle", &Enemy::BloodParticle)
        .field("Explosion", &Enemy::Explosion)
        .field("Flash", &Enemy::Flash)
        .field("ScoreParticalSystem", &Enemy::ScoreParticalSystem);
}

// Damage is taken from curHP, so HP itself stays the configured value. A Body that was not set
// falls back to the one on this entity.
void Enemy::start() {
    curHP = HP;
    audio = entity().get_component<qel::AudioSource>();
    if (!Body) Body = qel::Ref<qel::Body>(entity().get_component<qel::Body>());
}

void Enemy::PlayClip(const qel::AudioClip& clip) {
    if (audio) audio->play_one_shot(clip, static_cast<float>(MainMenuControllerShared::volume));
}

// Turns the entity's local +x axis along v: (1, 0) gives -90 + 90 = 0 degrees and (0, 1) gives 0 +
// 90 = 90. The forces in physics_tick() rely on this. Callers skip a zero v, which has no
// direction.
void Enemy::Face(qel::Vec3 v) {
    entity().set_rotation(qel::trig::atan2(-v.x, v.y) * qel::kRadToDeg + 90.0f);
}

void Enemy::frame_tick() {
    if (rifleman) {
        const float dt = qel::time::delta();
        curCD -= dt;
        curReload -= dt;
        // Refills only an empty magazine: with Magazine 3, the third shot in Fire() brings
        // curMagazine to 0 and starts curReload, and the refill comes once that has run down.
        if (curReload <= 0.0f && curMagazine <= 0) curMagazine = Magazine;
    }

    const qel::Vec3 own = entity().position();
    if (follow && qel::distance(PlayerLastPos, own.xy()) <= 0.1f) follow = false;

    qel::raycast_into(hit, own.xy(), PlayerShared::Player_Pos - own.xy(), 5.0f, 1025u);
    // Without a hit, facing and follow stay as they are, so an enemy still following keeps pushing
    // the same way.
    if (!hit) return;
    qel::Entity* first = hit->entity.get();
    // Whatever is not tagged Wall counts as a clear view, even a hit without an entity.
    const bool wall = first && first->compare_tag(kWallTag);

    if (!wall) {
        // Looked up only when it is used: most of a crowd's rays end on a wall.
        Target = qel::Ref<qel::Entity>(qel::find_with_tag(kPlayerTag));
        qel::Entity* target = Target.get();
        if (!target) return;
        const qel::Vec3 v = target->position() - own;
        if (v == qel::Vec3{}) return;
        Face(v);
        PlayerLastPos = target->position().xy();
        follow = true;
        if (rifleman && curCD <= 0.0f && curMagazine >= 1) Fire();
    } else if (follow) {
        const qel::Vec3 v = qel::Vec3{PlayerLastPos, 0.0f} - own;
        if (v != qel::Vec3{}) Face(v);
    }
}

void Enemy::Fire() {
    PlayClip(shoot);
    const qel::Entity* muzzle = ShootPoint.get();
    const qel::Vec3 from = muzzle ? muzzle->position() : entity().position();
    qel::spawn(bullet, from, entity().rotation() + static_cast<float>(qel::random::range(-2, 2)));
    if (auto* flash = Flash.get()) flash->play();
    curCD = cooldown;
    curMagazine -= 1;
    if (curMagazine <= 0) curReload = Reload;
}

// Uses the ray of the latest frame_tick(). In sight and following, the forces add up: Speed 10
// gives 10 + 5 = 15; once a wall hides the player only the 5 is left, until the last seen place is
// reached.
void Enemy::physics_tick() {
    // Most of a crowd stands idle: its bodies are not looked up at all.
    const qel::Entity* first = hit ? hit->entity.get() : nullptr;
    const bool sees = first && first->compare_tag(kPlayerTag);
    if (!sees && !follow) return;
    qel::Body* body = Body.get();
    if (!body) return;
    if (sees) body->add_relative_force({Speed, 0.0f});
    if (follow) body->add_relative_force({0.5f * Speed, 0.0f});
}

void Enemy::on_collision_stay(qel::Entity& other) {
    if (!Enemybool || !other.compare_tag(kPlayerTag)) return;
    if (PlayerShared::HP > 0.0f) {
        PlayerShared::HP -= 1.0f;
        PlayerShared::delayTimer = PlayerShared::delay;
        return;
    }
    // HP 1 drops to 0 on one call and the death is reported on the next; clearing Enemybool first
    // keeps this enemy from reporting it twice.
    Enemybool = false;
    if (Player* player = PlayerShared::instance.get())
        player->AfterDeath();
    else
        qel::log::warn("Enemy: no player to report the death to");
}

void Enemy::on_trigger_begin(qel::Entity& other) {
    if (other.compare_tag(kBulletTag))
        ProjectileHit(other);
    else if (other.compare_tag(kTrapTag))
        TrapHit(other);
}

void Enemy::ApplyRule(qel::Entity& projectile, bool destroys, const qel::TemplateRef& splatter, bool spread,
                      float damage) {
    // Read before the projectile is destroyed. Death is left to the caller, so several matching
    // rules add up their damage first.
    const qel::Vec3 p = projectile.position();
    const float zP = projectile.rotation();
    if (destroys) qel::destroy(projectile);
    qel::spawn(splatter, {p.x, p.y, 0.0f}, zP + (spread ? splatter_spread() : 0.0f) + 180.0f);
    qel::spawn(BloodFX, {p.x, p.y, 0.0f}, zP + splatter_spread() + 180.0f);
    curHP -= damage;
    PlayClip(getshoot);
}

void Enemy::ProjectileHit(qel::Entity& projectile) {
    const qel::Vec3 p = projectile.position();
    const std::string name = projectile.name();
    qel::spawn(BloodParticle, {p.x, p.y, 0.0f}, projectile.rotation() + 180.0f);

    // Independent tests: one name may match several of them.
    if (contains(name, "Bullet 1")) ApplyRule(projectile, true, Blood1, true, 15.0f);
    // With destroys false the projectile stays in the world and can hit further enemies.
    if (contains(name, "Bullet 2")) ApplyRule(projectile, false, Blood2, false, 50.0f);
    if (contains(name, "Bullet 3")) ApplyRule(projectile, true, Blood3, true, 40.0f);
    if (contains(name, "Bullet 4")) ApplyRule(projectile, true, Blood2, false, 30.0f);
    if (contains(name, "Bullet 5")) ApplyRule(projectile, false, Blood2, false, 200.0f);

    // "Bullet Turret 1" does not contain "Bullet 1", so turret shots skip the rules above. Other
    // bullets push the enemy back along its local x.
    if (contains(name, "Bullet Turret 1")) {
        ApplyRule(projectile, true, Blood1, true, 8.0f);
    } else if (contains(name, "Bullet Turret 2")) {
        ApplyRule(projectile, true, Blood1, true, 20.0f);
    } else if (qel::Body* body = Body.get()) {
        body->add_relative_force({-PlayerShootingShared::repulsion, 0.0f});
    }
    Death();
}

void Enemy::TrapHit(qel::Entity& trap) {
    qel::shake::shake_once(4.0f, 4.0f, 0.1f, 1.0f);
    const qel::Vec3 t = trap.position();
    qel::spawn(Explosion, {t.x, t.y, 0.0f}, trap.rotation());
    qel::destroy(trap);
    // A curHP of 100 leaves 20, while 80 leaves 0, which Death() counts as dead.
    curHP -= 80.0f;
    Death();
}

void Enemy::Death() {
    // Later hits in the frame of death still land, but the enemy dies, counts and pays once.
    if (curHP > 0.0f || isDead) return;
    isDead = true;
    // The position and rotation are still read after this, so destroy must leave the entity usable
    // until the call returns.
    qel::destroy(entity());
    const qel::Vec3 own = entity().position();
    qel::spawn(BloodDead, {own.x, own.y, 0.0f}, entity().rotation());
    qel::spawn(BloodDeadSprite, {own.x, own.y, 0.0f}, entity().rotation());
    qel::spawn(ScoreParticalSystem, own, entity().rotation());
    FinishShared::currentKills += 1;
    MainMenuControllerShared::MONEY = SavedProgress::add_money(MainMenuControllerShared::MONEY, reward);
}

QEL_REGISTER_TYPE(Enemy);
