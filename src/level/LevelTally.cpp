/*
 * Rewrites its text lines every frame from shared values, so nothing has to notify it of a kill or
 * a payment. start records the balance, and earned is the difference from that mark, so spending
 * lowers it.
 */
#include "level/LevelTally.h"

#include "engine/presentation/ui/Text.h"
#include "level/Finish.h"
#include "state/SharedState.h"

namespace {

// An unset text is skipped, so a scene may leave out some of the lines.
void Write(const qel::Ref<qel::Text>& holder, const std::string& text) {
    if (qel::Text* t = holder.get()) t->text = text;
}

}  // namespace

void LevelTally::describe(qel::Schema<LevelTally>& s) {
    s.field("KillsText", &LevelTally::KillsText)
        .field("MoneyText", &LevelTally::MoneyText)
        .field("SummaryText", &LevelTally::SummaryText)
        .field("GameOverSummaryText", &LevelTally::GameOverSummaryText);
}

std::string LevelTally::KillsLine(int kills, int quota) {
    // A level without a finish zone has no quota to show.
    if (quota < 0) return "KILLS " + std::to_string(kills);
    return "KILLS " + std::to_string(kills) + " / " + std::to_string(quota);
}

std::string LevelTally::SummaryLines(int kills, int earned) {
    return "KILLS " + std::to_string(kills) + "\nEARNED $" + std::to_string(earned);
}

// MONEY must already hold the balance here. Starting at 120 and standing at 150 shows EARNED $30.
void LevelTally::start() { startMoney = MainMenuControllerShared::MONEY; }

int LevelTally::earned() const { return MainMenuControllerShared::MONEY - startMoney; }

void LevelTally::frame_tick() {
    const int kills = FinishShared::currentKills;
    const Finish* finish = FinishShared::instance.get();
    // -1 stands for no finish, because 0 is a quota that can be shown.
    Write(KillsText, KillsLine(kills, finish ? finish->Kills : -1));
    Write(MoneyText, "$" + std::to_string(MainMenuControllerShared::MONEY));
    Write(SummaryText, SummaryLines(kills, earned()));
    Write(GameOverSummaryText, SummaryLines(kills, earned()));
}

QEL_REGISTER_TYPE(LevelTally);
