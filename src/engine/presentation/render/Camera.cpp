/*
 * Finds the scene's main camera and converts between world units and screen pixels. The sizes
 * build on each other: aspect feeds view_size, which feeds units_per_pixel, which both point
 * conversions use. Camera shake enters only view_centre and view_rotation, so converted points
 * stay steady while the picture shakes.
 */
#include "engine/presentation/render/Camera.h"

#include "engine/core/entity.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/tag.h"
#include "engine/presentation/Shake.h"

namespace qel {

namespace {
const TagId kMainCameraTag{"MainCamera"};
}  // namespace

void Camera::describe(Schema<Camera>& s) {
    s.field("size", &Camera::size)
        .field("background", &Camera::background)
        .field("keep_width_of_aspect", &Camera::keep_width_of_aspect);
}

float Camera::view_size() const {
    const float a = aspect();
    if (keep_width_of_aspect <= 0.0f || a <= 0.0f || a >= keep_width_of_aspect) return size;
    // Keeps the width: with size 5, a kept aspect of 2 and a screen aspect of 1, the result is 10,
    // and 10 * 1 equals the wanted half width 5 * 2.
    return size * keep_width_of_aspect / a;
}

Camera* Camera::main() {
    if (!Runtime::exists() || !Runtime::get().has_scene()) return nullptr;
    Scene& sc = Runtime::get().scene();
    std::vector<Camera*> cams = sc.find_components<Camera>();
    for (Camera* c : cams)
        if (c->entity().compare_tag(kMainCameraTag)) return c;
    return cams.empty() ? nullptr : cams.front();
}

float Camera::aspect() {
    if (!Runtime::exists()) return 16.0f / 9.0f;
    const Input& in = Runtime::get().input();
    return in.screen_height() > 0 ? static_cast<float>(in.screen_width()) / static_cast<float>(in.screen_height())
                                  : 1.0f;
}

Vec2 Camera::view_centre() const { return entity().position().xy() + shake::offset().xy(); }

float Camera::view_rotation() const { return entity().rotation() + shake::rotation_offset().z; }

// The full height is twice view_size: 10 units over 1000 pixels give 0.01. Zero means that there
// is no screen to measure.
float Camera::units_per_pixel() const {
    int h = Runtime::exists() ? Runtime::get().input().screen_height() : 0;
    return h > 0 ? 2.0f * view_size() / static_cast<float>(h) : 0.0f;
}

Vec2 Camera::world_to_screen(Vec2 world) const {
    float upp = units_per_pixel();
    // Guards the divisions below when there is no runtime or no screen height.
    if (upp <= 0.0f) return {};
    const Input& in = Runtime::get().input();
    Vec2 rel = world - entity().position().xy();
    return {static_cast<float>(in.screen_width()) * 0.5f + rel.x / upp,
            static_cast<float>(in.screen_height()) * 0.5f + rel.y / upp};
}

Vec2 Camera::screen_to_world(Vec2 pixels) const {
    float upp = units_per_pixel();
    const Input& in = Runtime::get().input();
    Vec2 centre{static_cast<float>(in.screen_width()) * 0.5f, static_cast<float>(in.screen_height()) * 0.5f};
    return entity().position().xy() + (pixels - centre) * upp;
}

QEL_REGISTER_TYPE(Camera);

}  // namespace qel
