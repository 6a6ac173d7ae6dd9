// What a request may be: addresses that read as what they fetch or open, a
// timeout that ends, and a network library that keeps to the web.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdarg>
#include <memory>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/runtime.h"
#include "engine/core/scene_loader.h"
#include "engine/services/net/CurlLibrary.h"
#include "engine/services/net/HttpClient.h"
#include "services/TestHttpServer.h"
#include "support/sim.h"

namespace {

using qel::net::HttpClient;
using qel::net::HttpOptions;
using qel::net::HttpRequestPtr;

// An engine with a nearly empty scene and a local server that answers /a. The server counts the
// requests for that path, which lets a test prove that a refused request never left. Members are
// destroyed in reverse, so the server goes before the engine.
struct NetFixture {
    qel::test::Sim sim;
    qel::test::TestHttpServer server;
    NetFixture() {
        sim.load_json(R"({"name": "Empty", "entities": [{"name": "Nothing"}]})");
        server.answer("/a", 200, "fetched", "text/plain");
        server.start();
    }
};

TEST(RequestBounds, AddressesWithInvisibleOrReorderingCharactersAreNeitherFetchedNorOpened) {
    struct Case {
        const char* what;
        std::string text;
        bool allowed;
    };
    // First come characters that are invisible or change the reading order, then malformed UTF-8,
    // then ordinary text that must stay allowed. An overlong form spends more bytes than needed:
    // C0 AF would decode to 0x2F, a slash that a plain byte search misses. ED A0 80 would be
    // U+D800, half of a surrogate pair and no character at all.
    const Case cases[] = {
        {"soft hyphen U+00AD", "\xc2\xad", false},
        {"right-to-left override U+202E", "\xe2\x80\xae", false},
        {"next line U+0085", "\xc2\x85", false},
        {"line separator U+2028", "\xe2\x80\xa8", false},
        {"paragraph separator U+2029", "\xe2\x80\xa9", false},
        {"zero-width space U+200B", "\xe2\x80\x8b", false},
        {"left-to-right isolate U+2066", "\xe2\x81\xa6", false},
        {"byte order mark U+FEFF", "\xef\xbb\xbf", false},
        {"tag letter U+E0041", "\xf3\xa0\x81\x81", false},
        {"overlong slash", "\xc0\xaf", false},
        {"overlong NUL", "\xc0\x80", false},
        {"lone continuation byte", "\x80", false},
        {"cut sequence", "\xe2\x80", false},
        {"surrogate half", "\xed\xa0\x80", false},
        {"e acute", "\xc3\xa9", true},
        {"kana", "\xe3\x82\xab\xe3\x83\x8a", true},
        {"emoji", "\xf0\x9f\x8e\xae", true},
    };
    NetFixture f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Opening and fetching are asked separately, since both must give the same verdict on the
        // same text.
        EXPECT_EQ(qel::url_allowed("https://example.com/a" + c.text), c.allowed);
        HttpRequestPtr r = HttpClient::get().get(f.server.url("/a") + c.text);
        // A refused request is already done when get() returns; an allowed one cannot be, as
        // nothing has moved it on yet.
        EXPECT_EQ(r->done(), !c.allowed) << "refused at once, else sent";
        if (!c.allowed) {
            EXPECT_NE(r->error().find("only http and https"), std::string::npos) << r->error();
        }
        f.sim.step(1);
    }
    // A hit would mean the odd character had been dropped and the bare address fetched.
    EXPECT_EQ(f.server.hits("/a"), 0) << "the allowed ones ask for another path";
}

// Scene data whose request timeout would disable the timeout or never end is refused, naming the key.
TEST(RequestBounds, TimeoutsOutsideTheirRangeAreRefusedNamingTheKey) {
    struct Case {
        double seconds;
        bool allowed;
    };
    // Both ends of the range are allowed, with 600.5 just past the upper one. 1e-9 s is far less
    // than a millisecond; cut to whole milliseconds it is 0, which curl takes as no timeout. 3e38
    // still fits a float but would never run out.
    const Case cases[] = {{0.0, false},  {-1.0, false}, {1e-9, false}, {3e38, false}, {600.5, false},
                          {0.001, true}, {0.5, true},   {10.0, true},  {600.0, true}};
    for (const char* component : {"CrossAdPromotion", "GifPlayer"}) {
        // The two components spell the key differently, and the error has to name the one the
        // scene author wrote.
        const std::string key = std::string(component) == "GifPlayer" ? "timeout_seconds" : "RequestTimeout";
        for (const Case& c : cases) {
            SCOPED_TRACE(key + " " + ::testing::PrintToString(c.seconds));
            qel::test::Sim sim;
            nlohmann::json scene = {{"name", "Timeouts"},
                                    {"entities", {{{"name", "Holder"}, {"components", {{{"type", component}, {key, c.seconds}}}}}}}};
            std::string error;
            // A refusal arrives as a LoadError, so an error that stays empty means the scene
            // loaded. Any other exception is left to fail the test.
            try {
                sim.load_json(scene.dump());
            } catch (const qel::LoadError& e) {
                error = e.what();
            }
            if (c.allowed) {
                EXPECT_EQ(error, "");
            } else {
                EXPECT_NE(error.find("key '" + std::string(component) + "." + key + "'"), std::string::npos) << error;
                EXPECT_NE(error.find("0.001 to 600"), std::string::npos) << error;
            }
        }
    }
    // Set from code instead, the same timeouts start no request.
    NetFixture f;
    // These values never pass the scene loader, so the client has to make the check itself before
    // sending.
    for (float seconds : {0.0f, -1.0f, 1e-9f, 3e38f}) {
        SCOPED_TRACE(seconds);
        HttpOptions options;
        options.timeout_seconds = seconds;
        HttpRequestPtr r = HttpClient::get().get(f.server.url("/a"), options);
        EXPECT_TRUE(r->done());
        EXPECT_NE(r->error().find("timeout"), std::string::npos) << r->error();
    }
    // A few steps give a request that had started after all the chance to show up in the count.
    f.sim.step(5);
    EXPECT_EQ(f.server.hits("/a"), 0);
}

