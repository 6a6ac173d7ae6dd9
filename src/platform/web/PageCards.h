#pragma once
// The page's own cards over the canvas (drawn by the page, not the game):
// the loading card until the first frame or a failure, "tap to continue"
// over a pause that a hidden tab caused, and the card after QUIT. Also what
// only the page knows: its safe-area insets, and whether the files only the
// levels need have arrived (page_later.js).
#include <string>

#include "engine/core/input.h"

namespace qel::platform::page_cards {

// The first frame is on screen: the loading card goes and the levels' files
// start to come.
void first_frame_shown();
// Whether a scene's file is there to load; false puts the loading card up
// until the files arrive (or a retry when their fetch fails).
bool scene_files_ready(const std::string& file);
// The game cannot start: the loading card turns into the reason and a retry.
void failed(const std::string& reason);
// Shows "tap to continue" when the tab had been hidden (false otherwise);
// continue_tapped() is true once from the player's tap on it.
bool ask_to_continue();
bool continue_tapped();
// After QUIT: the sound stops and the card whose PLAY AGAIN loads the page again.
void show_thanks();
// The safe area's insets in canvas pixels.
ScreenInsets safe_insets();

}  // namespace qel::platform::page_cards
