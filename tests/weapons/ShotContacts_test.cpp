// Every shot of the game against what it is aimed at, with the real templates,
// at frame times from 1/240 to 0.1 s and at near, middle and far distances:
// each contact the layers allow is reported once, nothing is passed through,
// and what shots fly through (supply boxes, the player's own figure) stays so.
#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "enemies/Enemy.h"
#include "engine/core/runtime.h"
#include "engine/core/physics/physics.h"
#include "state/SharedState.h"
#include "support/sim.h"
#include "weapons/Bullet.h"
#include "weapons/PlayerShooting.h"
#include "weapons/Turret.h"

namespace qel::test {

// Remembers every trigger contact that reaches its entity.
class ContactLog : public Behaviour {
public:
    // Handles are kept instead of pointers, because a shot is removed after its hit while its
    // handle can still be compared afterwards. Repeated contacts are stored again, which is how a
    // double report shows up in count().
    std::vector<EntityHandle> others;
    static void describe(Schema<ContactLog>&) {}
    void on_trigger_begin(Entity& other) override { others.push_back(other.handle()); }
    int count(EntityHandle h) const {
        int n = 0;
        for (EntityHandle o : others) n += o == h ? 1 : 0;
        return n;
    }
};
QEL_REGISTER_TYPE(ContactLog);

namespace {

enum class Shooter { Gun, Turret, Rifleman, Template };
enum class Target { Enemy, Figure, Wall, OneTileWall };
enum class Range { Near, Middle, Far };

struct ShotCase {
    Shooter shooter;
    int gun;           // for Shooter::Gun
    const char* shot;  // the projectile template, for Shooter::Template
    Target target;
    Range range;
    float frame_time;
};

const char* target_name(Target t) {
    switch (t) {
        case Target::Enemy:
            return "Enemy";
        case Target::Figure:
            return "Figure";
        case Target::Wall:
            return "Wall";
        case Target::OneTileWall:
            return "OneTileWall";
    }
    return "";
}

std::string describe(const ShotCase& c) {
    std::string who;
    switch (c.shooter) {
        case Shooter::Gun:
            who = "Gun" + std::to_string(c.gun);
            break;
        case Shooter::Turret:
            who = "Turret";
            break;
        case Shooter::Rifleman:
            who = "Rifleman";
            break;
        case Shooter::Template:
            who = c.shot;
            break;
    }
    // GoogleTest allows only letters, digits and underscores in the names of cases, so "Bullet
    // Turret 1" becomes "BulletTurret1".
    std::erase(who, ' ');
    const char* range = c.range == Range::Near ? "Near" : c.range == Range::Middle ? "Middle" : "Far";
    // The frame time is written as its rounded inverse, 0.05 s as 20. Rounding matters because 1 /
    // dt need not come out as a whole number in floating point. The text must differ for each
    // case, as GoogleTest rejects duplicate names.
    return who + "_" + target_name(c.target) + "_" + range + "_dt1over" +
           std::to_string(std::lround(1.0f / c.frame_time));
}

std::string case_name(const ::testing::TestParamInfo<ShotCase>& info) { return describe(info.param); }

// GoogleTest finds this by its name and argument type and prints a failing case with it instead of
// its raw bytes.
void PrintTo(const ShotCase& c, std::ostream* os) { *os << describe(c); }

// The radii are not read from the templates, so changing a collider there means changing the
// number here; otherwise the expected hits are computed for the wrong size.
constexpr float kShotRadius = 0.08f;
constexpr float kEnemyRadius = 0.45f;  // the brute's
constexpr float kFigureRadius = 0.32f;
// Shots whose line passes this close to a target's edge may go either way.
constexpr float kGrazing = 0.03f;

struct ShotTemplate {
    float speed;
    float lifetime;
};

// Reads the values from a live probe spawned far from the origin. It is destroyed again, and a
// step is run so that the removal is carried out before the measurement goes on.
ShotTemplate shot_template(Sim& sim, const std::string& name) {
    const Template* t = sim.runtime().templates().find(name);
    EXPECT_NE(t, nullptr) << name;
    Entity* probe = qel::spawn(TemplateRef{name, t}, {-100, -100, 0}, 0.0f);
    const Bullet* b = probe->get_component<Bullet>();
    ShotTemplate out{b->speed, b->lifetime};
    qel::destroy(*probe);
    sim.step();
    return out;
}

// How far a shooter reaches: its sight or aiming range, and its shots' flight.
float reach(Sim& sim, const ShotCase& c) {
    switch (c.shooter) {
        case Shooter::Gun: {
            // Guns 1, 3 and 6 share the projectile "Bullet 1".
            const char* shot = c.gun == 2 ? "Bullet 2" : c.gun == 4 ? "Bullet 3" : c.gun == 5 ? "Bullet 5" : "Bullet 1";
            const ShotTemplate t = shot_template(sim, shot);
            const float flight = std::min(10.0f, t.speed * t.lifetime);  // the aim's maxdist
            if (c.gun == 4) return flight;                               // the fan's middle pellet flies straight
            // Where the first shot's spread still fits the enemy.
            PlayerShootingShared::GUN = c.gun;
            sim.load_json(R"({"entities": [{"name": "Hero", "template": "Player"}]})");
            sim.step();
            const float spread = sim.scene().find_component<PlayerShooting>()->razbros();
            // The largest distance at which a shot at the edge of the spread still meets the enemy
            // clearly. The radii give 0.45 + 0.08 - 0.03 = 0.5, so a spread of 8 degrees reaches
            // 0.5 / tan(8) = about 3.56 units, while for small spreads the flight is the limit.
            return std::min(flight, (kEnemyRadius + kShotRadius - kGrazing) / std::tan(spread * kDegToRad));
        }
        case Shooter::Turret: {
            const ShotTemplate t = shot_template(sim, "Bullet Turret 1");
            return std::min(10.0f, t.speed * t.lifetime);
        }
        case Shooter::Rifleman:
            return 5.0f;  // the enemies' sight ray
        case Shooter::Template: {
            const ShotTemplate t = shot_template(sim, c.shot);
            return t.speed * t.lifetime;
        }
    }
    return 0.0f;
}

// Near is the same for every shooter, the others scale with its reach: 10 units give 5 and 9. Far
// stays at nine tenths so that the end of the flight does not decide the outcome.
float distance_for(Range r, float reach) {
    switch (r) {
        case Range::Near:
            return 1.5f;
        case Range::Middle:
            return 0.5f * reach;
        case Range::Far:
            return 0.9f * reach;
    }
    return 0.0f;
}

std::string at(float x, float y) { return "[" + std::to_string(x) + ", " + std::to_string(y) + "]"; }

// The Ref tells whether the shot still exists, and the handle identifies it in the contact logs
// after it is gone. The start, angle and range describe the whole straight path, from which the
// expected contacts are computed.
struct Shot {
    Ref<Entity> entity;
    EntityHandle handle;
    Vec2 from;
    float rotation;
    float range;
};

// Either marks cases too close to call, where the caller skips the exact check.
enum class Expect { Hit, Miss, Either };

// Whether the straight path of a shot meets a circle of the given radius within its flight.
Expect meets_circle(const Shot& s, Vec2 centre, float radius) {
    const Vec2 dir = rotate({1.0f, 0.0f}, s.rotation);
    const Vec2 rel = centre - s.from;
    // Splits the way to the centre into a part along the path and a distance beside it. A centre
    // at (5, 0.3) seen from the origin at 0 degrees gives 5 and 0.3; with radius 0.45, r is 0.53
    // and the contact begins at 5 - sqrt(0.2809 - 0.09) = about 4.56.
    const float along = rel.x * dir.x + rel.y * dir.y;
    const float across = std::fabs(rel.x * dir.y - rel.y * dir.x);
    const float r = radius + kShotRadius;
    // A shot that starts inside the target is a hit whichever way it flies. This has to come
    // before the test for targets behind the start, which would call it a miss.
    if (rel.length() < r - kGrazing) return Expect::Hit;
    if (std::fabs(across - r) < kGrazing) return Expect::Either;
    if (across > r || along < 0.0f) return Expect::Miss;
    const float entry = along - std::sqrt(r * r - across * across);
    // Within half a unit of the end of its range, whether a shot still arrives can depend on the
    // frame length, so no outcome is demanded.
    if (std::fabs(entry - s.range) < 0.5f) return Expect::Either;
    return entry < s.range ? Expect::Hit : Expect::Miss;
}

// The same for an axis-aligned box: certainly met if the path crosses the bare box, certainly missed if it
// misses the box grown by the shot's radius.
bool crosses_box(const Shot& s, Vec2 centre, Vec2 half) {
    const Vec2 dir = rotate({1.0f, 0.0f}, s.rotation);
    // Narrows the stretch of the path that lies inside the box, one axis at a time. For a flight
    // along x from the origin to a box at (2, 0) with half size 0.4, x leaves 1.6 to 2.4 and y
    // sets no limit, so the box is crossed if the range is at least 1.6.
    float t0 = 0.0f, t1 = s.range;
    const float o[2] = {s.from.x - centre.x, s.from.y - centre.y};
    const float d[2] = {dir.x, dir.y};
    const float h[2] = {half.x, half.y};
    for (int i = 0; i < 2; ++i) {
        // A path parallel to this pair of sides would divide by almost zero. It either runs
        // outside them for its whole length, or this axis sets no limit.
        if (std::fabs(d[i]) < 1e-6f) {
            if (std::fabs(o[i]) > h[i]) return false;
            continue;
        }
        float a = (-h[i] - o[i]) / d[i], b = (h[i] - o[i]) / d[i];
        // Flying in the negative direction meets the far side first in this order, so the two are
        // swapped to keep a as the entry.
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
    }
    return t0 <= t1;
}

Expect meets_box(const Shot& s, Vec2 centre, Vec2 half) {
    const float grow = kShotRadius + kGrazing;
    // For a half size of 0.4, crossing 0.37 is a sure hit and missing 0.51 a sure miss. Paths
    // between the two are left open.
    const Vec2 shrunk{half.x - kGrazing, half.y - kGrazing};
    if (crosses_box(s, centre, shrunk)) return Expect::Hit;
    if (!crosses_box(s, centre, {half.x + grow, half.y + grow})) return Expect::Miss;
    return Expect::Either;
}

class ShotContacts : public ::testing::TestWithParam<ShotCase> {
protected:
    void SetUp() override {
        const ShotCase& c = GetParam();
        sim_ = std::make_unique<Sim>(c.frame_time);
        // The empty scene gives the probes of reach() something to be spawned into.
        sim_->load_json(R"({"entities": []})");
        distance_ = distance_for(c.range, reach(*sim_, c));
    }

