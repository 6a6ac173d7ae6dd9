#pragma once
// The level's running tally on screen: kills against the finish zone's quota
// and the money held on the HUD, and the kills and the money earned in this
// level on the victory and game-over panels. It only reads the shared values.
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/schema.h"

namespace qel {
class Text;
}

class LevelTally : public qel::Behaviour {
public:
    qel::Ref<qel::Text> KillsText;
    qel::Ref<qel::Text> MoneyText;
    qel::Ref<qel::Text> SummaryText;
    qel::Ref<qel::Text> GameOverSummaryText;

    void start() override;
    void frame_tick() override;

    // The money earned since this level's scene started.
    int earned() const;

    static std::string KillsLine(int kills, int quota);
    static std::string SummaryLines(int kills, int earned);

    static void describe(qel::Schema<LevelTally>& s);

private:
    int startMoney = 0;
};
