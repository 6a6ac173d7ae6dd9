/*
 * Picks the SDL renderer for a window in steps that go from cheap to costly. The environment
 * override comes first, then a look for a GPU device, and only then is an accelerated renderer
 * created and its GL driver asked for its name. If that name belongs to a CPU rasteriser, or
 * creation fails, the software renderer takes over.
 */
#include "platform/sdl/RendererChoice.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <SDL.h>

#include "engine/core/log.h"

namespace qel::platform {
namespace {

constexpr unsigned kGlRenderer = 0x1F01;

// What the current GL context says it draws with; empty when the renderer is no GL one.
std::string gl_renderer_of(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    // Comparing six characters also accepts SDL's names for its GL ES renderers, such as
    // opengles2.
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0) return {};
    using GetString = const unsigned char* (*)(unsigned);
    // Looked up at run time, so nothing here links against GL. A missing function or a null name
    // gives an empty string.
    auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = get_string ? get_string(kGlRenderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}

// Linux shows every GPU as a render node; without one, GL could only draw on
// the CPU, and starting it to ask would cost the memory and time saved.
bool no_gpu() {
#ifdef __linux__
    std::error_code ec;
    // With an error code, a missing directory gives an empty loop instead of an exception and so
    // counts as no GPU. The rfind at 0 is a prefix test: renderD128 matches, card0 does not.
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return false;
    return true;
#else
    // There is no cheap test here, so the decision is left to the driver name after creation.
    return false;
#endif
}

SDL_Renderer* software_renderer(SDL_Window* window) {
    // Straight into the window's own framebuffer, not through a GL texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

}  // namespace

std::optional<RendererKind> renderer_override(const char* value) {
    // Unset and empty mean the same and bring no warning.
    if (!value || !*value) return std::nullopt;
    if (std::strcmp(value, "software") == 0) return RendererKind::Software;
    if (std::strcmp(value, "accelerated") == 0) return RendererKind::Accelerated;
    log::warn(std::string("QELVARIN_RENDERER is '") + value + "': it takes software or accelerated; choosing by the system");
    return std::nullopt;
}

bool software_gl(const std::string& gl_renderer) {
    std::string lower = gl_renderer;
    // The unsigned char parameter matters: tolower is undefined for negative char values.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* cpu : {"llvmpipe", "softpipe", "swiftshader", "software rasterizer", "swrast"})
        if (lower.find(cpu) != std::string::npos) return true;
    return false;
}

SDL_Renderer* create_renderer(SDL_Window* window, bool vsync) {
    const std::optional<RendererKind> forced = renderer_override(std::getenv("QELVARIN_RENDERER"));
    if (forced == RendererKind::Software) {
        log::info("renderer: software (QELVARIN_RENDERER)");
        return software_renderer(window);
    }
    // A forced accelerated choice skips this test and goes on to try the GPU path.
    if (!forced && no_gpu()) {
        log::info("renderer: software (no GPU render node)");
        return software_renderer(window);
    }
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
    // Taken without asking the driver, so a forced choice holds even where GL draws on the CPU.
    if (r && forced == RendererKind::Accelerated) {
        log::info("renderer: accelerated (QELVARIN_RENDERER)");
        return r;
    }
    if (r) {
        const std::string gl = gl_renderer_of(r);
        // A renderer that is not a GL one has an empty name, which matches nothing in the list and
        // is kept.
        if (!software_gl(gl)) {
            log::info("renderer: accelerated" + (gl.empty() ? std::string() : " (" + gl + ")"));
            return r;
        }
        // SDL allows one renderer per window, so this one has to go before the software one is
        // made.
        SDL_DestroyRenderer(r);
        log::info("renderer: software (the GPU driver is " + gl + ", which draws on the CPU)");
    } else {
        // A forced accelerated choice also ends here when creation fails; it then falls back to
        // software rather than failing.
        log::info(std::string("renderer: software (no accelerated renderer: ") + SDL_GetError() + ")");
    }
    return software_renderer(window);
}

}  // namespace qel::platform
