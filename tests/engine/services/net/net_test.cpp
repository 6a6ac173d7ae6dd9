#include "engine/services/net/HttpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "services/TestHttpServer.h"
#include "support/sim.h"

namespace {

using qel::net::HttpClient;
using qel::net::HttpOptions;
using qel::net::HttpRequestPtr;

// Steps frames until the request is done; the wall-clock bound only keeps a
// broken client from hanging the run.
bool pump(qel::test::Sim& sim, const HttpRequestPtr& r, double max_seconds = 10.0) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(max_seconds);
    while (!r->done() && std::chrono::steady_clock::now() < until) {
        sim.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return r->done();
}

struct NetFixture {
    qel::test::Sim sim;
    qel::test::TestHttpServer server;
    NetFixture() { sim.load_json(R"({"name": "Empty", "entities": [{"name": "Nothing"}]})"); }
};

}  // namespace

TEST(HttpClient, GetsABodyOnTheMainThreadThroughFramePolling) {
    NetFixture f;
    f.server.answer("/hello", 200, "hi there", "text/plain");
    f.server.start();
    HttpRequestPtr r = HttpClient::get().get(f.server.url("/hello"));
    EXPECT_FALSE(r->done()) << "nothing happens outside a frame";
    ASSERT_TRUE(pump(f.sim, r));
    EXPECT_TRUE(r->ok());
    EXPECT_EQ(r->status(), 200);
    EXPECT_EQ(r->body(), "hi there");
    EXPECT_EQ(HttpClient::get().in_flight(), 0u);
}

TEST(HttpClient, OutcomesOfFailingRequests) {
    struct Case {
        const char* path;
        std::size_t cap;
        const char* error_part;
    };
    NetFixture f;
    f.server.answer("/missing", 404, "nope", "text/plain");
    f.server.answer("/broken", 500, "oops", "text/plain");
    f.server.answer("/big", 200, std::string(5000, 'x'), "text/plain");
    f.server.redirect("/r1", "/r2");
    f.server.redirect("/r2", "/r3");
    f.server.redirect("/r3", "/r4");
    f.server.redirect("/r4", "/r5");
    f.server.redirect("/r5", "/r6");
    f.server.redirect("/r6", "/r7");
    f.server.answer("/r7", 200, "end", "text/plain");
    f.server.redirect("/tofile", "file:///etc/passwd");
    f.server.start();
    const Case cases[] = {
        {"/missing", 1024, "HTTP 404"},
        {"/broken", 1024, "HTTP 500"},
        {"/big", 1000, "response body over 1000 bytes"},
        {"/r1", 1024, "redirect"},  // six redirects, one too many
        {"/tofile", 1024, ""},      // a redirect off http is refused
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        HttpOptions o;
        o.max_body_bytes = c.cap;
        HttpRequestPtr r = HttpClient::get().get(f.server.url(c.path), o);
        ASSERT_TRUE(pump(f.sim, r));
        EXPECT_FALSE(r->ok());
        EXPECT_FALSE(r->error().empty());
        EXPECT_NE(r->error().find(c.error_part), std::string::npos) << r->error();
        if (std::string(c.path) != "/missing" && std::string(c.path) != "/broken") {
            EXPECT_TRUE(r->body().empty());
        }
    }
}

TEST(HttpClient, FiveRedirectsAreFollowed) {
    NetFixture f;
    f.server.redirect("/a", "/b");
    f.server.redirect("/b", "/c");
    f.server.redirect("/c", "/d");
    f.server.redirect("/d", "/e");
    f.server.redirect("/e", "/f");
    f.server.answer("/f", 200, "arrived", "text/plain");
    f.server.start();
    HttpRequestPtr r = HttpClient::get().get(f.server.url("/a"));
    ASSERT_TRUE(pump(f.sim, r));
    EXPECT_TRUE(r->ok()) << r->error();
    EXPECT_EQ(r->body(), "arrived");
}

TEST(HttpClient, OnlyHttpAndHttpsAddressesAreFetched) {
    NetFixture f;
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://x", "", "javascript:alert(1)"}) {
        SCOPED_TRACE(url);
        HttpRequestPtr r = HttpClient::get().get(url);
        EXPECT_TRUE(r->done()) << "refused at once";
        EXPECT_FALSE(r->ok());
        EXPECT_EQ(HttpClient::get().in_flight(), 0u);
    }
}

TEST(HttpClient, ASlowServerRunsIntoTheTimeout) {
    NetFixture f;
    f.server.answer_slowly("/slow", 5.0, 200, "late", "text/plain");
    f.server.start();
    HttpOptions o;
    o.timeout_seconds = 1.0f;
    HttpRequestPtr r = HttpClient::get().get(f.server.url("/slow"), o);
    ASSERT_TRUE(pump(f.sim, r));
    EXPECT_FALSE(r->ok());
    EXPECT_NE(r->error().find("timeout"), std::string::npos) << r->error();
}

TEST(HttpClient, ChunkedTransferOffSendsNoTransferEncoding) {
    NetFixture f;
    f.server.answer("/feed", 200, "{}");
    f.server.start();
    HttpOptions o;
    o.chunked_transfer = false;
    HttpRequestPtr r = HttpClient::get().get(f.server.url("/feed"), o);
    ASSERT_TRUE(pump(f.sim, r));
    ASSERT_EQ(f.server.seen().size(), 1u);
    EXPECT_EQ(f.server.seen()[0].headers.count("Transfer-Encoding"), 0u);
}

TEST(HttpClient, DroppingTheLastHandleReleasesTheRequest) {
    NetFixture f;
    f.server.answer_slowly("/slow", 5.0, 200, "late", "text/plain");
    f.server.start();
    {
        HttpRequestPtr r = HttpClient::get().get(f.server.url("/slow"));
        f.sim.step();
        EXPECT_EQ(HttpClient::get().in_flight(), 1u);
    }
    f.sim.step();
    EXPECT_EQ(HttpClient::get().in_flight(), 0u);
}
