#pragma once
// The game's trigonometry, the same bits on every build: the C libraries of the
// desktop and the browser round sinf, cosf, atan2f and acosf differently in
// the last bit for about one angle in a hundred, and a replayed run would part
// ways. These use only additions, multiplications, divisions and square roots,
// which every IEEE platform rounds alike, in double precision, then round once
// to float. Accurate to the float's rounding; for angles up to about a million radians.
namespace qel::trig {

float sin(float radians);
float cos(float radians);
// The angle of (x, y) from the x axis, in -pi .. pi, as std::atan2(y, x).
float atan2(float y, float x);
// In 0 .. pi for cosine in -1 .. 1; NaN outside.
float acos(float cosine);

}  // namespace qel::trig
