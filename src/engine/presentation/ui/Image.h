#pragma once
// A UI image: a coloured shape or a texture in its rect transform, with an
// optional partial fill (a gauge). The fill amount always stays within 0 to 1.
#include <string>

#include "engine/core/assets.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/schema.h"
#include "engine/presentation/ShapeOutline.h"

namespace qel {

class Image : public Component {
public:
    Colour colour;
    TextureRef texture;          // drawn tinted by colour when set
    shapes::Kind shape = shapes::Kind::Box;  // no polygon
    float corner_radius = 16.0f; // rounded_box, reference pixels
    bool enabled_image = true;   // data: "enabled"
    enum class Fill { None, Horizontal, Vertical, Radial };
    Fill fill_method = Fill::None;
    // horizontal: 0 from the left, 1 from the right; vertical: 0 from the
    // bottom, 1 from the top; radial: 0 bottom, 1 right, 2 top, 3 left.
    int fill_origin = 0;
    bool fill_clockwise = true;  // radial
    bool blocks_touches = false; // stops touches reaching controls under it

    float fill_amount() const { return fill_amount_; }
    void set_fill_amount(float v);
    bool image_enabled() const { return enabled_image; }
    void set_image_enabled(bool v) { enabled_image = v; }
    // Shown on screen: enabled and its entity active.
    bool drawn() const;

    void read_fill_amount(const DataNode& j, LoadContext& ctx);
    static void describe(Schema<Image>& s);

private:
    float fill_amount_ = 1.0f;
};

}  // namespace qel
