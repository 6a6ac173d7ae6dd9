// Triggers moved by their transform: what their path meets is reported in
// path order, once per crossing, with the trigger standing where it met it,
// before the next frame's ticks and at every frame time.
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/physics/physics.h"
#include "support/sim.h"

namespace qel::test {

struct Meeting {
    std::string other;
    float x;  // where the glider stood when it heard of the meeting
};

std::vector<Meeting>& meetings() {
    static std::vector<Meeting> log;
    return log;
}

// Moves along its facing in the frame tick; removes itself on meeting a name that holds stop_at.
class Glider : public Behaviour {
public:
    float speed = 0.0f;
    std::string stop_at;
    static void describe(Schema<Glider>& s) { s.field("speed", &Glider::speed).field("stop_at", &Glider::stop_at); }
    void frame_tick() override { entity().translate({speed * time::delta(), 0.0f, 0.0f}); }
    void on_trigger_begin(Entity& other) override {
        meetings().push_back({other.name(), entity().position().x});
        if (!stop_at.empty() && other.name().find(stop_at) != std::string::npos) qel::destroy(entity());
    }
};
QEL_REGISTER_TYPE(Glider);

// Counts what reaches the other side of each contact.
class Struck : public Behaviour {
public:
    int times = 0;
    static void describe(Schema<Struck>&) {}
    void on_trigger_begin(Entity&) override { ++times; }
};
QEL_REGISTER_TYPE(Struck);

// Sets its entity somewhere else while the scene is being built.
class PlaceOnCreate : public Behaviour {
public:
    float x = 0.0f;
    static void describe(Schema<PlaceOnCreate>& s) { s.field("x", &PlaceOnCreate::x); }
    void on_create() override { entity().set_position({x, 0.0f, 0.0f}); }
};
QEL_REGISTER_TYPE(PlaceOnCreate);

namespace {

constexpr float kRadius = 0.1f;

std::string post(const std::string& name, const std::string& layer, float x, float width) {
    std::ostringstream s;
    s << R"({"name": ")" << name << R"(", "layer": ")" << layer << R"(", "position": [)" << x
      << R"(, 0], "components": [{"type": "BoxCollider", "size": [)" << width << R"(, 4]}, {"type": "Struck"}]})";
    return s.str();
}

// Thin posts the glider may touch, one on a layer it may not touch, and one that moves (a body).
std::string course() {
    return R"({"entities": [)" + post("A", "Enemy", 2.0f, 0.1f) + ", " + post("Ignored", "Pickup", 2.5f, 0.1f) + ", " +
           post("B", "Enemy", 3.0f, 0.1f) + ", " + post("C", "Default", 4.0f, 1.0f) + R"(,
        {"name": "D", "layer": "Enemy", "position": [5.5, 0],
         "components": [{"type": "Body", "linear_damping": 0}, {"type": "CircleCollider", "radius": 0.3},
                        {"type": "Struck"}]}]})";
}

Entity* launch(Sim& sim, Vec3 at, float speed, const std::string& stop_at = "") {
    Entity& e = sim.scene().create_entity("Glider");
    e.set_layer(11);  // PlayerShot: touches Enemy and Default, not Pickup
    e.set_position(at);
    e.add_component<Body>().fixed_rotation = true;
    auto& c = e.add_component<CircleCollider>();
    c.radius = kRadius;
    c.trigger = true;
    auto& g = e.add_component<Glider>();
    g.speed = speed;
    g.stop_at = stop_at;
    sim.scene().finish_creation(e);
    return &e;
}

int struck(Sim& sim, const std::string& name) { return sim.get(name).get_component<Struck>()->times; }

std::string names(const std::vector<Meeting>& m) {
    std::string out;
    for (const Meeting& x : m) out += x.other;
    return out;
}

struct SweepCase {
    float frame_time;
    float speed;
};

std::string case_name(const ::testing::TestParamInfo<SweepCase>& info) {
    std::ostringstream s;
    s << "dt_1_over_" << std::lround(1.0f / info.param.frame_time) << "_speed_" << info.param.speed;
    return s.str();
}

class Sweep : public ::testing::TestWithParam<SweepCase> {
protected:
    void SetUp() override { meetings().clear(); }
};

