// The browser HTTP client against a local server, in a real browser: a small
// file, a body over the cap, a missing file, a refused scheme, a server slower
// than the timeout, a closed port, and a request dropped at once, whose late
// answer must not touch memory it no longer owns. Writes each
// outcome to the page and ends with a line the driver (http-check.py) reads.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include "engine/services/net/HttpClient.h"

namespace {

using qel::net::HttpClient;
using qel::net::HttpOptions;
using qel::net::HttpRequestPtr;

struct Case {
    std::string name;
    HttpRequestPtr request;
    std::function<bool(const qel::net::HttpRequest&)> expect;
};

constexpr int kMaxFrames = 60 * 20;
constexpr int kFillerBlocks = 64;

HttpClient* client = nullptr;
std::vector<Case> cases;
int frames = 0;

void finish() {
    int failed = 0;
    for (const Case& c : cases) {
        const auto& r = *c.request;
        const bool good = r.done() && c.expect(r);
        failed += good ? 0 : 1;
        std::printf("%s %s: status %ld, %zu bytes, error '%s'\n", good ? "ok  " : "FAIL", c.name.c_str(), r.status(),
                    r.body().size(), r.error().c_str());
    }
    if (client->in_flight() != 0) {
        ++failed;
        std::printf("FAIL %zu requests still in flight\n", client->in_flight());
    }
    std::printf("http check: %s (%zu cases, %d failed)\n", failed == 0 ? "passed" : "failed", cases.size(), failed);
    emscripten_cancel_main_loop();
}

// The memory of a dropped request's fetch is handed out again at once and
// filled with an address past the end of memory, so a late write through the
// old fetch traps.
std::vector<void*> filler;

void refill_freed_memory() {
    for (int i = 0; i < kFillerBlocks; ++i) {
        filler.push_back(std::malloc(sizeof(emscripten_fetch_t)));
        std::memset(filler.back(), 0x7f, sizeof(emscripten_fetch_t));
    }
}

void frame() {
    client->advance(1.0f / 60.0f, 1.0f / 60.0f);
    if (frames == 0) refill_freed_memory();
    bool all_done = true;
    for (const Case& c : cases) all_done = all_done && c.request->done();
    if (all_done || ++frames > kMaxFrames) finish();
}

}  // namespace

int main() {
    const std::string origin = emscripten_run_script_string("location.origin");
    client = new HttpClient();
    HttpOptions capped;
    capped.max_body_bytes = 64 * 1024;
    HttpOptions quick;
    quick.timeout_seconds = 0.5f;
    cases.push_back({"small file", client->get(origin + "/small.txt"),
                     [](const auto& r) { return r.ok() && r.status() == 200 && r.body() == "small body\n"; }});
    cases.push_back({"body over the cap", client->get(origin + "/big.bin", capped), [](const auto& r) {
                         return !r.ok() && r.body().empty() && r.error() == "response body over 65536 bytes";
                     }});
    cases.push_back({"missing file", client->get(origin + "/missing"),
                     [](const auto& r) { return !r.ok() && r.status() == 404 && r.error() == "HTTP 404"; }});
    cases.push_back({"file scheme", client->get("file:///etc/passwd"), [](const auto& r) {
                         return !r.ok() && r.error() == "only http and https addresses without control characters are fetched";
                     }});
    cases.push_back({"slow server", client->get(origin + "/slow", quick),
                     [](const auto& r) { return !r.ok() && r.error() == "timeout after 500 ms"; }});
    cases.push_back({"closed port", client->get("http://127.0.0.1:1/"),
                     [](const auto& r) { return !r.ok() && r.status() == 0 && !r.error().empty(); }});
    // Nobody holds this one: the next frame cancels it while its answer arrives.
    client->get(origin + "/big.bin");
    emscripten_set_main_loop(frame, 0, 0);
}
