#pragma once
// A dim over the whole screen (a translucent black box, as behind a dialog)
// folded into the colours of what is drawn under it: blending is linear in
// the colours, so darkening each of them darkens the picture alike, and a
// software renderer is spared blending every pixel of the screen once more.
// Only frames whose ground is flat colours fold; a tinted picture copies
// more slowly than the one blending pass it would save.
#include "engine/presentation/DrawList.h"

namespace qel::platform {

// Writes into `out` the frame with its last whole-screen dim folded in and
// dropped; false, with `out` untouched, when the frame has none it can fold.
bool fold_dim(const DrawList& frame, int width, int height, DrawList& out);

}  // namespace qel::platform
