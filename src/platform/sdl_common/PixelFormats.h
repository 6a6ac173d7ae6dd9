#pragma once
// The formats pictures are made in for a render target: its own channel order,
// with and without alpha, so a software renderer copies them without
// reordering channels (its same-order copies and blends are the fast ones).
// A target of unknown format gets RGBA pictures.
#include <cstdint>

namespace qel::platform {

// 32 bits a pixel, alpha in the bits the target leaves unused.
std::uint32_t alpha_format_for(std::uint32_t target_format);
// 32 bits a pixel, the target's channels and no alpha.
std::uint32_t opaque_format_for(std::uint32_t target_format);

}  // namespace qel::platform
