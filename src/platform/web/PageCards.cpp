/*
 * Passes C++ calls on to functions the page may have put on its Module object, and turns their
 * answers into C++ values. Each script body tests for its function first, so a missing one gives a
 * fixed fallback and not a script error.
 */
#include "platform/web/PageCards.h"

#include <emscripten/emscripten.h>

namespace qel::platform::page_cards {
namespace {

// The shell defines the Module.qel… card functions; a page without them (a
// test harness) simply shows no cards.
EM_JS(void, qel_card_first_frame, (), {
    if (Module.qelShown) Module.qelShown();
    if (Module.qelLater) Module.qelLater.start();
});
// With no qelLater on the page, every file counts as ready and no scene waits.
EM_JS(int, qel_scene_files_ready, (const char* file), {
    return !Module.qelLater || Module.qelLater.ready(UTF8ToString(file)) ? 1 : 0;
});
EM_JS(void, qel_card_failed, (const char* reason), {
    if (Module.qelFailed) Module.qelFailed(UTF8ToString(reason));
});
EM_JS(int, qel_card_continue, (), {
    return Module.qelAskToContinue && Module.qelAskToContinue() ? 1 : 0;
});
// The fallback is 1, unlike the question above: a wait for a tap must end where nothing can report
// one.
EM_JS(int, qel_card_continue_tapped, (), {
    return Module.qelTakeContinueTap ? (Module.qelTakeContinueTap() ? 1 : 0) : 1;
});
EM_JS(void, qel_card_thanks, (), {
    if (Module.qelThanks) Module.qelThanks();
});
// The pointer is a byte address while HEAPF32 counts four-byte floats, hence the shift: address
// 4096 is index 1024.
EM_JS(void, qel_safe_insets, (float* out), {
    var insets = Module.qelSafeInsets ? Module.qelSafeInsets() : [0, 0, 0, 0];
    for (var i = 0; i < 4; ++i) HEAPF32[(out >> 2) + i] = insets[i];
});

}  // namespace

void first_frame_shown() { qel_card_first_frame(); }
bool scene_files_ready(const std::string& file) { return qel_scene_files_ready(file.c_str()) != 0; }
void failed(const std::string& reason) { qel_card_failed(reason.c_str()); }
bool ask_to_continue() { return qel_card_continue() != 0; }
bool continue_tapped() { return qel_card_continue_tapped() != 0; }
void show_thanks() { qel_card_thanks(); }

ScreenInsets safe_insets() {
    float edges[4] = {};
    qel_safe_insets(edges);
    return {edges[0], edges[1], edges[2], edges[3]};
}

}  // namespace qel::platform::page_cards