    Sim& sim() { return *sim_; }

    // Remembers every shot the first time it is seen, where it was spawned.
    void collect_shots() {
        for (const char* tag : {"Bullet", "EnBul"})
            for (Entity* e : sim().scene().find_all_with_tag(tag)) {
                bool known = false;
                // A shot already known is skipped, so its stored start is not overwritten by a
                // later position.
                for (const Shot& s : shots_) known = known || s.handle == e->handle();
                if (known) continue;
                const Bullet* b = e->get_component<Bullet>();
                // A failing ASSERT leaves only this helper; the test body goes on.
                ASSERT_NE(b, nullptr) << e->name();
                shots_.push_back(
                    {Ref<Entity>(e), e->handle(), e->position().xy(), e->rotation(), b->speed * b->lifetime});
            }
    }

    // Wall bursts, each where it was first seen.
    void collect_bursts() {
        for (Entity* e : sim().scene().all_entities()) {
            if (e->name().find("Wall Hit") == std::string::npos) continue;
            bool known = false;
            for (const auto& [h, p] : bursts_) known = known || h == e->handle();
            if (!known) bursts_.emplace_back(e->handle(), e->position().xy());
        }
    }

    void step_collecting(float seconds) {
        // Rounded up, so the given time is covered at each frame length: 1.6 s take about 16 steps
        // at 0.1 s and 384 at 1/240 s.
        const int frames = static_cast<int>(std::ceil(seconds / GetParam().frame_time));
        for (int i = 0; i < frames; ++i) {
            sim().step();
            collect_shots();
            collect_bursts();
        }
    }

