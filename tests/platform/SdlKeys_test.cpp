/*
 * Checks the table from keyboard scancodes to game keys, row by row, including codes that must
 * give no key.
 */
#include "platform/sdl_common/SdlKeys.h"

#include <gtest/gtest.h>

namespace qel::platform {
namespace {

// Scancodes are USB usage numbers, fixed by the keyboard standard.
TEST(SdlKeys, ScancodesMapToTheGameKeys) {
    const std::pair<int, std::optional<Key>> table[] = {
        {26, Key::W},     {4, Key::A},     {22, Key::S},           {7, Key::D},       {44, Key::Space},
        {19, Key::P},     {21, Key::R},    {8, Key::E},            {20, Key::Q},      {88, Key::KeypadEnter},
        {41, Key::Escape}, {40, Key::Return}, {82, Key::Up},       {81, Key::Down},   {80, Key::Left},
        {79, Key::Right}, {43, Key::Tab},  {69, Key::F12},         {5, std::nullopt}, {225, std::nullopt}};
    // The code in the message names the failing row, and EXPECT lets the remaining rows run.
    for (auto [code, key] : table) EXPECT_EQ(key_from_scancode(code), key) << "scancode " << code;
}

}  // namespace
}  // namespace qel::platform
