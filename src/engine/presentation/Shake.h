#pragma once
// Camera shake: one-shot shakes of smooth noise, summed. Each shake fades in
// over fade_in seconds, then out over fade_out seconds, and is then gone.
// magnitude scales the displacement, roughness how fast the noise changes.
// The renderer adds offset() to the main camera's position and
// rotation_offset().z to its rotation.
//
// Shakes advance on unscaled time (clamped like the frame time): they are
// screen feedback, so one started just before a pause still ends behind the
// pause panel. A shake asked for while the time scale is 0 adds nothing: the
// HUD asks for one every frame while the gun cools down, also when the game
// stands still. During an application pause (a full-screen ad) they stand
// still.
#include "engine/core/math.h"

namespace qel::shake {

// Per unit of magnitude: world units of position, degrees of rotation.
inline constexpr Vec3 kDefaultPositionInfluence{0.15f, 0.15f, 0.15f};
inline constexpr Vec3 kDefaultRotationInfluence{1.0f, 1.0f, 1.0f};

void shake_once(float magnitude, float roughness, float fade_in, float fade_out);

// The summed offset of every live shake now.
Vec3 offset();
Vec3 rotation_offset();
int active_count();
void clear();

void set_position_influence(Vec3 v);
void set_rotation_influence(Vec3 v);
Vec3 position_influence();
Vec3 rotation_influence();

// Smooth value noise in [-1, 1]; equal inputs give equal outputs.
float noise(float x, int seed);

}  // namespace qel::shake
