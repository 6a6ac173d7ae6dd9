// How a desktop window picks its renderer: the override's words and the GL
// drivers that draw on the CPU.
#include "platform/sdl/RendererChoice.h"

#include <gtest/gtest.h>

namespace qel::platform {
namespace {

// Matching is exact, so a capital letter or a trailing space makes a word unknown.
TEST(RendererChoice, TheOverrideTakesItsTwoWordsAndNothingElse) {
    EXPECT_EQ(renderer_override("software"), RendererKind::Software);
    EXPECT_EQ(renderer_override("accelerated"), RendererKind::Accelerated);
    for (const char* other : {"", "Software", "gpu", "software "}) EXPECT_EQ(renderer_override(other), std::nullopt) << other;
    // Null gives the same answer as an unknown word, so it has to be caught before any string
    // comparison.
    EXPECT_EQ(renderer_override(nullptr), std::nullopt);
}

TEST(RendererChoice, GlDriversThatRasteriseOnTheCpuAreKnown) {
    // The AMD entry names LLVM although it draws on the GPU, so that word alone must not decide.
    // An empty name counts as hardware.
    const std::pair<const char*, bool> drivers[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Google SwiftShader", true},
        {"GDI Generic / Software Rasterizer", true},
        {"Mesa DRI Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.7, DRM 3.49)", false},
        {"", false},
    };
    for (const auto& [name, cpu] : drivers) EXPECT_EQ(software_gl(name), cpu) << name;
}

}  // namespace
}  // namespace qel::platform
