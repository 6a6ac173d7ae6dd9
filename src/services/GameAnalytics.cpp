/*
 * Passes button presses to the analytics service: each named sender goes through Send, which
 * reports the name as a completed progression step with the value 1.
 */
#include "services/GameAnalytics.h"

#include "engine/analytics/Analytics.h"

void GameAnalytics::Initialize() { qel::analytics::service().initialize(); }

void GameAnalytics::Send(const std::string& name) {
    qel::analytics::service().progression_event(qel::analytics::ProgressionStatus::Complete, name, 1);
}

void GameAnalytics::SendLevel10ButtonPress() { Send(Level10ButtonPress); }
void GameAnalytics::SendPressMoneyButton() { Send(PressMoneyButton); }
void GameAnalytics::SendPressContinueButton() { Send(PressContinueButton); }