// The system's library with one option refused, as a library too old to know it answers.
const qel::net::CurlLibrary* g_real = nullptr;
// CURLOPT_LASTENTRY is curl's end marker and not a real option, so with this value nothing is
// refused.
CURLoption g_refused = CURLOPT_LASTENTRY;

// Has the variadic form of curl_easy_setopt so that it can take its place in the function table.
// Needs g_real to be set first.
CURLcode setopt_refusing_one(CURL* easy, CURLoption option, ...) {
    if (option == g_refused) return CURLE_UNKNOWN_OPTION;
    va_list args;
    va_start(args, option);
    CURLcode result;
    // Variadic arguments cannot be passed on unread, and reading one as the wrong type is
    // undefined. curl numbers its options by argument type, so the range tells which to read:
    // CURLOPT_TIMEOUT_MS is below 10000 and takes a long, CURLOPT_MAXFILESIZE_LARGE is above 30000
    // and takes a curl_off_t, and the rest here are pointers.
    if (option < CURLOPTTYPE_OBJECTPOINT)
        result = g_real->easy_setopt(easy, option, va_arg(args, long));
    else if (option >= CURLOPTTYPE_OFF_T && option < CURLOPTTYPE_BLOB)
        result = g_real->easy_setopt(easy, option, va_arg(args, curl_off_t));
    else
        result = g_real->easy_setopt(easy, option, va_arg(args, void*));
    va_end(args);
    return result;
}

// Each restriction is refused in turn, and the request must then fail naming that option instead
// of going out without it. The last case refuses nothing and must fetch, which shows that the
// failures come from the refusal and not from the replaced function.
TEST(RequestBounds, ALibraryThatDoesNotTakeARestrictionFetchesNothing) {
    std::string problem;
    g_real = qel::net::curl_library(&problem);
    ASSERT_NE(g_real, nullptr) << problem;
    struct Case {
        CURLoption option;
        const char* name;
    };
    const Case cases[] = {{CURLOPT_PROTOCOLS_STR, "CURLOPT_PROTOCOLS_STR"},
                          {CURLOPT_REDIR_PROTOCOLS_STR, "CURLOPT_REDIR_PROTOCOLS_STR"},
                          {CURLOPT_MAXREDIRS, "CURLOPT_MAXREDIRS"},
                          {CURLOPT_SSL_VERIFYPEER, "CURLOPT_SSL_VERIFYPEER"},
                          {CURLOPT_TIMEOUT_MS, "CURLOPT_TIMEOUT_MS"},
                          {CURLOPT_MAXFILESIZE_LARGE, "CURLOPT_MAXFILESIZE_LARGE"},
                          {CURLOPT_LASTENTRY, nullptr}};
    NetFixture f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "every option taken");
        g_refused = c.option;
        // A copy of the function table, so the shared library keeps its real setopt. The client
        // receives its address, and being declared later it is destroyed first.
        qel::net::CurlLibrary library = *g_real;
        library.easy_setopt = &setopt_refusing_one;
        auto client = std::make_shared<HttpClient>(&library);
        HttpRequestPtr r = client->get(f.server.url("/a"));
        // A refused request may be done already and skip the loop. The limit of 2000 rounds, each
        // at least 1 ms, keeps a stuck request from hanging the test.
        for (int i = 0; i < 2000 && !r->done(); ++i) {
            client->advance(0.0f, 0.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(r->done());
        if (c.name) {
            EXPECT_FALSE(r->ok());
            EXPECT_NE(r->error().find(c.name), std::string::npos) << r->error();
        } else {
            EXPECT_TRUE(r->ok()) << r->error();
            EXPECT_EQ(r->body(), "fetched");
        }
    }
    // The setting is global, so it goes back to refusing nothing.
    g_refused = CURLOPT_LASTENTRY;
    EXPECT_EQ(f.server.hits("/a"), 1) << "only the library that took every restriction fetched";
}

}  // namespace
