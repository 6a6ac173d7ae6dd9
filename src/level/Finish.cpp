/*
 * Resets the kill count at start, then waits for the player to enter with enough kills. Progress
 * is committed before the level controller takes over, so it is stored even when no controller
 * exists.
 */
#include "level/Finish.h"

#include <string>

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/prefs.h"
#include "level/GameController.h"
#include "state/PrefKeys.h"

void Finish::start() {
    instance = qel::Ref<Finish>(this);
    currentKills = 0;
}

void Finish::on_trigger_begin(qel::Entity& other) {
    if (other.tag() != "Player" || currentKills < Kills) return;
    // The level's money and the unlock are saved as one.
    qel::PrefBatch save;
    save.set_int(PrefKeys::money, MainMenuControllerShared::MONEY);
    const int index = qel::active_scene_index();
    qel::log::info(std::to_string(MainMenuControllerShared::LEVELS) + " " + std::to_string(index));
    // Only the newest level unlocks another: with LEVELS at 3, finishing scene 3 raises it to 4,
    // while replaying scene 1 leaves it alone.
    if (index >= MainMenuControllerShared::LEVELS) {
        MainMenuControllerShared::LEVELS = index + 1;
        save.set_int(PrefKeys::levels, MainMenuControllerShared::LEVELS);
    }
    qel::prefs().commit(save);
    if (auto* gc = GameControllerShared::instance.get())
        gc->LevelCompleteDeath();
    else
        qel::log::warn("Finish: no GameController");
}

void Finish::describe(qel::Schema<Finish>& s) { s.field("Kills", &Finish::Kills); }

QEL_REGISTER_TYPE(Finish);
