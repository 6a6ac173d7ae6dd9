/*
 * Routes the three button events through Send, so status and score are fixed in one place, and
 * Initialize prepares the same analytics service that Send reports to.
 */
#include "services/ProgressEvents.h"

#include "engine/services/analytics/Analytics.h"

void ProgressEvents::Initialize() { qel::analytics::service().initialize(); }

void ProgressEvents::Send(const std::string& name) {
    qel::analytics::service().progression_event(qel::analytics::ProgressionStatus::Complete, name, 1);
}

void ProgressEvents::SendLevel10ButtonPress() { Send(Level10ButtonPress); }
void ProgressEvents::SendPressMoneyButton() { Send(PressMoneyButton); }
void ProgressEvents::SendPressContinueButton() { Send(PressContinueButton); }
