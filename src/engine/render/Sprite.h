#pragma once
// A flat shape or a texture drawn in the world at its entity's pose.
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/component.h"
#include "engine/math.h"
#include "engine/schema.h"

namespace qel {

class Sprite : public Component {
public:
    std::string shape = "box";  // "box", "circle", "polygon", "rounded_box"
    Vec2 size{1.0f, 1.0f};      // world units before the entity's scale
    std::vector<Vec2> points;   // polygon corners, local units
    Colour colour;
    int sorting_order = 0;      // higher draws on top
    TextureRef texture;         // drawn instead of the shape when set
    bool visible = true;
    float corner_radius = 0.1f;  // rounded_box, world units

    void on_attach() override;

    static void describe(Schema<Sprite>& s);
};

}  // namespace qel
