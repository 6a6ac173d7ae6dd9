#pragma once
// Plays a level by rules through the Sim: steers along a shortest path through
// the map's walkable cells with W, A, S and D, fires while the aim has a
// target, takes the tutorial pickups, walks through gates, hunts the enemies
// and enters the finish once the kill quota is met.
#include <map>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/data/tiled/TiledMap.h"
#include "support/sim.h"

namespace qel::test {

struct PlayResult {
    bool victory = false;
    bool died = false;
    int frames = 0;
    int kills = 0;
    int quota = 0;
    int tutorial_panels = 0;  // tutorial panels dismissed on the way
    std::string stopped_by;  // why the run ended without a victory
};

class ScriptedPlayer {
public:
    // The level scene must be loaded in sim; map_file is its map under the assets folder.
    ScriptedPlayer(Sim& sim, const std::string& map_file);
    PlayResult play(int max_frames);

private:
    struct Goal {
        Vec2 position;
        std::string what;
        bool valid = false;
    };
    bool walkable(int col, int row) const;
    void refresh_blocked();
    // Path costs from the figure's cell to every cell; -1 where unreachable.
    void flood(int col, int row);
    std::vector<std::pair<int, int>> path_to(int col, int row) const;
    Goal choose_goal(Vec2 me);
    void steer(Vec2 me, Vec2 target);
    void release_keys();
    void dismiss_tutorial_panel();

    Sim& sim_;
    tiled::TiledMap map_;
    std::vector<bool> blocked_;
    std::vector<int> cost_;
    std::vector<int> from_;
    int quota_ = 0;
    int stuck_frames_ = 0;
    int unstick_frames_ = 0;
    Vec2 last_pos_{};
    int wiggle_ = 0;
    // Tutorial pickups whose panel has been seen (one may stay when not taken).
    std::vector<std::string> tutorials_seen_;
    // Boxes refill at every bump; after one the figure leaves a box alone for a while.
    std::map<std::string, int> box_rest_until_;
    int frame_ = 0;
};

}  // namespace qel::test