    ContactLog& log_on(const std::string& name) { return sim().get(name).add_component<ContactLog>(); }

    std::unique_ptr<Sim> sim_;
    float distance_ = 0.0f;
    std::vector<Shot> shots_;
    std::vector<std::pair<EntityHandle, Vec2>> bursts_;
};

// A supply box halfway when there is room for one between shooter and target.
std::string box_between(float distance) {
    // At 3 units the box spans 1.1 to 1.9, clear of the figure's edge at 0.32 and the brute's at
    // 2.55. Near cases, at 1.5 units, get no box.
    if (distance < 3.0f) return "";
    return R"(, {"name": "Supply", "template": "Box HP", "position": )" + at(0.5f * distance, 0.0f) + "}";
}

TEST_P(ShotContacts, EveryAllowedContactIsReportedOnceAndNothingIsPassedThrough) {
    const ShotCase c = GetParam();
    const float d = distance_;
    const bool walls = c.target == Target::Wall || c.target == Target::OneTileWall;
    const float wall_width = c.target == Target::OneTileWall ? 1.0f : 4.0f;
    std::string entities;
    if (walls) {
        // The block's centre is moved by half its width so that its near face lies exactly at d.
        // The second block starts one unit behind its back face and catches a shot that got
        // through.
        entities = R"({"name": "Block", "tag": "Wall", "position": )" + at(d + 0.5f * wall_width, 0.0f) +
                   R"(, "components": [{"type": "BoxCollider", "size": [)" + std::to_string(wall_width) +
                   R"(, 6]}]}, {"name": "Behind", "position": )" + at(d + wall_width + 1.5f, 0.0f) +
                   R"(, "components": [{"type": "BoxCollider", "size": [1, 6]}]})";
    } else if (c.shooter == Shooter::Rifleman) {
        // Speed 0 and the huge mass hold the rifleman in place, so the distance to the figure
        // stays as planned for as long as he fires.
        entities = R"({"name": "Hero", "template": "Player", "position": [0, 0]},
            {"name": "Foe", "template": "Enemy Rifleman", "position": )" +
                   at(d, 0.0f) +
                   R"(, "rotation": 180, "settings": {"Enemy": {"Speed": 0}, "Body": {"mass": 1000000}}})" +
                   box_between(d);
    } else {
        // The huge HP keeps the enemy alive through the turret's repeated shots, and the huge mass
        // keeps it from being pushed away. The expected contacts are computed for a target that
        // stays at (d, 0).
        entities = R"({"name": "Hero", "template": "Player", "position": [0, 0]},
            {"name": "Foe", "template": "Enemy Brute", "position": )" +
                   at(d, 0.0f) +
                   R"(, "rotation": 180, "settings": {"Enemy": {"HP": 1000000}, "Body": {"mass": 1000000}}})" +
                   box_between(d);
    }
    PlayerShootingShared::GUN = c.shooter == Shooter::Gun ? c.gun : 1;
    sim().load_json(R"({"entities": [)" + entities + "]}");
    sim().step();

    std::vector<std::pair<std::string, ContactLog*>> logs;
    // The logs are attached before anything is fired. Names the scene lacks are skipped, and
    // log_of() returns null for them, which is how the supply box is left out below.
    for (const char* name : {"Hero", "Foe", "Supply", "Block", "Behind"})
        if (sim().find(name)) logs.emplace_back(name, &log_on(name));
    auto log_of = [&](const std::string& name) -> ContactLog* {
        for (auto& [n, l] : logs)
            if (n == name) return l;
        return nullptr;
    };
    // A standing enemy: no chase, no turning; its hits are still handled.
    if (c.target == Target::Enemy) sim().get("Foe").get_component<Enemy>()->set_enabled(false);

    switch (c.shooter) {
        case Shooter::Gun: {
            sim().step(2);  // the aim turns to the enemy
            auto* gun = sim().scene().find_component<PlayerShooting>();
            ASSERT_NE(gun, nullptr);
            PlayerShooting::curKD = 0.0f;
            gun->Shoot();
            // Collected before the first step, while the shot is still where it was spawned. At
            // 0.1 s per frame a near shot could be gone after a single step.
            collect_shots();
            step_collecting(1.6f);
            break;
        }
        case Shooter::Turret: {
            qel::spawn(TemplateRef{"Turret 1", sim().runtime().templates().find("Turret 1")}, {0, 0, 0}, 0.0f);
            step_collecting(1.0f);
            // Firing has to stop before the end, or the newest shots would still be flying when
            // the lifetime check runs. The following 1.2 s let the last ones finish.
            for (Turret* t : sim().scene().find_components<Turret>()) t->set_enabled(false);
            step_collecting(1.2f);
            break;
        }
        case Shooter::Rifleman: {
            step_collecting(1.5f);
            // The rifleman is switched off for the same reason as the turret: his last shots need
            // time to land or expire.
            sim().get("Foe").get_component<Enemy>()->set_enabled(false);
            step_collecting(1.2f);
            break;
        }
        case Shooter::Template: {
            qel::spawn(TemplateRef{c.shot, sim().runtime().templates().find(c.shot)}, {0, 0, 0}, 0.0f);
            collect_shots();
            step_collecting(1.6f);
            break;
        }
    }
    // Without this check an empty list would skip the loop below and its assertions for each shot.
    ASSERT_FALSE(shots_.empty());

    int hits = 0;
    for (const Shot& s : shots_) {
        EXPECT_EQ(s.entity.get(), nullptr) << "a shot outlived its lifetime";
        SCOPED_TRACE("shot from (" + std::to_string(s.from.x) + ", " + std::to_string(s.from.y) + ") at " +
                     std::to_string(s.rotation) + " degrees");
        if (walls) {
            // Exactly one: zero would mean the wall was missed, and two that the same contact was
            // reported again.
            EXPECT_EQ(log_of("Block")->count(s.handle), 1);
            EXPECT_EQ(log_of("Behind")->count(s.handle), 0) << "passed through the wall";
            ++hits;
            continue;
        }
        const bool enemy_shot = c.shooter == Shooter::Rifleman;
        const Vec2 target_at = enemy_shot ? Vec2{0.0f, 0.0f} : Vec2{d, 0.0f};
        const float target_radius = enemy_shot ? kFigureRadius : kEnemyRadius;
        ContactLog* target_log = log_of(enemy_shot ? "Hero" : "Foe");
        const Expect e = meets_circle(s, target_at, target_radius);
        // Undecided shots are not checked against an exact count, but their contacts still add to
        // hits, so at least one shot of the case must really have arrived.
        if (e != Expect::Either) {
            EXPECT_EQ(target_log->count(s.handle), e == Expect::Hit ? 1 : 0);
        }
        hits += target_log->count(s.handle);
        // The player's and the turret's shots never touch the figure.
        if (!enemy_shot) {
            EXPECT_EQ(log_of("Hero")->count(s.handle), 0);
        }
        // Supply boxes report the contact once and are flown through.
        if (ContactLog* box = log_of("Supply")) {
            // The centre repeats the one used in box_between() and the half size is written out
            // here, so both must follow any change to the box.
            const Expect b = meets_box(s, {0.5f * d, 0.0f}, {0.4f, 0.4f});
            if (b != Expect::Either) {
                EXPECT_EQ(box->count(s.handle), b == Expect::Hit ? 1 : 0);
            }
        }
    }
    EXPECT_GT(hits, 0) << "nothing was hit";
    if (walls) {
        // One burst, where the shot touched the wall's face.
        ASSERT_EQ(bursts_.size(), 1u);
        // Near cases expect 1.5 - 0.08 = 1.42. The narrow tolerance applies at 0.1 s per frame as
        // well, so the burst must sit at the point of contact and not where the frame's full
        // movement would have ended.
        EXPECT_NEAR(bursts_[0].second.x, d - kShotRadius, 0.02f);
        EXPECT_NEAR(bursts_[0].second.y, 0.0f, 1e-3f);
    }
}

// Five frame times and three ranges are combined with 6 guns, the turret, the rifleman and 6
// projectiles against 2 walls: 15 * (6 + 1 + 1 + 12) = 300 cases. Only bare projectiles are sent
// against walls, so exactly one shot, and one burst, is expected there.
std::vector<ShotCase> all_cases() {
    std::vector<ShotCase> out;
    const float frame_times[] = {1.0f / 240.0f, 1.0f / 60.0f, 1.0f / 30.0f, 0.05f, 0.1f};
    const Range ranges[] = {Range::Near, Range::Middle, Range::Far};
    for (float dt : frame_times)
        for (Range r : ranges) {
            for (int gun = 1; gun <= 6; ++gun) out.push_back({Shooter::Gun, gun, "", Target::Enemy, r, dt});
            out.push_back({Shooter::Turret, 0, "", Target::Enemy, r, dt});
            out.push_back({Shooter::Rifleman, 0, "", Target::Figure, r, dt});
            for (const char* shot : {"Bullet 1", "Bullet 2", "Bullet 3", "Bullet 5", "Bullet Turret 1", "EnBul 1"})
                for (Target wall : {Target::Wall, Target::OneTileWall})
                    out.push_back({Shooter::Template, 0, shot, wall, r, dt});
        }
    return out;
}

INSTANTIATE_TEST_SUITE_P(AllShots, ShotContacts, ::testing::ValuesIn(all_cases()), case_name);

}  // namespace
}  // namespace qel::test
