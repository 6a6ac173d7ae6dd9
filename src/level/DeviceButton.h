#pragma once
// The look of the HUD's turret or mine button: dimmed while there is nothing
// to deploy, so a press that cannot act does not look as if it could, and for
// mines the number carried. It only reads the shared gun values; the press
// itself stays the HUD's.
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/schema.h"
#include "engine/core/math.h"

namespace qel {
class Image;
class Text;
}  // namespace qel

class DeviceButton : public qel::Behaviour {
public:
    std::string device = "turret";  // "turret" or "mine"
    qel::Ref<qel::Image> face;       // the button's own image
    qel::Ref<qel::Text> label;       // its caption
    qel::Ref<qel::Text> count;       // mines carried; may be unset
    float dimmed = 0.35f;            // share of its opacity a dimmed button's face keeps
    float dimmedText = 0.6f;         // and its caption, which stays readable

    void start() override;
    void frame_tick() override;

    // Whether there is something to deploy now.
    bool Ready() const;
    static std::string CountLine(int mines);

    static void describe(qel::Schema<DeviceButton>& s);

private:
    qel::Colour faceColour;
    qel::Colour labelColour;
};
