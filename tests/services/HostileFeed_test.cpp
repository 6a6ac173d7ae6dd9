// The promotion panel against a hostile server on 127.0.0.1: bad feeds, bad
// pictures and bad links are refused cleanly and the panel stays as it was.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <string>

#include "services/GameData.h"
#include "services/PromoFixture.h"

namespace qel::test {
namespace {

// Compresses the whole input in one call. Window bits of 15 + 16 ask zlib for a gzip header and
// trailer instead of its own wrapper. deflateBound is asked after deflateInit2, so it reflects
// these settings and the buffer is large enough for a single Z_FINISH; total_out then trims the
// unused tail.
std::string gzip(const std::string& data) {
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Already compressed bytes, labelled as such.
TestHttpServer::Writer gzipped(std::string body) {
    // The body is captured by value because the writer runs later, on a server thread.
    // Content-Length counts the compressed bytes, which is what travels; the size after unpacking
    // is never announced.
    return [body](const TestHttpServer::Send& send) {
        send("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " + std::to_string(body.size()) +
             "\r\nConnection: close\r\n\r\n" + body);
    };
}

// A PNG header that declares a size, with a correct checksum, and no pixels.
std::string png_declaring(std::uint32_t w, std::uint32_t h) {
    // PNG stores its integers most significant byte first: 2049 becomes 00 00 08 01.
    auto be = [](std::uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
    };
    // The length field counts the data alone, while the checksum covers type and data together. A
    // wrong checksum could get the file refused before its declared size was looked at.
    auto chunk = [&](const std::string& type, const std::string& data) {
        const std::string td = type + data;
        return be(static_cast<std::uint32_t>(data.size())) + td +
               be(static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(td.data()), static_cast<uInt>(td.size()))));
    };
    // Explicit lengths keep the NUL bytes that a plain C string would stop at. The five bytes
    // after the size mean 8 bits per channel, RGBA, and the standard compression, filter and no
    // interlacing.
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", be(w) + be(h) + std::string("\x08\x06\x00\x00\x00", 5)) +
           chunk("IEND", "");
}

// A GIF header that declares a size, with one 1 x 1 frame.
std::string gif_declaring(int w, int h) {
    // Bytes 6 to 9 of a GIF hold the canvas width and height, low byte first, so 65535 becomes FF
    // FF. The frame keeps its own 1 x 1 size, so only the canvas claim is large.
    std::string g = make_gif(1, 1, {{0, 10}});
    g[6] = static_cast<char>(w & 0xFF);
    g[7] = static_cast<char>(w >> 8);
    g[8] = static_cast<char>(h & 0xFF);
    g[9] = static_cast<char>(h >> 8);
    return g;
}

// The first frame header (SOFn) of a real JPEG made to declare a size.
std::string jpeg_declaring(int w, int h) {
    std::string j = make_jpeg(4, 4);
    // Starts after the two-byte start marker and hops from segment to segment. A segment's length
    // counts its own two bytes but not the marker, hence the 2 added to each hop. Searching for C0
    // bytewise instead could hit table data.
    for (std::size_t i = 2; i + 9 < j.size();) {
        const auto marker = static_cast<unsigned char>(j[i + 1]);
        if (marker == 0xC0 || marker == 0xC2) {
            // The frame header stores height before width, both high byte first, behind the
            // marker, the length and one precision byte.
            j[i + 5] = static_cast<char>(h >> 8);
            j[i + 6] = static_cast<char>(h & 0xFF);
            j[i + 7] = static_cast<char>(w >> 8);
            j[i + 8] = static_cast<char>(w & 0xFF);
            break;
        }
        i += 2 + (static_cast<unsigned char>(j[i + 2]) << 8 | static_cast<unsigned char>(j[i + 3]));
    }
    return j;
}

TEST(HostileFeed, BadFeedBodiesChangeNothing) {
    struct Case {
        const char* what;
        std::string body;
        bool gzip;
    };
    // The explicit 16 in the NUL case is the full length of the text, counting the NUL; without it
    // the string would end after the letter a. The nested case opens 30000 arrays and closes none,
    // which tries a parser's depth as well as its error path.
    const Case cases[] = {
        {"gzip bomb: 16 MB of spaces", gzip(std::string(16u << 20, ' ')), true},
        {"cut short", R"({"type": "Image", "title": "x)", false},
        {"deeply nested", "{\"title\": " + std::string(30000, '['), false},
        {"invalid UTF-8", "{\"title\": \"\xff\xfe\"}", false},
        {"NUL inside", std::string("{\"title\": \"a\0b\"}", 16), false},
        {"two objects", R"({"title": "a"}{"title": "b"})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new fixture per case gives each one an empty log and a panel titled "Before", so a
        // message from one case can't satisfy the next.
        PromoFixture f;
        if (c.gzip)
            f.server.answer_with("/feed", gzipped(c.body));
        else
            f.server.answer("/feed", 200, c.body);
        f.load();
        ASSERT_TRUE(f.feed_answered());
        EXPECT_TRUE(f.sim.logged("CrossAdPromotion: feed not mapped: not valid JSON"));
        EXPECT_EQ(f.title().text, "Before");
        EXPECT_TRUE(f.promo().APKuRL.empty());
    }
}

TEST(HostileFeed, PicturesTooLargeOrDamagedAreRefusedBeforeTheyCostMemory) {
    struct Case {
        const char* what;
        const char* type;
        std::string body;
        const char* reason;
    };
    // Half a PNG still has a valid header, so its size passes and the damage has to be found while
    // decoding. The last 20 bytes of the GIF include its trailer, so that file ends too early.
    std::string cut_png = make_png(40, 40, 1, 2, 3);
    cut_png.resize(cut_png.size() / 2);
    std::string cut_gif = make_gif(40, 40, {{0, 10}, {1, 10}});
    cut_gif.resize(cut_gif.size() - 20);
    // The 2049 cases have few pixels, 2049 x 16 being only 32784, so they check that one long side
    // is enough for refusal. 20000 x 20000 would need about 1.6 GB at four bytes a pixel.
    const Case cases[] = {
        {"PNG declaring 20000 x 20000", "Image", png_declaring(20000, 20000), "over the size cap"},
        {"PNG one pixel over the cap", "Image", png_declaring(2049, 16), "over the size cap"},
        {"JPEG declaring 65535 x 65535", "Image", jpeg_declaring(65535, 65535), "over the size cap"},
        {"GIF picture declaring 65535 x 65535", "Image", gif_declaring(65535, 65535), "over the size cap"},
        {"animated GIF declaring 65535 x 65535", "Gif", gif_declaring(65535, 65535), "over the size cap"},
        {"animated GIF one pixel over the cap", "Gif", make_gif(2049, 1, {{0, 10}}), "over the size cap"},
        {"truncated PNG", "Image", cut_png, "picture not shown"},
        {"truncated GIF", "Gif", cut_gif, "GIF not shown"},
        {"gzipped PNG", "Image", "", "picture not shown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PromoFixture f;
        f.server.answer("/feed", 200, feed(c.type, f.server.url("/pic")));
        // An empty body marks the one case sent through a writer: a valid PNG, compressed and
        // labelled with Content-Encoding. The other bodies go out as image/png, JPEG and GIF
        // included, so the label doesn't reveal the format.
        if (c.body.empty())
            f.server.answer_with("/pic", gzipped(gzip(make_png(8, 8, 1, 2, 3))));
        else
            f.server.answer("/pic", 200, c.body, "image/png");
        f.load();
        // A hit is recorded before the answer is sent, so the count alone would be too early; the
        // wait also needs m_mutex to clear. The log line gets a wait of its own.
        ASSERT_TRUE(f.until([&] { return f.server.hits("/pic") == 1 && !f.promo().m_mutex; }));
        ASSERT_TRUE(f.until([&] { return f.sim.logged(c.reason); }));
        EXPECT_FALSE(f.promo().Adloaded);
        EXPECT_FALSE(f.picture().has_pixels());
        EXPECT_EQ(f.gif().frame_count(), 0u);
    }
}

TEST(HostileFeed, PictureAddressesOffTheWebAreNeverFetched) {
    // 14 counts the NUL and what follows it. Code that treated the address as a C string would ask
    // for /pic.png, which the server does answer, so the mistake would show up as a hit.
    const std::string nul_inside = std::string("/pic.png\0.evil", 14);
    for (const std::string& address : {std::string("file:///etc/passwd"), std::string("data:image/png;base64,iVBORw0KGgo="),
                                       std::string("javascript:alert(1)"), std::string("intent://x#Intent;end"),
                                       std::string("ftp://127.0.0.1/x.png"), std::string("NUL inside")}) {
        for (const char* type : {"Image", "Gif"}) {
            SCOPED_TRACE(address + " as " + type);
            PromoFixture f;
            // The NUL address needs the server's port, known only once the fixture exists, so the
            // list carries a placeholder that is swapped here.
            const std::string url = address == "NUL inside" ? f.server.url(nul_inside) : address;
            f.server.answer("/feed", 200, feed(type, url));
            f.server.answer("/pic.png", 200, make_png(2, 2, 9, 9, 9), "image/png");
            f.load();
            ASSERT_TRUE(f.feed_answered());
            ASSERT_TRUE(f.until([&] { return !f.promo().m_mutex; }));
            // Steps on after m_mutex has cleared, so that a late request would still be counted
            // below.
            f.sim.step(10);
            EXPECT_TRUE(f.sim.logged("only http and https"));
            EXPECT_EQ(f.server.hits("/pic.png"), 0);
            EXPECT_FALSE(f.promo().Adloaded);
            EXPECT_FALSE(f.picture().has_pixels());
        }
    }
}

TEST(HostileFeed, StoreLinksOffTheWebOrWithControlCharactersAreNotOpened) {
    // The NUL case gives its length, 23: twenty characters up to the slash, then a, NUL and b.
    const std::string cases[] = {"javascript:alert(1)",
                                 "intent://details?id=x#Intent;scheme=market;end",
                                 "file:///etc/passwd",
                                 "data:text/html,<script>alert(1)</script>",
                                 "https://example.com/a\vb",
                                 "https://example.com/\x1b[31mred",
                                 std::string("https://example.com/a\0b", 23),
                                 "https://example.com/a\x7f"};
    for (const std::string& link : cases) {
        SCOPED_TRACE(::testing::PrintToString(link));
        PromoFixture f;
        // An empty type leaves the key out of the feed, so the link under test is the only address
        // in it.
        f.server.answer("/feed", 200, feed("", "", "t", link));
        f.load();
        ASSERT_TRUE(f.feed_answered());
        // Calls the button's handler directly. The fixture's opener records each address it is
        // handed, so an empty list means the link was stopped before reaching the platform.
        f.promo().StoreURL();
        EXPECT_TRUE(f.opened.empty());
        // A refused link must not carry its control characters into the log either. The test for
        // ch >= 0 skips the bytes of non-ASCII letters, which are negative where char is signed.
        for (const std::string& line : f.sim.log_lines())
            EXPECT_TRUE(std::none_of(line.begin(), line.end(), [](char ch) { return (ch >= 0 && ch < 0x20) || ch == 0x7f; }))
                << ::testing::PrintToString(line);
    }
}

TEST(HostileFeed, LongTextsAreCutToWhatThePanelShows) {
    PromoFixture f;
    // 54 KB: two-byte letters, so a cut in the middle of one would show.
    std::string title;
    while (title.size() < 54000) title += "\xc3\xa9";
    // 3020 characters, used for both the picture and the store link.
    const std::string long_address = "https://example.com/" + std::string(3000, 'a');
    f.server.answer("/feed", 200, feed("Image", long_address, title, long_address));
    f.load();
    ASSERT_TRUE(f.feed_answered());
    // The limit counts letters, not bytes: the expected text holds kMaxTitleChars letters in twice
    // as many bytes. A cut by bytes would keep half as many.
    std::string expected;
    for (std::size_t i = 0; i < ::GameData::kMaxTitleChars; ++i) expected += "\xc3\xa9";
    EXPECT_EQ(f.title().text, expected);
    EXPECT_TRUE(f.promo().APKuRL.empty()) << "a cut address would be another address";
    EXPECT_TRUE(f.promo().URL.empty());
}

}  // namespace
}  // namespace qel::test
