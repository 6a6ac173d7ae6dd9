/*
 * Decides at start whether this menu shows the warning that progress cannot be saved, then each
 * frame hides or shows it depending on the buttons beneath. The static shown spans menus within a
 * run, while showing belongs to this one.
 */
#include "menu/SaveNotice.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/shared_reset.h"
#include "engine/presentation/ui/Button.h"
#include "engine/presentation/ui/RectTransform.h"
#include "engine/presentation/ui/Text.h"
#include "engine/core/prefs.h"

namespace {

// A button drawn under the notice's rectangle, anywhere below the canvas.
bool button_under(const qel::Entity& at, const qel::Entity& notice, const qel::ScreenRect& area) {
    // An inactive child is skipped with everything below it, and so is the notice itself. A button
    // without a rectangle cannot match, but its children are still searched.
    for (const qel::Entity* child : at.children()) {
        if (child == &notice || !child->active()) continue;
        if (child->get_component<qel::Button>()) {
            if (const auto* rect = child->get_component<qel::RectTransform>())
                if (rect->screen_rect().overlaps(area)) return true;
        }
        if (button_under(*child, notice, area)) return true;
    }
    return false;
}

}  // namespace

void SaveNotice::describe(qel::Schema<SaveNotice>& s) { s.field("Notice", &SaveNotice::Notice); }

void SaveNotice::start() {
    qel::Entity* notice = Notice.get();
    if (!notice) {
        qel::log::warn("SaveNotice on '" + entity().path() + "' has no notice to show");
        return;
    }
    const std::string reason = qel::prefs().unsaved_reason();
    auto* text = notice->get_component<qel::Text>();
    if (!text) qel::log::warn("SaveNotice: '" + notice->path() + "' has no UI text");
    // Without a text component shown stays false, so a later menu can still tell the player.
    showing = !reason.empty() && !shown && text;
    notice->set_active(showing);
    if (!showing) return;
    shown = true;
    text->text = "Progress cannot be saved this time:\n" + reason + ".";
}

void SaveNotice::frame_tick() {
    qel::Entity* notice = Notice.get();
    if (!showing || !notice) return;
    const auto* rect = notice->get_component<qel::RectTransform>();
    // Tested again every frame, so the notice returns when the button under it goes away. Without
    // a rectangle it simply stays visible.
    notice->set_active(!rect || !button_under(entity(), *notice, rect->screen_rect()));
}

namespace {
// The initialiser registers the reset at program start; the bool exists only to make it run.
[[maybe_unused]] const bool registered = [] {
    qel::shared_state::add_reset([] { SaveNotice::shown = false; });
    return true;
}();
}  // namespace

QEL_REGISTER_TYPE(SaveNotice);
