/*
 * Runs the map loader's own check, then adds the game's rules: a start object, a finish clear of
 * the start, a kill quota that can be met and a gate on each door. check_level returns early when
 * the map was not read or not built, because the later rules search the live scene, not the file.
 * The helpers lead from a scene entity back to its map object, so a message can give the object's
 * id.
 */
#include "level/LevelCheck.h"

#include <algorithm>
#include <cmath>

#include "enemies/Enemy.h"
#include "engine/core/physics/physics.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/trig.h"
#include "engine/data/tiled/MapCheck.h"
#include "level/Door.h"
#include "level/Finish.h"
#include "level/SpawnerPoint.h"

namespace qel::level {

namespace {

// The map object an entity of the built scene came from.
const tiled::CheckedObject* object_of(const tiled::MapCheck& check, const Entity& e) {
    // Matched by entity name, and the first match wins. The pointer refers into check.objects, so
    // it must not outlive the check.
    for (const tiled::CheckedObject& o : check.objects)
        if (o.entity == e.name()) return &o;
    return nullptr;
}

// Gives "object 12" when the map object is known, otherwise the entity's own name in quotes.
std::string named(const tiled::MapCheck& check, const Entity& e) {
    const tiled::CheckedObject* o = object_of(check, e);
    return o ? "object " + std::to_string(o->id) : "'" + e.name() + "'";
}

// The point lies within one of the entity's trigger boxes, turned and scaled as the entity is.
bool covers(const Entity& e, Vec2 point) {
    const Vec3 scale = e.scale();
    // The point is turned back into the entity's axes instead of turning the box. For an entity at
    // 90 degrees and a point 2 units above it, d is (0, 2) and local becomes (2, 0). Scale is not
    // divided out here, so size and offset are multiplied by it below.
    const float turn = -e.rotation() * 3.14159265f / 180.0f;
    const Vec2 d = point - e.position().xy();
    const Vec2 local{d.x * qel::trig::cos(turn) - d.y * qel::trig::sin(turn), d.x * qel::trig::sin(turn) + d.y * qel::trig::cos(turn)};
    for (const BoxCollider* box : e.get_components<BoxCollider>()) {
        if (!box->trigger) continue;
        // A mirrored entity has a negative scale: fabs keeps the half size positive, while the
        // offset keeps its sign and moves to the other side. A point exactly on the edge counts as
        // covered.
        const Vec2 half{std::fabs(box->size.x * scale.x) * 0.5f, std::fabs(box->size.y * scale.y) * 0.5f};
        if (std::fabs(local.x - box->offset.x * scale.x) <= half.x && std::fabs(local.y - box->offset.y * scale.y) <= half.y)
            return true;
    }
    return false;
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
    // A missing start does not end the check, so it is reported together with what the scene rules
    // find.
    if (!check.built) return problems;

    Scene& scene = runtime.scene();
    const int placed = static_cast<int>(scene.find_components<Enemy>(true).size());
    int spawnable = 0;
    // A negative limit counts as zero, so it cannot lower the sum: limits of 5, -2 and 3 give 8.
    for (SpawnerPoint* s : scene.find_components<SpawnerPoint>(true)) spawnable += std::max(0, s->limit);
    const std::vector<Finish*> finishes = scene.find_components<Finish>(true);
    if (finishes.empty()) problems.push_back(path + ": no object of type 'Finish'");
    const Entity* player_start = scene.find("GameController");
    for (Finish* f : finishes) {
        // Without a start entity only this test is skipped; the quota is still checked.
        if (player_start && covers(f->entity(), player_start->position().xy()))
            problems.push_back(path + ": " + named(check, f->entity()) +
                               ": the finish covers the player start" +
                               (f->Kills <= 0 ? ", and with 'Kills' 0 the level is won at once" : "") +
                               ": move it away from the GameController object");
        // With 4 enemies placed and 6 from spawn points, a quota of 10 passes and 11 is reported.
        if (f->Kills <= placed + spawnable) continue;
        problems.push_back(path + ": " + named(check, f->entity()) + ": property 'Kills': " + std::to_string(f->Kills) +
                           " kills cannot be met: " + std::to_string(placed) + " placed enemies plus " +
                           std::to_string(spawnable) + " from spawn points; at most " +
                           std::to_string(placed + spawnable));
    }
    for (Door* d : scene.find_components<Door>(true))
        if (!d->trigger)
            problems.push_back(path + ": " + named(check, d->entity()) +
                               ": property 'trigger': the door has no gate, so it stands open from the start; "
                               "set it to the gate object that opens it");
    return problems;
}

}  // namespace qel::level
