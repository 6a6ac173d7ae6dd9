/*
 * Moves a projectile each frame and removes it on a timer set in start or on touching a tagged
 * entity, whichever comes first. No damage is applied here.
 */
#include "weapons/Bullet.h"

#include "engine/core/entity.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"

namespace {
const qel::TagId kPlayerTag{"Player"};
const qel::TagId kWallTag{"Wall"};
}  // namespace

void Bullet::describe(qel::Schema<Bullet>& s) {
    s.field("lifetime", &Bullet::lifetime, qel::Limit::NonNegative)
        .field("speed", &Bullet::speed)
        .field("DestroyParticle", &Bullet::DestroyParticle);
}

void Bullet::start() { qel::destroy(entity(), lifetime); }

// Scaling by the frame time keeps the speed independent of frame rate; the defaults, 10 for 1
// second, cover about 10 units.
void Bullet::frame_tick() { entity().translate({speed * qel::time::delta(), 0.0f, 0.0f}); }

void Bullet::on_trigger_begin(qel::Entity& other) {
    if (other.compare_tag(kPlayerTag)) {
        qel::destroy(entity());
    }
    // Only a wall hit leaves the particle.
    if (other.compare_tag(kWallTag)) {
        qel::destroy(entity());
        qel::Vec3 p = entity().position();
        qel::spawn(DestroyParticle, {p.x, p.y, 0.0f}, 0.0f);
    }
}

QEL_REGISTER_TYPE(Bullet);
