// The chase on bare Box2D doing the work the game's rules do, so the game's
// simulation can be set beside the physics it drives on equal work:
// - every collider filed in a tree of its own layer, as the game's rays see them,
//   its box followed after each step unless its body slept through the step;
// - each enemy's sight ray (length 5, towards where the player stood last frame)
//   against the walls and the player; a sighting turns the enemy's body, and
//   each physics step pushes it along its facing (5 when it sees, 2.5 more while
//   it follows) until it reaches the place it last saw the player;
// - the auto-aim: enemies within 10, nearest first, rayed (length 20, walls and
//   enemies) until one is in sight;
// - every touching pair looked at after each step, the player hurt by each
//   enemy touching it, healing after a pause, and dead at no health: from then
//   on it stops telling the enemies where it is.
// Usage: chase_box2d_culled N [warmup] [measure]; prints one JSON line.
#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "../chase_layout.h"

namespace {

using Clock = std::chrono::steady_clock;
double us_since(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::micro>(b - a).count();
}

enum Layer : std::size_t { kWalls, kPlayer, kEnemies, kLayers };

constexpr float kStep = 0.02f;
constexpr float kFrame = 1.0f / 60.0f;
constexpr double kTurn = 2.0 * M_PI / 10.0;
constexpr float kPathRadius = 8.0f;
constexpr float kRadius = 0.32f;
constexpr float kSpeed = 5.0f;
constexpr float kMaxHealth = 150.0f;
constexpr float kHurtPause = 1.0f;
constexpr float kRegen = 1.0f;

struct Filed {
    b2Fixture* fixture;
    Layer layer;
    int proxy;
    b2AABB box;
    bool awake = true;  // at the last step's follow
};

b2AABB box_of(const b2Fixture& f) {
    b2AABB box;
    f.GetShape()->ComputeAABB(&box, f.GetBody()->GetTransform(), 0);
    return box;
}

// The game's trees: one per layer, a ray walking only the layers it asks for, nearest hit kept.
class LayerTrees {
public:
    void file(b2Fixture* f, Layer layer) {
        Filed filed{f, layer, 0, box_of(*f), true};
        filed.proxy = trees_[layer].CreateProxy(filed.box, f);
        filed_.push_back(filed);
    }
    void follow_moving() {
        for (Filed& f : filed_) {
            const b2Body* body = f.fixture->GetBody();
            if (body->GetType() == b2_staticBody) continue;
            // As the game does: a body asleep now and after the last step has not moved.
            if (!body->IsAwake() && !f.awake) continue;
            f.awake = body->IsAwake();
            const b2AABB box = box_of(*f.fixture);
            if (box.lowerBound == f.box.lowerBound && box.upperBound == f.box.upperBound) continue;
            trees_[f.layer].MoveProxy(f.proxy, box, box.GetCenter() - f.box.GetCenter());
            f.box = box;
        }
    }
    // The nearest solid fixture of the layers along the ray, skipping those that hold its origin.
    b2Fixture* nearest(b2Vec2 from, b2Vec2 to, std::initializer_list<Layer> layers) const {
        Ray ray;
        ray.origin = from;
        b2RayCastInput input{from, to, 1.0f};
        for (Layer layer : layers) {
            ray.tree = &trees_[layer];
            trees_[layer].RayCast(&ray, input);
            input.maxFraction = ray.fraction;
        }
        return ray.best;
    }

private:
    struct Ray {
        const b2DynamicTree* tree = nullptr;
        b2Vec2 origin;
        b2Fixture* best = nullptr;
        float fraction = 1.0f;
        float RayCastCallback(const b2RayCastInput& input, int32 proxy) {
            auto* f = static_cast<b2Fixture*>(tree->GetUserData(proxy));
            b2RayCastOutput out;
            if (!f->RayCast(&out, input, 0)) return input.maxFraction;
            if (f->TestPoint(origin)) return -1.0f;
            best = f;
            fraction = out.fraction;
            return out.fraction;
        }
    };
    std::array<b2DynamicTree, kLayers> trees_;
    std::vector<Filed> filed_;
};

struct Enemy {
    b2Body* body;
    b2Fixture* fixture;
    bool sees = false;
    bool follows = false;
    b2Vec2 last_seen{0.0f, 0.0f};
    b2Vec2 facing{1.0f, 0.0f};
};

b2Body* circle(b2World& world, b2Vec2 at, float damping) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = at;
    def.linearDamping = damping;
    def.fixedRotation = true;
    b2Body* body = world.CreateBody(&def);
    b2CircleShape shape;
    shape.m_radius = kRadius;
    b2FixtureDef fd;
    fd.shape = &shape;
    fd.density = 1.0f / (b2_pi * kRadius * kRadius);  // mass 1
    fd.friction = 0.0f;  // the game's colliders have none unless their data gives one
    body->CreateFixture(&fd);
    return body;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

}  // namespace

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 100;
    const int warmup = argc > 2 ? std::atoi(argv[2]) : 120;
    const int measured = argc > 3 ? std::atoi(argv[3]) : 600;

    b2World world(b2Vec2(0.0f, 0.0f));
    LayerTrees trees;
    const std::vector<qel::bench::LayoutWall> walls = qel::bench::chase_walls();
    for (const qel::bench::LayoutWall& w : walls) {
        b2BodyDef def;
        def.position.Set(static_cast<float>(w.cx), static_cast<float>(w.cy));
        b2Body* b = world.CreateBody(&def);
        b2PolygonShape box;
        box.SetAsBox(static_cast<float>(w.hx), static_cast<float>(w.hy));
        b2FixtureDef fd;
        fd.shape = &box;
        fd.friction = 0.0f;
        trees.file(b->CreateFixture(&fd), kWalls);
    }
    b2Body* player = circle(world, b2Vec2(kPathRadius, 0.0f), 1.1f);
    b2Fixture* player_fixture = player->GetFixtureList();
    trees.file(player_fixture, kPlayer);

    std::vector<b2Vec2> cells;
    for (const auto& [x, y] : qel::bench::free_cells(walls, n))
        cells.emplace_back(static_cast<float>(x), static_cast<float>(y));
    std::vector<Enemy> enemies;
    for (int k = 0; k < n; ++k) {
        b2Body* b = circle(world, cells[static_cast<std::size_t>(k)], 4.0f);
        trees.file(b->GetFixtureList(), kEnemies);
        enemies.push_back({b, b->GetFixtureList()});
    }

    struct Candidate {
        float distance;
        const Enemy* enemy;
    };
    std::vector<Candidate> candidates;
    std::vector<double> frame_us, ray_us;
    int owed = 0;  // in 1/300 s: a frame is 5, a step 6
    long steps = 0, sightings = 0, aims = 0;
    float health = kMaxHealth, hurt_pause = 0.0f;
    bool alive = true;
    b2Vec2 told = player->GetPosition();  // where the enemies are told the player is
    for (int f = 0; f < warmup + measured; ++f) {
        const auto t0 = Clock::now();
        for (owed += 5; owed >= 6; owed -= 6) {
            ++steps;
            for (const Enemy& e : enemies) {
                float push = e.sees ? kSpeed : 0.0f;
                if (e.follows) push += 0.5f * kSpeed;
                if (push > 0.0f) e.body->ApplyForceToCenter(push * e.facing, true);
            }
            const double t = static_cast<double>(steps) * kStep;
            const b2Vec2 target(static_cast<float>(kPathRadius * std::cos(kTurn * t)),
                                static_cast<float>(kPathRadius * std::sin(kTurn * t)));
            player->SetLinearVelocity((1.0f / kStep) * (target - player->GetPosition()));
            world.Step(kStep, 8, 3);
            trees.follow_moving();
            for (b2Contact* c = world.GetContactList(); c; c = c->GetNext()) {
                if (!c->IsTouching() || !c->IsEnabled()) continue;
                const bool with_player = c->GetFixtureA() == player_fixture || c->GetFixtureB() == player_fixture;
                const bool with_wall = c->GetFixtureA()->GetBody()->GetType() == b2_staticBody ||
                                       c->GetFixtureB()->GetBody()->GetType() == b2_staticBody;
                if (!with_player || with_wall || !alive) continue;
                health -= 1.0f;
                hurt_pause = kHurtPause;
                if (health <= 0.0f) alive = false;
            }
        }
        const auto r0 = Clock::now();
        for (Enemy& e : enemies) {
            const b2Vec2 own = e.body->GetPosition();
            if (e.follows && (e.last_seen - own).Length() <= 0.1f) e.follows = false;
            b2Vec2 d = told - own;
            e.sees = false;
            if (d.Normalize() == 0.0f) continue;
            const b2Fixture* first = trees.nearest(own, own + 5.0f * d, {kWalls, kPlayer});
            if (!first) continue;
            if (first == player_fixture) {
                const b2Vec2 v = player->GetPosition() - own;
                e.facing = (1.0f / v.Length()) * v;
                e.body->SetTransform(own, std::atan2(v.y, v.x));
                e.last_seen = player->GetPosition();
                e.sees = e.follows = true;
                ++sightings;
            } else if (e.follows) {
                b2Vec2 v = e.last_seen - own;
                if (v.Normalize() > 0.0f) {
                    e.facing = v;
                    e.body->SetTransform(own, std::atan2(v.y, v.x));
                }
            }
        }
        const b2Vec2 pp = player->GetPosition();
        candidates.clear();
        for (const Enemy& e : enemies) {
            const float dist = (e.body->GetPosition() - pp).Length();
            if (dist < 10.0f) candidates.push_back({dist, &e});
        }
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
        for (const Candidate& c : candidates) {
            b2Vec2 d = c.enemy->body->GetPosition() - pp;
            if (d.Normalize() == 0.0f) continue;
            const b2Fixture* first = trees.nearest(pp, pp + 20.0f * d, {kWalls, kEnemies});
            if (!first || first->GetBody()->GetType() == b2_staticBody) continue;
            ++aims;
            break;
        }
        if (alive) {
            told = pp;
            if (hurt_pause <= 0.0f && health < kMaxHealth)
                health = std::min(kMaxHealth, health + kRegen * kFrame);
            else if (hurt_pause > 0.0f)
                hurt_pause -= kFrame;
        }
        const auto t1 = Clock::now();
        if (f >= warmup) {
            frame_us.push_back(us_since(t0, t1));
            ray_us.push_back(us_since(r0, t1));
        }
    }
    if (frame_us.empty()) {
        std::printf("{\"impl\":\"box2d culled\",\"N\":%d,\"frames\":0}\n", n);
        return 0;
    }
    int following = 0;
    for (const Enemy& e : enemies) following += e.follows;
    std::printf(
        "{\"impl\":\"box2d culled\",\"N\":%d,\"frames\":%d,\"median_ms\":%.4f,\"ray_ms\":%.4f,"
        "\"following\":%d,\"saw\":%ld,\"aim\":%ld,\"alive\":%d,\"contacts\":%d}\n",
        n, measured, median(frame_us) / 1000.0, median(ray_us) / 1000.0, following, sightings, aims,
        static_cast<int>(alive), world.GetContactCount());
    return 0;
}
