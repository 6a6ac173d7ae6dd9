#pragma once
// The preference store's keys. Stored files depend on these exact texts.
namespace PrefKeys {
inline constexpr const char* money = "money";
inline constexpr const char* levels = "levels";
inline constexpr const char* sound = "sound";
inline constexpr const char* joystick = "joystick";
inline constexpr const char* MainMenuController = "MainMenuController";
inline constexpr const char* FirstTime = "FirstTime";
inline constexpr const char* NoThanksCount = "NoThanksCount";
// Gun ownership: the gun's number as text ("1" to "6") holds "true" when owned.
inline constexpr const char* gun_keys[7] = {"", "1", "2", "3", "4", "5", "6"};
}  // namespace PrefKeys
