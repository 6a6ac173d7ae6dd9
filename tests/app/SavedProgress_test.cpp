// Saved progress is never lost: not by a level started directly, a store that
// cannot be written, a balance at the end of the int range, a negative stored
// balance or a second copy of the game on the same saves.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/SceneStart.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/services/prefs/SqlitePrefs.h"
#include "level/Finish.h"
#include "menu/MainMenuController.h"
#include "state/PrefKeys.h"
#include "state/SharedState.h"
#include "support/ReadOnlyFile.h"
#include "support/sim.h"

namespace qel::test {
namespace {

namespace fs = std::filesystem;

// What the player sees and what the file holds once the case has played.
struct Outcome {
    int money = 0;
    int levels = 0;
    std::string unsaved_reason;
    int saved_money = 0;
    int saved_levels = 0;
    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
    return out << "money " << o.money << ", levels " << o.levels << ", unsaved \"" << o.unsaved_reason
               << "\", saved money " << o.saved_money << ", saved levels " << o.saved_levels;
}

// A store file with money and levels, as earlier runs left it.
void save(const std::string& path, int money, int levels) {
    auto store = open_sqlite_store(path);
    ASSERT_TRUE(store->commit(PrefBatch().set_int(PrefKeys::money, money).set_int(PrefKeys::levels, levels)));
}

// Read straight from the file, past every store of ours.
int saved_int(const std::string& path, const char* key) {
    sqlite3* db = nullptr;
    int value = INT_MIN;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &stmt, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(stmt, 1, key, -1, SQLITE_STATIC);
            if (sqlite3_step(stmt) == SQLITE_ROW) value = sqlite3_column_int(stmt, 0);
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return value;
}

Outcome seen(Sim& sim) {
    return {MainMenuControllerShared::MONEY, MainMenuControllerShared::LEVELS, sim.prefs().unsaved_reason(), 0, 0};
}

MainMenuController& menu_after_start(Sim& sim) {
    sim.load_scene("MainMenu");
    sim.step();
    return *MainMenuControllerShared::instance.get();
}

struct Case {
    const char* name;
    int stored_money;
    int stored_levels;
    // Plays on the saves at path and says what the player saw.
    std::function<Outcome(const std::string& path)> play;
    Outcome expected;
};

const Case kCases[] = {
    {"a level started directly and finished adds to the saved progress", 10000, 10,
     [](const std::string& path) {
         Sim sim(open_run_store(path));
         EXPECT_TRUE(app::load_first_scene(sim.runtime(), "Level1Tutorial"));
         sim.step(2);
         auto players = sim.scene().find_all_with_tag("Player");
         EXPECT_FALSE(players.empty());
         FinishShared::currentKills = 1000;
         if (!players.empty()) FinishShared::instance->on_trigger_begin(*players.front());
         return seen(sim);
     },
     {10000, 10, "", 10000, 10}},
    {"a read-only store shows the progress it holds", 10000, 10,
     [](const std::string& path) {
         ReadOnlyFile guard(path);
         EXPECT_TRUE(guard.holds()) << "this machine cannot make a file read-only";
         Sim sim(open_run_store(path));
         menu_after_start(sim).AddMoneyOnWatchingAds();  // kept in memory only
         Outcome o = seen(sim);
         EXPECT_TRUE(sim.get("Canvas/SaveNotice").active());
         return o;
     },
     {10050, 10, "the save file is read-only", 10000, 10}},
    {"a watched ad on the largest balance keeps it", INT_MAX, 3,
     [](const std::string& path) {
         Sim sim(open_run_store(path));
         menu_after_start(sim).AddMoneyOnWatchingAds();
         return seen(sim);
     },
     {INT_MAX, 3, "", INT_MAX, 3}},
    {"a negative stored balance reads as none", -500, 2,
     [](const std::string& path) {
         Sim sim(open_run_store(path));
         menu_after_start(sim);
         EXPECT_TRUE(sim.logged("\"money\"")) << "no warning names the key";
         return seen(sim);
     },
     {0, 2, "", -500, 2}},
    {"a second copy reads the saves and cannot write them", 10000, 10,
     [](const std::string& path) {
         auto first = open_run_store(path);
         Sim second(open_run_store(path));
         menu_after_start(second).AddMoneyOnWatchingAds();
         Outcome o = seen(second);
         // The first still owns the saves, and hands them on when it ends.
         EXPECT_TRUE(first->set_int(PrefKeys::levels, 10));
         first.reset();
         EXPECT_EQ(open_run_store(path)->unsaved_reason(), "");
         return o;
     },
     {10050, 10, "the game is already open", 10000, 10}},
};

TEST(SavedProgress, IsNeverLost) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = fs::temp_directory_path() / ("qel_progress_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        const std::string path = (dir / "prefs.sqlite").string();
        save(path, c.stored_money, c.stored_levels);
        reset_shared_state();

        Outcome got = c.play(path);
        got.saved_money = saved_int(path, PrefKeys::money);
        got.saved_levels = saved_int(path, PrefKeys::levels);
        EXPECT_EQ(got, c.expected);
        fs::remove_all(dir);
    }
}

}  // namespace
}  // namespace qel::test
