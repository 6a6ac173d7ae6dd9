/*
 * Checks that mapping JSON text onto named strings fills a target only when the key matches
 * exactly and the value is a string, still succeeds when a member is skipped, and on failure gives
 * a reason and leaves the target as it was.
 */
#include "engine/core/json_record.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

TEST(MapTextMembers, FillsStringMembersByExactNameAndLeavesTheRest) {
    std::string kind = "before", title = "kept", url;
    EXPECT_TRUE(map_text_members(R"({"kind": "gif", "title": 5, "URL": "wrong case", "url": "u"})",
                                 {{"kind", &kind}, {"title", &title}, {"url", &url}}));
    EXPECT_EQ(kind, "gif");
    EXPECT_EQ(title, "kept");
    EXPECT_EQ(url, "u");
    std::string error;
    EXPECT_FALSE(map_text_members("[1, 2]", {{"kind", &kind}}, &error));
    EXPECT_EQ(error, "not a JSON object");
    EXPECT_FALSE(map_text_members("{", {{"kind", &kind}}, &error));
    EXPECT_EQ(error, "not valid JSON");
    EXPECT_EQ(kind, "gif");
}

}  // namespace
}  // namespace qel
