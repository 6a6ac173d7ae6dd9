#pragma once
// Which SDL renderer a desktop window gets. A real GPU draws with the
// accelerated renderer; without one (or with a GL that rasterises on the CPU)
// the software renderer drawing straight into the window's framebuffer costs
// a fraction of the CPU, the memory and the start-up of a GL pipeline run on
// the CPU. QELVARIN_RENDERER=software|accelerated overrides the choice.
#include <optional>
#include <string>

struct SDL_Window;
struct SDL_Renderer;

namespace qel::platform {

enum class RendererKind { Accelerated, Software };

// The kind QELVARIN_RENDERER asks for; nothing when unset, or set to
// something else (which is logged).
std::optional<RendererKind> renderer_override(const char* value);

// A GL renderer string that names a rasteriser running on the CPU.
bool software_gl(const std::string& gl_renderer);

// The renderer for the window, chosen as above; the choice is logged.
SDL_Renderer* create_renderer(SDL_Window* window, bool vsync);

}  // namespace qel::platform
