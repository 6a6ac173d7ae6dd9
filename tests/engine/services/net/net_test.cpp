/*
 * Sends requests through the shared HTTP client to a local server and checks how each one ends:
 * with a body, or with an error and a reason. A request moves on while the simulation steps
 * frames, so a test starts one and pumps frames until it is done. An address the client will not
 * fetch is done at once, before any frame. The client outlives the single test, so in_flight()
 * shows whether a request was left behind in it.
 */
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
    // done() is asked before stepping, so a request that is already over takes no frame. The sleep
    // leaves the server time to answer between frames.
    while (!r->done() && std::chrono::steady_clock::now() < until) {
        sim.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return r->done();
}

// The server is not started here: the tests that need it first register their answers and then
// start it.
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
    // A finished request no longer counts as in flight, even while the test still holds its
    // handle.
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
        // The cap is set for each request: /big sends 5000 bytes against 1000 and is refused,
        // while the small answers stay well below 1024.
        o.max_body_bytes = c.cap;
        HttpRequestPtr r = HttpClient::get().get(f.server.url(c.path), o);
        ASSERT_TRUE(pump(f.sim, r));
        EXPECT_FALSE(r->ok());
        EXPECT_FALSE(r->error().empty());
        EXPECT_NE(r->error().find(c.error_part), std::string::npos) << r->error();
        // For an HTTP error status the client may keep the server's body, so that is left open
        // here. In the other cases no partial body may be handed out.
        if (std::string(c.path) != "/missing" && std::string(c.path) != "/broken") {
            EXPECT_TRUE(r->body().empty());
        }
    }
}

// From /a to /f is five hops, one fewer than the chain refused in the test above. Together the two
// tests pin the limit at exactly five.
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
        // No frame has been stepped yet, so the refusal has to happen inside get().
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
    // The server would answer after 5 s and pump waits for 10, so a client that ignored this limit
    // would succeed and fail the check on ok().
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
    // Stops the test unless exactly one request arrived, which makes the index below valid. The
    // headers are those the server received, not those the client meant to send.
    ASSERT_EQ(f.server.seen().size(), 1u);
    EXPECT_EQ(f.server.seen()[0].headers.count("Transfer-Encoding"), 0u);
}

TEST(HttpClient, DroppingTheLastHandleReleasesTheRequest) {
    NetFixture f;
    f.server.answer_slowly("/slow", 5.0, 200, "late", "text/plain");
    f.server.start();
    {
        HttpRequestPtr r = HttpClient::get().get(f.server.url("/slow"));
        // One frame gets the request under way, so that dropping the handle hits a running
        // transfer.
        f.sim.step();
        EXPECT_EQ(HttpClient::get().in_flight(), 1u);
    }
    // The client is given one frame to let go of the dropped request, long before the server's 5 s
    // are over.
    f.sim.step();
    EXPECT_EQ(HttpClient::get().in_flight(), 0u);
}

// A hostile server: bodies that never end, lie about their length or drip,
// and redirects that loop or leave the web. Each ends in an error, in time.
TEST(HttpClient, HostileAnswersEndInAnError) {
    using Send = qel::test::TestHttpServer::Send;
    struct Case {
        const char* path;
        float timeout;
        const char* error_part;
    };
    NetFixture f;
    f.server.answer_with("/endless", [](const Send& send) {
        if (!send("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n")) return;
        // No length is declared, so the client has to count what arrives. One chunk fills the cap
        // of 4096 bytes exactly and the next goes over it.
        const std::string chunk(4096, 'x');
        while (send(chunk)) {
        }
    });
    f.server.answer_with("/endless-chunks", [](const Send& send) {
        if (!send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n")) return;
        // Chunk sizes are written in hexadecimal: 1000 is the 4096 bytes that follow.
        const std::string chunk = "1000\r\n" + std::string(4096, 'y') + "\r\n";
        while (send(chunk)) {
        }
    });
    f.server.answer_with("/claims-more", [](const Send& send) {
        // Declares 100000 bytes, sends 9 and closes.
        send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\nConnection: close\r\n\r\nonly this");
    });
    f.server.answer_with("/drip", [](const Send& send) {
        if (!send("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n")) return;
        // 1000 bytes at 20 ms each would take about 20 s. Data keeps trickling in, so the timeout
        // of 1 s must cover the whole transfer and not just silence.
        for (int i = 0; i < 1000 && send("x"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    });
    f.server.redirect("/loop", "/loop");
    // A loop over two addresses, which a check for a redirect to the same address would not
    // notice.
    f.server.redirect("/ping", "/pong");
    f.server.redirect("/pong", "/ping");
    f.server.redirect("/to-data", "data:text/plain,hello");
    f.server.redirect("/to-javascript", "javascript:alert(1)");
    f.server.redirect("/to-ftp", "ftp://127.0.0.1/x");
    f.server.start();
    const Case cases[] = {
        {"/endless", 10.0f, "response body over 4096 bytes"},
        {"/endless-chunks", 10.0f, "response body over 4096 bytes"},
        {"/claims-more", 10.0f, "response body over 4096 bytes"},  // the declared length is over the cap
        {"/drip", 1.0f, "timeout"},
        {"/loop", 10.0f, "redirect"},
        {"/ping", 10.0f, "redirect"},
        {"/to-data", 10.0f, ""},
        {"/to-javascript", 10.0f, ""},
        {"/to-ftp", 10.0f, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        HttpOptions o;
        o.max_body_bytes = 4096;
        o.timeout_seconds = c.timeout;
        HttpRequestPtr r = HttpClient::get().get(f.server.url(c.path), o);
        // Longer than the longest timeout in the table, 10 s, so the client's own limits end the
        // request before pump gives up.
        ASSERT_TRUE(pump(f.sim, r, 15.0));
        EXPECT_FALSE(r->ok());
        EXPECT_NE(r->error().find(c.error_part), std::string::npos) << r->error();
        EXPECT_TRUE(r->body().empty());
    }
}

TEST(HttpClient, ABodyShorterThanItsLengthIsAnError) {
    NetFixture f;
    f.server.answer_with("/short", [](const qel::test::TestHttpServer::Send& send) {
        // Promises 1000 bytes and closes after 14, in the middle of a JSON string.
        send("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\n{\"title\": \"cut");
    });
    f.server.start();
    HttpRequestPtr r = HttpClient::get().get(f.server.url("/short"));
    ASSERT_TRUE(pump(f.sim, r));
    EXPECT_FALSE(r->ok());
    // What did arrive is withheld, so a caller cannot mistake the torn JSON for a whole answer.
    EXPECT_TRUE(r->body().empty());
}

TEST(HttpClient, AddressesWithControlCharactersAreRefusedAtOnce) {
    NetFixture f;
    f.server.answer("/a", 200, "fetched", "text/plain");
    f.server.start();
    // The explicit length keeps the zero byte in the string. An address cut off at that byte would
    // be plain /a, which the server answers with 200, so a silent cut would show up as a fetch.
    for (const std::string& tail : {std::string("\0/b", 3), std::string("\v"), std::string("\x1b[0m"), std::string("\r\nX: y")}) {
        SCOPED_TRACE(::testing::PrintToString(tail));
        HttpRequestPtr r = HttpClient::get().get(f.server.url("/a") + tail);
        EXPECT_TRUE(r->done()) << "refused at once";
        EXPECT_FALSE(r->ok());
        EXPECT_EQ(HttpClient::get().in_flight(), 0u);
    }
    // A few frames for a request that was started in spite of the refusal to reach the server and
    // be counted.
    f.sim.step(5);
    EXPECT_EQ(f.server.hits("/a"), 0);
}
