#pragma once
// One HTTP GET, the limits it is made under, and its outcome, as either
// backend of HttpClient fills it in.
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/hidden_chars.h"

namespace qel::net {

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
    // A request for the address under the options: done at once with an
    // error when the address or the timeout is refused.
    static std::shared_ptr<HttpRequest> start(const std::string& url, const HttpOptions& options);
    // The outcomes both backends report alike; each marks the request done.
    void fail(std::string error);
    void time_out();
    void refuse_body_over_cap();
    // A finished answer: an error for a status of 400 and up.
    void answered(long status);

    std::string url_;
    HttpOptions options_;
    bool done_ = false;
    long status_ = 0;
    std::string error_;
    std::string body_;
    bool over_cap_ = false;
};

using HttpRequestPtr = std::shared_ptr<HttpRequest>;

}  // namespace qel::net
