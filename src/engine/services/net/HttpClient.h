#pragma once
// HTTP GET, polled once per frame, so results land on the main thread. Only
// http and https, TLS verified, at most 5 redirects, a timeout, and a body
// cap enforced while receiving. Two backends: curl's multi interface on the
// desktop (HttpClient.cpp), the browser's fetch (HttpClient_web.cpp), where
// the browser follows redirects itself and sets the transfer encoding.
#include <cstddef>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "engine/core/hidden_chars.h"
#include "engine/core/routine.h"
#include "engine/core/runtime.h"

namespace qel::net {

struct CurlLibrary;

struct HttpOptions {
    std::size_t max_body_bytes = 1024 * 1024;
    float timeout_seconds = 10.0f;
    // Off: the request says no Transfer-Encoding of its own.
    bool chunked_transfer = true;
};

inline constexpr std::size_t kFeedBodyCap = 64 * 1024;
inline constexpr std::size_t kPictureBodyCap = 8 * 1024 * 1024;
inline constexpr int kMaxRedirects = 5;
// A request gives up after this long at most; none waits for ever.
inline constexpr float kMinTimeoutSeconds = 0.001f;
inline constexpr float kMaxTimeoutSeconds = 600.0f;

inline bool timeout_allowed(float seconds) { return seconds >= kMinTimeoutSeconds && seconds <= kMaxTimeoutSeconds; }
inline std::string timeout_refusal(float seconds) {
    char text[96];
    std::snprintf(text, sizeof text, "a timeout of %g s is outside %g to %g s", static_cast<double>(seconds),
                  static_cast<double>(kMinTimeoutSeconds), static_cast<double>(kMaxTimeoutSeconds));
    return text;
}

// http or https, with no character that would make the address fetched
// another than the one shown (a NUL ends it early for the network library).
inline bool address_fetchable(const std::string& url) {
    return (url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0) && !has_hidden_char(url);
}

class HttpRequest {
public:
    const std::string& url() const { return url_; }
    const HttpOptions& options() const { return options_; }
    bool done() const { return done_; }
    // Done without a network error and with a status below 400.
    bool ok() const { return done_ && error_.empty(); }
    long status() const { return status_; }
    // Network error or HTTP error status, in words; empty on success.
    const std::string& error() const { return error_; }
    const std::string& body() const { return body_; }

private:
    friend class HttpClient;
    std::string url_;
    HttpOptions options_;
    bool done_ = false;
    long status_ = 0;
    std::string error_;
    std::string body_;
    bool over_cap_ = false;
};

using HttpRequestPtr = std::shared_ptr<HttpRequest>;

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
