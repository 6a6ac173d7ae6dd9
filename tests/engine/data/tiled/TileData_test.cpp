// Base64 text of a layer's cells: what the map editor writes decodes, and
// anything that is not exactly base64 is refused rather than read as zeros.
#include <gtest/gtest.h>

#include <string>

#include "engine/data/tiled/TileData.h"

namespace qel::test {
namespace {

TEST(TileDataBase64, DecodesPaddedTextAndSkipsWhitespace) {
    struct Case {
        const char* text;
        std::string bytes;
    };
    const Case cases[] = {
        {"", ""},
        {"QUJD", "ABC"},
        {"QUI=", "AB"},
        {"QQ==", "A"},
        {"\n   QUJD\r\n\tRA==  \n", "ABCD"},
        {"AQAAAAIAAAA=", std::string("\x01\0\0\0\x02\0\0\0", 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string out = "stale";
        ASSERT_TRUE(tiled::decode_base64(c.text, out));
        EXPECT_EQ(out, c.bytes);
    }
}

TEST(TileDataBase64, RefusesWhatIsNotBase64) {
    for (const char* text : {"!!!!", "QUJ", "QUJDR", "A=AA", "QQ==QQ==", "QUJD====", "QU=D", "QUJD-A==", "QUJDRA"}) {
        SCOPED_TRACE(text);
        std::string out;
        EXPECT_FALSE(tiled::decode_base64(text, out));
    }
}

}  // namespace
}  // namespace qel::test
