#pragma once
// The game's three analytics progression events, and the service's
// initialisation by the menu. Every event is status complete, score 1.
#include <string>

class ProgressEvents {
public:
    static inline const std::string Level10ButtonPress = "Level 10 Button Press";
    static inline const std::string PressMoneyButton = "Press Money Button";
    static inline const std::string PressContinueButton = "Press Continue Button";

    // MainMenuController start-up, second step.
    static void Initialize();
    // MainMenuController.LevelSelection, in the step for level 10 (LEVELS >= 10), after Colorise.
    static void SendLevel10ButtonPress();
    // MainMenuController.WatchAdToGetMoney, after ShowRewardedVideo("WatchAdToGetMoney").
    static void SendPressMoneyButton();
    // GameController.ContinueBtn, after ShowRewardedVideo("Continue_Panel").
    static void SendPressContinueButton();

    static void Send(const std::string& name);
};
