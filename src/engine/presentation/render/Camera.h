#pragma once
// An orthographic camera looking down the z axis at its entity's position.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/schema.h"

namespace qel {

class Camera : public Component {
public:
    float size = 5.0f;  // half the visible height in world units
    // A screen narrower than this width over height shows at least the width
    // that this shape would show at `size` (more height instead); 0 keeps `size`.
    float keep_width_of_aspect = 0.0f;
    Colour background{0.19f, 0.30f, 0.47f, 1.0f};

    // The camera on the active entity tagged "MainCamera", else the first
    // active camera of the scene; null without a scene or a camera.
    static Camera* main();

    // Visible width over height of the screen.
    static float aspect();
    // Half the visible height as drawn: `size`, or more on a narrow screen.
    float view_size() const;
    float half_width() const { return view_size() * aspect(); }
    // Screen pixels (lower-left origin) and world points, without shake.
    Vec2 world_to_screen(Vec2 world) const;
    Vec2 screen_to_world(Vec2 pixels) const;
    // Where the view is drawn from: the entity's pose plus the camera shake.
    Vec2 view_centre() const;
    float view_rotation() const;
    // World units per screen pixel.
    float units_per_pixel() const;

    static void describe(Schema<Camera>& s);
};

}  // namespace qel
