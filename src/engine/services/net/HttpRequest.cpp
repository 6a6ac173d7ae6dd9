/*
 * Holds the outcomes of a GET that do not depend on the backend: start() checks the address and
 * timeout, and the other methods record how it ended.
 */
#include "engine/services/net/HttpRequest.h"

#include <utility>

namespace qel::net {

// A refused request comes back already done, so check done() before starting a transfer for it.
std::shared_ptr<HttpRequest> HttpRequest::start(const std::string& url, const HttpOptions& options) {
    auto request = std::make_shared<HttpRequest>();
    request->url_ = url;
    request->options_ = options;
    if (!address_fetchable(url))
        request->fail("only http and https addresses without control characters are fetched");
    else if (!timeout_allowed(options.timeout_seconds))
        request->fail(timeout_refusal(options.timeout_seconds));
    return request;
}

// Drops what was received, so a failed request has no partial body.
void HttpRequest::fail(std::string error) {
    error_ = std::move(error);
    body_.clear();
    done_ = true;
}

void HttpRequest::time_out() {
    fail("timeout after " + std::to_string(static_cast<long>(options_.timeout_seconds * 1000.0f)) + " ms");
}

void HttpRequest::refuse_body_over_cap() { fail("response body over " + std::to_string(options_.max_body_bytes) + " bytes"); }

// Unlike fail(), this keeps the body: a 404 has both an error and its page, while 399 counts as
// success.
void HttpRequest::answered(long status) {
    status_ = status;
    if (status >= 400) error_ = "HTTP " + std::to_string(status);
    done_ = true;
}

}  // namespace qel::net
