// The main menu says once per run, on screen, that progress will not be kept
// when the preference store could not be opened.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/core/log.h"
#include "engine/presentation/ui/Text.h"
#include "engine/core/prefs.h"
#include "engine/services/prefs/SqlitePrefs.h"
#include "menu/MenuFixture.h"
#include "support/sim.h"

namespace qel::test {
namespace {

Entity& notice(Sim& sim) { return menu::entity(sim, "SaveNotice"); }

TEST(SaveNotice, ShownOnceWhenTheStoreCannotBeOpened) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("qel_notice_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    log::set_console_level(log::Level::Error);
    Sim sim(open_sqlite_store(folder.string()));  // a folder where the file should be
    log::set_console_level(log::Level::Warn);
    sim.load_scene("MainMenu");
    sim.step();
    ASSERT_TRUE(notice(sim).active());
    EXPECT_EQ(notice(sim).get_component<Text>()->text,
              "Progress cannot be saved this time:\na folder is in the save file's place.");

    // Back from a level: the player has been told already.
    sim.load_scene("MainMenu");
    sim.step();
    EXPECT_FALSE(notice(sim).active());
    fs::remove_all(folder);
}

TEST(SaveNotice, AbsentWhileProgressIsSaved) {
    Sim sim;
    sim.load_scene("MainMenu");
    sim.step();
    EXPECT_FALSE(notice(sim).active());
}

}  // namespace
}  // namespace qel::test
