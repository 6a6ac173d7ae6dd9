// A frame of the runtime with N pushed bodies and N ray casts, beside a bare
// Box2D world doing the same work, so the runtime's overhead shows as a ratio.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <memory>
#include <string>

#include "engine/data/json_node.h"
#include "engine/core/behaviour.h"
#include "engine/physics/physics.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/schema.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Pushes its body towards the origin and looks along its facing, like a chasing enemy.
class BenchPusher : public qel::Behaviour {
public:
    static inline int hits = 0;
    static void describe(qel::Schema<BenchPusher>&) {}
    // Looked up once and used unchecked in physics_tick, so an entity with this behaviour needs a
    // Body too.
    void start() override { body_ = entity().get_component<qel::Body>(); }
    void frame_tick() override {
        qel::Vec3 p = entity().position();
        // The 0.01 keeps the direction from being zero for a body at the origin, where slot() puts
        // one: index 55 of 100 starts at (0, 0). The mask 513 has bits 0 and 9 set, and 9 is the
        // layer given to these entities.
        if (qel::raycast(p.xy(), {-p.x + 0.01f, -p.y}, 5.0f, 513u)) ++hits;
    }
    void physics_tick() override {
        qel::Vec3 p = entity().position();
        body_->add_force(qel::Vec2{-p.x, -p.y}.normalized() * 2.0f);
    }

private:
    qel::Body* body_ = nullptr;
};
QEL_REGISTER_TYPE(BenchPusher);

// Places body i on a square grid with 1.5 between centres, so circles of radius 0.4 start apart.
// For n = 100 the side is 10, slot 0 is (-7.5, -7.5) and slot 99 is (6, 6). Both benchmarks use it
// and so start from the same layout.
qel::Vec2 slot(int i, int n) {
    int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    return {static_cast<float>(i % side) * 1.5f - side * 0.75f, static_cast<float>(i / side) * 1.5f - side * 0.75f};
}

void BM_RuntimeFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    qel::RuntimeOptions options;
    options.load_templates = false;
    qel::Runtime runtime(std::move(options));
    nlohmann::json doc;
    doc["name"] = "Bench";
    doc["entities"] = nlohmann::json::array();
    for (int i = 0; i < n; ++i) {
        qel::Vec2 p = slot(i, n);
        doc["entities"].push_back({{"name", "E" + std::to_string(i)},
                                   {"layer", 9},
                                   {"position", {p.x, p.y}},
                                   {"components",
                                    {{{"type", "Body"}, {"mass", 1}, {"linear_damping", 2}},
                                     {{"type", "CircleCollider"}, {"radius", 0.4}},
                                     {{"type", "BenchPusher"}}}}});
    }
    runtime.load_scene_document(qel::data_node(doc), "bench");
    // One untimed step, so work done only on the first frame stays out of the measure.
    runtime.step(kFrame);
    for (auto _ : state) runtime.step(kFrame);
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_Box2DFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    b2World world(b2Vec2(0, 0));
    std::vector<b2Body*> bodies;
    for (int i = 0; i < n; ++i) {
        qel::Vec2 p = slot(i, n);
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(p.x, p.y);
        def.linearDamping = 2;
        b2Body* b = world.CreateBody(&def);
        b2CircleShape shape;
        shape.m_radius = 0.4f;
        b->CreateFixture(&shape, 1.0f);
        // Same mass as the runtime's bodies (mass 1, not density 1).
        b2MassData md;
        b->GetMassData(&md);
        // The inertia is scaled before the mass is overwritten, as the factor needs the old mass:
        // about 0.503 for this circle, giving an inertia of 0.08 at mass 1. This follows
        // CreateFixture, which derives the mass from the density.
        md.I *= 1.0f / md.mass;
        md.mass = 1.0f;
        b->SetMassData(&md);
        bodies.push_back(b);
    }
    struct Closest : b2RayCastCallback {
        b2Fixture* hit = nullptr;
        b2Vec2 origin;
        float ReportFixture(b2Fixture* f, const b2Vec2&, const b2Vec2&, float frac) override {
            // Returning -1 makes Box2D ignore the fixture and go on, here for sensors and for a
            // circle the ray starts in. Returning the fraction below clips the ray to this hit, so
            // the last one stored is the nearest.
            if (f->IsSensor() || f->TestPoint(origin)) return -1.0f;
            hit = f;
            return frac;
        }
    };
    double debt = 0.0;
    int hits = 0;
    for (auto _ : state) {
        // Same shape of work as the runtime frame: fixed steps owed, then casts.
        debt += kFrame;
        // Frames of 1/60 s owe steps of 0.02 s: the first frame runs none, the next five run one
        // each, and the debt is back near zero. The 1e-6 lets the sixth frame's step through
        // despite rounding.
        while (debt + 1e-6 >= 0.02) {
            for (b2Body* b : bodies) {
                b2Vec2 p = b->GetPosition();
                b2Vec2 d(-p.x, -p.y);
                d.Normalize();
                b->ApplyForceToCenter(2.0f * d, true);
            }
            world.Step(0.02f, 8, 3);
            debt -= 0.02;
        }
        for (b2Body* b : bodies) {
            Closest cb;
            cb.origin = b->GetPosition();
            b2Vec2 d(-cb.origin.x + 0.01f, -cb.origin.y);
            d.Normalize();
            world.RayCast(&cb, cb.origin, cb.origin + 5.0f * d);
            if (cb.hit) ++hits;
        }
    }
    // Uses the count, so the compiler can't drop it as a dead result.
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

BENCHMARK(BM_RuntimeFrame)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Box2DFrame)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
