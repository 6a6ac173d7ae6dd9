#pragma once
// HTTP GET, polled once per frame, so results land on the main thread. Only
// http and https, TLS verified, at most 5 redirects, a timeout, and a body
// cap enforced while receiving. Two backends: curl's multi interface on the
// desktop (HttpClient.cpp), the browser's fetch (HttpClient_web.cpp), where
// the browser follows redirects itself and sets the transfer encoding.
#include <cstddef>
#include <map>
#include <memory>
#include <string>

#include "engine/core/routine.h"
#include "engine/core/runtime.h"
#include "engine/services/net/HttpRequest.h"

namespace qel::net {

struct CurlLibrary;

class HttpClient : public FrameSystem {
public:
    HttpClient();
    // On another copy of the network library's functions (null: the system's).
    explicit HttpClient(const CurlLibrary* library);
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The client of the current runtime, installed on first use.
    static HttpClient& get();

    // Starts a GET. An address that is not http or https is done at once with an error.
    // Dropping every handle to an unfinished request cancels it.
    HttpRequestPtr get(const std::string& url, const HttpOptions& options = {});

    std::size_t in_flight() const { return transfers_.size(); }

    void advance(float dt, float unscaled_dt) override;
    bool runs_while_paused() const override { return true; }

private:
    struct Transfer;
    static std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user);
    // code: curl's result on the desktop; in the browser, nonzero for a timeout.
    void finish(void* transfer, int code);

    // curl's functions and multi handle, null where it cannot be opened; unused by the browser backend.
    const CurlLibrary* curl_ = nullptr;
    void* multi_ = nullptr;
    Runtime* runtime_ = nullptr;
    // Keyed by the backend's own transfer handle.
    std::map<void*, std::unique_ptr<Transfer>> transfers_;
};

// For routines, while the routine holds the request:
//   auto done = net::until_done(request); co_await done;
// The awaiter captures no owning handle: GCC 12 may destroy a co_await
// operand's temporaries twice, which would drop a shared handle too early.
inline WaitAwaiter until_done(const HttpRequestPtr& request) {
    const HttpRequest* r = request.get();
    return wait_until([r] { return r->done(); });
}

}  // namespace qel::net