TEST_P(Sweep, ReportsEveryTouchableColliderOnceInPathOrderWhereTheGliderMetIt) {
    const SweepCase c = GetParam();
    Sim sim(c.frame_time);
    sim.load_json(course());
    Ref<Entity> glider(launch(sim, {0, 0, 0}, c.speed));
    // Before each frame's ticks, everything the path has passed has been reported, and the flight is untouched.
    for (int frame = 1; frame <= 400 && glider->position().x < 7.0f; ++frame) {
        sim.step();
        const float x = glider->position().x;
        EXPECT_NEAR(x, c.speed * c.frame_time * static_cast<float>(frame), 1e-3f * static_cast<float>(frame));
        if (x >= 2.05f + kRadius) {
            EXPECT_EQ(struck(sim, "A"), 1) << "frame " << frame;
        }
        if (x >= 3.05f + kRadius) {
            EXPECT_EQ(struck(sim, "B"), 1) << "frame " << frame;
        }
        if (x >= 4.5f + kRadius) {
            EXPECT_EQ(struck(sim, "C"), 1) << "frame " << frame;
        }
    }
    ASSERT_EQ(names(meetings()), "ABCD");
    EXPECT_NEAR(meetings()[0].x, 1.95f - kRadius, 0.02f);
    EXPECT_NEAR(meetings()[1].x, 2.95f - kRadius, 0.02f);
    EXPECT_NEAR(meetings()[2].x, 3.5f - kRadius, 0.02f);
    EXPECT_NEAR(meetings()[3].x, 5.5f - 0.3f - kRadius, 0.02f);
    for (const char* other : {"A", "B", "C", "D"}) EXPECT_EQ(struck(sim, other), 1) << other;
    EXPECT_EQ(struck(sim, "Ignored"), 0);
}

TEST_P(Sweep, RemovalEndsTheTravelWhereItStruck) {
    const SweepCase c = GetParam();
    Sim sim(c.frame_time);
    sim.load_json(course());
    Ref<Entity> glider(launch(sim, {0, 0, 0}, c.speed, "B"));
    sim.step_until([&] { return glider.get() == nullptr; }, 400);
    ASSERT_EQ(glider.get(), nullptr);
    EXPECT_EQ(names(meetings()), "AB");
    EXPECT_NEAR(meetings()[1].x, 2.95f - kRadius, 0.02f);
    EXPECT_EQ(struck(sim, "C"), 0);
    EXPECT_EQ(struck(sim, "D"), 0);
    sim.step(20);
    EXPECT_EQ(names(meetings()), "AB");
}

TEST_P(Sweep, StartingInsideReportsThatColliderOnceAndNothingTwice) {
    const SweepCase c = GetParam();
    Sim sim(c.frame_time);
    sim.load_json(course());
    // Inside the thick post C: its contact is reported at once, and again by nobody.
    Ref<Entity> glider(launch(sim, {3.9f, 0, 0}, c.speed));
    sim.step_until([&] { return glider->position().x > 7.0f; }, 400);
    EXPECT_EQ(names(meetings()), "CD");
    EXPECT_NEAR(meetings()[0].x, 3.9f, 1e-4f);
    sim.step(20);
    EXPECT_EQ(struck(sim, "C"), 1);
    EXPECT_EQ(struck(sim, "D"), 1);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, Sweep,
                         ::testing::Values(SweepCase{1.0f / 240.0f, 30.0f}, SweepCase{1.0f / 60.0f, 30.0f},
                                           SweepCase{1.0f / 30.0f, 30.0f}, SweepCase{0.05f, 30.0f},
                                           SweepCase{0.1f, 30.0f}, SweepCase{0.1f, 8.0f}),
                         case_name);

TEST(SweepTouching, AContactBox2DReportedIsNotReportedAgainByTheSweep) {
    Sim sim(1.0f / 240.0f);
    sim.load_json(R"({"entities": [)" + post("Zone", "Enemy", 1.0f, 3.0f) + "]}");
    meetings().clear();
    // A glider standing in the zone hears of it from a physics step, then moves through the rest of it.
    Ref<Entity> glider(launch(sim, {0.0f, 0, 0}, 0.0f));
    sim.step(12);
    ASSERT_EQ(names(meetings()), "Zone");
    glider->get_component<Glider>()->speed = 20.0f;
    sim.step(60);
    EXPECT_EQ(names(meetings()), "Zone");
    EXPECT_EQ(struck(sim, "Zone"), 1);
}

TEST(SweepTouching, LeavingAndComingBackIsANewCrossing) {
    Sim sim(0.1f);
    sim.load_json(R"({"entities": [)" + post("Zone", "Enemy", 2.0f, 0.4f) + "]}");
    meetings().clear();
    Ref<Entity> glider(launch(sim, {0.0f, 0, 0}, 0.0f));
    for (float x : {4.0f, 0.0f, 4.0f}) {
        glider->set_position({x, 0, 0});
        sim.step();
    }
    EXPECT_EQ(names(meetings()), "ZoneZoneZone");
    EXPECT_EQ(struck(sim, "Zone"), 3);
}

TEST(SweepPlacement, MovesWhileTheSceneIsBuiltAreNotTravelButLaterMovesAre) {
    Sim sim(1.0f / 60.0f);
    sim.load_json(R"({"entities": [)" + post("Post", "Enemy", 2.0f, 0.2f) + R"(,
        {"name": "Shot", "layer": "PlayerShot", "position": [0, 0],
         "components": [{"type": "Body"}, {"type": "CircleCollider", "radius": 0.1, "trigger": true},
                        {"type": "PlaceOnCreate", "x": 4}]}]})");
    sim.step(3);
    EXPECT_EQ(struck(sim, "Post"), 0);
    sim.get("Shot").set_position({0.0f, 0.0f, 0.0f});
    sim.step();
    EXPECT_EQ(struck(sim, "Post"), 1);
}

}  // namespace
}  // namespace qel::test
