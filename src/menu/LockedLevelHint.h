#pragma once
// A level button's answer to a tap while its level is locked: the button
// shakes and the panel's hint, standing in for its header for a moment,
// names the level to beat. The level choice itself stays the controller's;
// this only shows.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/schema.h"

namespace qel {
class Entity;
class Text;
}  // namespace qel

class LockedLevelHint : public qel::Behaviour {
public:
    int level = 1;               // the button's level number
    qel::Ref<qel::Text> hint;    // the panel's shared hint line
    qel::Ref<qel::Entity> covers; // hidden while the hint shows in its place; may be unset
    float shakeTime = 0.4f;      // seconds the button shakes
    float shakeWidth = 14.0f;    // reference pixels either way
    float hintTime = 2.0f;       // seconds the hint stays

    void frame_tick() override;

    // Bound beside the level choice on the button.
    void Tap();

    static std::string HintLine(int level);
    // Sideways offset of the button's content now, in reference pixels.
    float offset() const { return lastOffset; }

    static void describe(qel::Schema<LockedLevelHint>& s);

private:
    void Shift(float x);

    // The content's places at rest, taken when a shake starts.
    std::vector<std::pair<qel::Ref<qel::Entity>, float>> rest;
    float shakeLeft = 0.0f;
    float hintLeft = 0.0f;
    float lastOffset = 0.0f;
};
