#pragma once
// Lays out the active scene as a draw list: the world through the main camera
// (sprites, world text, particles by sorting order, then depth), then the UI
// canvases by sorting order, then the immediate-mode UI.
#include "engine/presentation/DrawList.h"

namespace qel {

class Runtime;

// For a width x height screen; the runtime's screen size is that size while
// the list is made, so canvases scale to it.
DrawList build_draw_list(Runtime& runtime, AssetMetrics& metrics, int width, int height);
// The same into `list`, reusing the storage of the frame it held.
void build_draw_list(Runtime& runtime, AssetMetrics& metrics, int width, int height, DrawList& list);

// The width of one line of text drawn `line_height` pixels high.
float text_width(AssetMetrics& metrics, const std::string& line, float line_height);

}  // namespace qel
