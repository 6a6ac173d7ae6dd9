// A requested scene waits for its files: the gate is asked with the scene's
// file each frame, and the load happens on the first frame it says yes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/sim.h"

namespace qel::test {
namespace {

// Each case holds its request for three frames, lets it through on the fourth, and runs a fifth to
// see that a finished request asks nothing more.
TEST(SceneGate, ARequestWaitsUntilTheGateLetsItsFileThrough) {
    Sim sim;
    sim.load_json(R"({"name": "Waiting", "entities": [{"name": "E"}]})");
    std::vector<std::string> asked;
    // The gate captures this by reference, so the test opens and shuts it without installing a new
    // one.
    bool ready = false;
    sim.runtime().set_scene_gate([&](const std::string& file) {
        asked.push_back(file);
        return ready;
    });

    struct Case {
        const char* what;
        // The held type picks the overload below: an int is a build index, a string is a scene
        // name.
        std::variant<int, std::string> which;
        const char* file;
        const char* scene;
    };
    const Case cases[] = {
        {"by name", std::string("Level2"), "levels/Level2.tmj", "Level2"},
        {"by build index", 3, "levels/Level3.tmj", "Level3"},
    };
    for (const Case& c : cases) {
        ready = false;
        asked.clear();
        // Read anew for each case: the second one starts in Level2, where the first one ended.
        const std::string before = sim.scene().name();
        if (const int* index = std::get_if<int>(&c.which))
            sim.runtime().request_scene(*index);
        else
            sim.runtime().request_scene(std::get<std::string>(c.which));
        sim.step(3);
        EXPECT_EQ(sim.scene().name(), before) << c.what << ": held while its files are missing";
        // An ASSERT, because back() below needs an entry.
        ASSERT_EQ(asked.size(), 3u) << c.what << ": asked once a frame";
        EXPECT_EQ(asked.back(), c.file) << c.what;
        ready = true;
        sim.step();
        EXPECT_EQ(sim.scene().name(), c.scene) << c.what << ": loaded once let through";
        sim.step();
        // Three questions while shut and one when let through make four; this last step must not
        // add a fifth.
        EXPECT_EQ(asked.size(), 4u) << c.what << ": no request, no question";
    }
}

// The gate always says no, so a request that reached it would wait without end. An unknown name
// has no file to ask about, and must go straight to the load, which reports it.
TEST(SceneGate, AnUnknownSceneIsRefusedByTheLoadNotHeldForever) {
    Sim sim(1.0f / 60.0f, false);
    sim.load_json(R"({"name": "Waiting", "entities": [{"name": "E"}]})");
    int asked = 0;
    sim.runtime().set_scene_gate([&](const std::string&) {
        ++asked;
        return false;
    });
    sim.runtime().request_scene("NoSuchScene");
    sim.step(2);
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(sim.logged("no scene named 'NoSuchScene'"));
    // The error was expected, so it is taken off the ones sim has collected.
    sim.clear_errors();
}

}  // namespace
}  // namespace qel::test
