#pragma once
// How text lines sit in their box (UI text) or about their anchor (world text).
#include "engine/core/enum_names.h"

namespace qel {

enum class Align { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

inline constexpr EnumName<Align> kAlignNames[] = {
    {"left", Align::Left}, {"center", Align::Center}, {"right", Align::Right}};
inline constexpr EnumName<VerticalAlign> kVerticalAlignNames[] = {
    {"top", VerticalAlign::Top}, {"middle", VerticalAlign::Middle}, {"bottom", VerticalAlign::Bottom}};

}  // namespace qel
