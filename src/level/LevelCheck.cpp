#include "level/LevelCheck.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/data/tiled/MapCheck.h"
#include "enemies/Enemy.h"
#include "level/Finish.h"
#include "level/SpawnerPoint.h"

namespace qel::level {

namespace {

// The map object an entity of the built scene came from.
const tiled::CheckedObject* object_of(const tiled::MapCheck& check, const Entity& e) {
    for (const tiled::CheckedObject& o : check.objects)
        if (o.entity == e.name()) return &o;
    return nullptr;
}

}  // namespace

std::vector<std::string> check_level(Runtime& runtime, const std::string& path, std::vector<std::string>* warnings) {
    tiled::MapCheck check = tiled::check_map(runtime, path);
    std::vector<std::string> problems = std::move(check.problems);
    if (warnings) *warnings = std::move(check.warnings);
    if (!check.read) return problems;
    // The level controller stands in the scaffold; an object places it where the player appears.
    const bool start = std::any_of(check.objects.begin(), check.objects.end(), [](const tiled::CheckedObject& o) {
        return o.type == "Scaffold" && o.name == "GameController";
    });
    if (!start) problems.push_back(path + ": no player start: no object of type 'Scaffold' named 'GameController'");
    if (!check.built) return problems;

    Scene& scene = runtime.scene();
    const int placed = static_cast<int>(scene.find_components<Enemy>(true).size());
    int spawnable = 0;
    for (SpawnerPoint* s : scene.find_components<SpawnerPoint>(true)) spawnable += std::max(0, s->limit);
    const std::vector<Finish*> finishes = scene.find_components<Finish>(true);
    if (finishes.empty()) problems.push_back(path + ": no object of type 'Finish'");
    for (Finish* f : finishes) {
        if (f->Kills <= placed + spawnable) continue;
        const tiled::CheckedObject* o = object_of(check, f->entity());
        problems.push_back(path + ": " + (o ? "object " + std::to_string(o->id) : "'" + f->entity().name() + "'") +
                           ": property 'Kills': " + std::to_string(f->Kills) + " kills cannot be met: " +
                           std::to_string(placed) + " placed enemies plus " + std::to_string(spawnable) +
                           " from spawn points");
    }
    return problems;
}

}  // namespace qel::level
