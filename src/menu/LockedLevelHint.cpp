/*
 * A tap on a locked level starts two separate countdowns, one for the shake and one for the hint,
 * and swaps the header for the hint. frame_tick runs both down, moves the button's content and
 * finally swaps the header back. The hint line is shared between buttons, so its text tells which
 * of them used it last.
 */
#include "menu/LockedLevelHint.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/entity.h"
#include "engine/core/time.h"
#include "engine/core/trig.h"
#include "engine/presentation/ui/Text.h"
#include "state/SharedState.h"

void LockedLevelHint::describe(qel::Schema<LockedLevelHint>& s) {
    s.field("level", &LockedLevelHint::level)
        .field("hint", &LockedLevelHint::hint)
        .field("covers", &LockedLevelHint::covers)
        .field("shakeTime", &LockedLevelHint::shakeTime)
        .field("shakeWidth", &LockedLevelHint::shakeWidth)
        .field("hintTime", &LockedLevelHint::hintTime)
        .op("Tap", &LockedLevelHint::Tap);
}

// A level opens once the one before it is won.
std::string LockedLevelHint::HintLine(int level) { return "BEAT LEVEL " + std::to_string(level - 1); }

void LockedLevelHint::Tap() {
    if (MainMenuControllerShared::LEVELS >= level) return;
    // Places are taken only when no shake is running. A second tap in mid-shake would otherwise
    // record shifted places as the rest, and the content would stay displaced.
    if (shakeLeft <= 0.0f) {
        rest.clear();
        for (qel::Entity* child : entity().children()) rest.emplace_back(qel::Ref<qel::Entity>(child), child->local_position().x);
    }
    shakeLeft = shakeTime;
    hintLeft = hintTime;
    if (qel::Text* t = hint.get()) {
        t->text = HintLine(level);
        t->entity().set_active(true);
    }
    if (qel::Entity* c = covers.get()) c->set_active(false);
}

void LockedLevelHint::frame_tick() {
    // Menu feedback runs on real time.
    const float dt = qel::time::unscaled_delta();
    if (shakeLeft > 0.0f) {
        shakeLeft = std::max(0.0f, shakeLeft - dt);
        const float age = shakeTime - shakeLeft;
        // The swing fades in proportion to the time left: with a width of 14 and 0.2 of 0.4
        // seconds left it reaches 7 at most. The last step passes exactly 0, which puts the
        // content back at rest.
        Shift(shakeLeft > 0.0f ? shakeWidth * qel::trig::sin(age * 50.0f) * (shakeLeft / shakeTime) : 0.0f);
    }
    if (hintLeft > 0.0f) {
        hintLeft -= dt;
        // Another button's tap may have taken the hint over since.
        if (hintLeft <= 0.0f)
            if (qel::Text* t = hint.get(); t && t->text == HintLine(level)) {
                // If another button has taken the hint over, this is skipped and that button's own
                // countdown brings the header back.
                t->entity().set_active(false);
                if (qel::Entity* c = covers.get()) c->set_active(true);
            }
    }
}

void LockedLevelHint::Shift(float x) {
    // The button's place belongs to its grid, so its content moves instead.
    for (const auto& [child, x0] : rest)
        if (qel::Entity* c = child.get()) {
            qel::Vec3 p = c->local_position();
            // Computed from the resting place, not from the current one, so offsets do not add up
            // over frames.
            p.x = x0 + x;
            c->set_local_position(p);
        }
    lastOffset = x;
}

QEL_REGISTER_TYPE(LockedLevelHint);
