// The "Player" template as the level controller spawns it: wiring of the
// figure, its aim and gun, its death and its corpse.
#include <gtest/gtest.h>

#include "engine/core/physics/physics.h"
#include "engine/presentation/render/Sprite.h"
#include "engine/core/runtime.h"
#include "player/Player.h"
#include "player/PlayerAIM.h"
#include "support/sim.h"
#include "weapons/PlayerShooting.h"

namespace qel::test {
namespace {

// The camera is the one entity every case needs, and extra is pasted inside the entities array
// after it, so it must start with a comma. The figure is spawned after loading, and the one step
// lets the start-ups and first ticks run before a test looks. The figure pointer refers to an
// entity of sim's scene and is of use only as long as that scene is.
struct TemplateSim {
    Sim sim;
    Entity* figure = nullptr;
    explicit TemplateSim(const std::string& extra = "") {
        sim.load_json(R"({"entities": [{"name": "Cam", "tag": "MainCamera"})" + extra + "]}");
        figure = spawn(TemplateRef{"Player", sim.runtime().templates().find("Player")}, {1, 2, 0}, 0.0f);
        sim.step();
    }
};

TEST(PlayerTemplate, SpawnsAFigureWithItsAimGunAndArrow) {
    TemplateSim ts;
    ASSERT_NE(ts.figure, nullptr);
    Entity& f = *ts.figure;
    EXPECT_EQ(f.name(), "Player(Clone)");
    EXPECT_EQ(f.tag(), "Player");
    EXPECT_EQ(f.layer(), 10);
    Player* p = f.get_component<Player>();
    ASSERT_NE(p, nullptr);
    // The static instance must point at this very component, since other code reaches the player
    // through it.
    EXPECT_EQ(Player::instance.get(), p);
    EXPECT_EQ(p->Body.get(), f.get_component<Body>());
    ASSERT_NE(p->Move_Arrow.get(), nullptr);
    EXPECT_EQ(p->Move_Arrow->tag(), "Arrow");
    EXPECT_EQ(p->Move_Arrow->parent(), p->DeadBady.get()) << "the arrow hides with the figure";

    Entity* aim = f.find_child("Aim");
    ASSERT_NE(aim, nullptr);
    EXPECT_NE(aim->get_component<PlayerAIM>(), nullptr);
    EXPECT_EQ(PlayerShootingShared::instance.get(), aim->get_component<PlayerShooting>());
    EXPECT_EQ(PlayerShootingShared::Ammo, 100) << "the pistol's profile is loaded";
    EXPECT_FALSE(f.find_child("Target Marker")->active_self());
    // The camera takes the figure's x and y and stands at z -3, so a figure at (1, 2, 0) puts it
    // at (1, 2, -3).
    EXPECT_EQ(ts.sim.get("Cam").position(), (Vec3{1, 2, -3}));
}

TEST(PlayerTemplate, AimsPastItsOwnColliderAtAnEnemy) {
    // The foe stands six units to the right at the figure's own height, so the straight line
    // towards it begins at the figure's own collider.
    TemplateSim ts(R"(, {"name": "Foe", "template": "Enemy Melee", "position": [7, 2]})");
    PlayerAIM* aim = ts.figure->find_child("Aim")->get_component<PlayerAIM>();
    ASSERT_NE(aim->target(), nullptr);
    EXPECT_EQ(aim->target()->name(), "Foe");
    EXPECT_TRUE(ts.figure->find_child("Target Marker")->active_self());
}

TEST(PlayerTemplate, DyingHidesTheVisualAndLeavesTheCorpse) {
    TemplateSim ts;
    Player::HP = 0.0f;
    // Zero health alone would be healed before the death test runs. A running contact delay holds
    // regeneration back, so the death is seen in the next step.
    Player::delayTimer = 1.0f;
    ts.sim.step();
    Player* p = ts.figure->get_component<Player>();
    EXPECT_FALSE(p->DeadBady->active_self());
    int corpses = 0;
    for (Entity* e : ts.sim.scene().all_entities())
        if (e->template_name() == "DeadBady") {
            // The corpse must lie exactly where the figure stood. Counting rather than stopping at
            // the first match also catches a second corpse.
            ++corpses;
            EXPECT_EQ(e->position(), (Vec3{1, 2, 0}));
        }
    EXPECT_EQ(corpses, 1);
    // The assertion stops the test here if no sound was played, because back() on an empty list is
    // undefined.
    ASSERT_FALSE(ts.sim.audio().one_shots().empty());
    EXPECT_EQ(ts.sim.audio().one_shots().back().clip, "death");
    // The aim keeps following the hidden figure.
    ts.figure->set_position({3, -1, 0});
    ts.sim.step();
    // The figure moved to (3, -1, 0) after dying and the camera still went along, so hiding the
    // visual must not switch off the aim.
    EXPECT_EQ(ts.sim.get("Cam").position(), (Vec3{3, -1, -3}));
}

// Counts by template name and not by entity name, because a spawned copy is renamed, as
// "Player(Clone)" shows for the figure.
int corpses_in(Sim& sim) {
    int n = 0;
    for (Entity* e : sim.scene().all_entities())
        if (e->template_name() == "DeadBady") ++n;
    return n;
}

TEST(PlayerTemplate, TheCorpseLingersThenFadesOutAsOneAndIsRemoved) {
    Sim sim;
    sim.load_json(R"({"entities": [{"name": "Cam", "tag": "MainCamera"}]})");
    Entity* corpse = spawn(TemplateRef{"DeadBady", sim.runtime().templates().find("DeadBady")}, {1, 2, 0}, 0.0f);
    ASSERT_NE(corpse, nullptr);
    // These handles are read again after the corpse has been removed. A Ref then gives null, while
    // the raw corpse pointer would dangle, so later checks go through the handles.
    const Ref<Entity> handle(corpse);
    const Ref<Sprite> pool(corpse->get_component<Sprite>());
    const Ref<Sprite> body(corpse->find_child("Body")->get_component<Sprite>());
    const Ref<Sprite> helmet(corpse->find_child("Helmet")->get_component<Sprite>());
    ASSERT_TRUE(pool && body && helmet);

    // The default Sim runs 60 frames a second, so 150 steps make 2.5 s, 240 make 4 s and 330 make
    // 5.5 s.
    sim.step(150);  // 2.5 s: still lying there
    EXPECT_EQ(pool->colour.a, 1.0f);
    EXPECT_EQ(body->colour.a, 1.0f);
    EXPECT_EQ(helmet->colour.a, 1.0f);

    sim.step(90);  // 4 s: half way through the fade
    // The wide band from 0.2 to 0.8 asks that the fade be under way, without tying the test to its
    // exact curve. The tight check is that the parts agree with each other.
    EXPECT_GT(pool->colour.a, 0.2f);
    EXPECT_LT(pool->colour.a, 0.8f);
    EXPECT_NEAR(body->colour.a, pool->colour.a, 1e-4f) << "the parts fade together";
    EXPECT_NEAR(helmet->colour.a, pool->colour.a, 1e-4f);
    EXPECT_EQ(corpses_in(sim), 1);

    sim.step(90);  // 5.5 s: gone, with its parts
    EXPECT_EQ(handle.get(), nullptr);
    EXPECT_EQ(body.get(), nullptr);
    EXPECT_EQ(corpses_in(sim), 0);
}

TEST(PlayerTemplate, TheCorpseIsGoneBeforeTheBloodSplashesAroundIt) {
    Sim sim;
    sim.load_json(R"({"entities": [{"name": "Cam", "tag": "MainCamera"}]})");
    const auto& templates = sim.runtime().templates();
    const Ref<Entity> corpse(spawn(TemplateRef{"DeadBady", templates.find("DeadBady")}, {0, 0, 0}, 0.0f));
    const Ref<Entity> splash(spawn(TemplateRef{"Blood Splash 1", templates.find("Blood Splash 1")}, {0, 0, 0}, 0.0f));
    ASSERT_TRUE(corpse && splash);
    int frames = 0;
    // The cap of 1200 frames is 20 s. A corpse that is never removed then fails the check below
    // instead of hanging the test run.
    while (corpse.get() && frames < 1200) {
        sim.step();
        ++frames;
    }
    EXPECT_EQ(corpse.get(), nullptr);
    EXPECT_NE(splash.get(), nullptr) << "the blood lingers a bit longer than the body";
}

}  // namespace
}  // namespace qel::test
