#pragma once
// The chase scenario built from the game's own templates: 60 walls placed by
// a shared generator, N enemies on the smallest grid with N free cells, and
// the level scaffold (camera, HUD, the player spawned by the controller).
#include <nlohmann/json.hpp>

namespace qel::bench {

nlohmann::json chase_document(int enemies);

// Where the player's circle is at a time, in world units.
struct CirclePath {
    float x;
    float y;
};
CirclePath player_path(double seconds);

}  // namespace qel::bench
