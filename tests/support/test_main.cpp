#include <gtest/gtest.h>

#include "engine/core/log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests read the log through observers; keep the console for real errors.
    qel::log::set_console_level(qel::log::Level::Error);
    return RUN_ALL_TESTS();
}
