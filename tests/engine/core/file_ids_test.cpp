// Data files by number: one path, one id, both ways, for pictures and sounds alike.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/assets.h"

namespace qel::test {
namespace {

// Ids are compared with each other and not with fixed numbers, so the test holds whatever paths
// were given ids earlier in the process. Only 0 has a set meaning: it stands for the empty path in
// both directions.
TEST(FileIds, OnePathOneIdBothWays) {
    const std::string a = "/textures/one.png", b = "/textures/two.png";
    const FileId ia = file_id(a), ib = file_id(b);
    EXPECT_NE(ia, 0u);
    EXPECT_NE(ia, ib);
    // The copy has its own buffer, so a table that compared addresses instead of text would fail
    // here.
    EXPECT_EQ(file_id(std::string(a)), ia) << "the same path again";
    EXPECT_EQ(file_path(ia), a);
    EXPECT_EQ(file_path(ib), b);
    EXPECT_EQ(file_id(""), 0u);
    EXPECT_EQ(file_path(0), "");
    EXPECT_EQ(file_path(ib + 1000000), "") << "never given out";
}

TEST(FileIds, ReferencesTakeTheIdOfTheirPath) {
    const std::string shot = "/sounds/shot.wav";
    EXPECT_EQ(TextureRef("two", "/textures/two.png").id, file_id("/textures/two.png"));
    EXPECT_EQ(TextureRef().id, 0u);
    EXPECT_EQ(AudioClip("shot", shot).id, file_id(shot));
    EXPECT_EQ(AudioClip().id, 0u);
    EXPECT_EQ(AudioClip("shot", shot), AudioClip("other name", shot)) << "a clip is its file";
    EXPECT_FALSE(AudioClip("shot", shot) == AudioClip("shot", "/sounds/hit.wav"));
}

}  // namespace
}  // namespace qel::test
