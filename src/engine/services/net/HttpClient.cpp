/*
 * Runs HTTP GETs on curl's multi interface without a thread of its own. get() checks the request,
 * sets up an easy handle and files it in transfers_; each advance() drops abandoned transfers,
 * lets curl move the rest along and passes the ended ones to finish(). Body bytes arrive through
 * on_body() inside multi_perform, so requests are written on the thread that calls advance(). A
 * request refused early is returned already done and never enters transfers_.
 */
#include "engine/services/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/services/net/CurlLibrary.h"

namespace qel::net {

// curl holds raw pointers to this object and its error buffer, so it must stay at one address
// until its easy handle is cleaned up.
struct HttpClient::Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    HttpRequestPtr request;
    char error_buffer[CURL_ERROR_SIZE] = {};
};

HttpClient::HttpClient() : HttpClient(nullptr) {}

HttpClient::HttpClient(const CurlLibrary* library) {
    std::string problem;
    curl_ = library ? library : curl_library(&problem);
    if (curl_)
        multi_ = curl_->multi_init();
    else
        log::warn("no network: " + problem);
    // Without a runtime the client is not registered, and its owner has to call advance() for
    // requests to progress.
    if (Runtime::exists()) {
        runtime_ = &Runtime::get();
        runtime_->add_system(this);
    }
}

HttpClient::~HttpClient() {
    // The runtime may be gone or replaced by now; only the one joined in the constructor is asked
    // to remove this client.
    if (runtime_ && Runtime::exists() && &Runtime::get() == runtime_) runtime_->remove_system(this);
    for (auto& [easy, t] : transfers_) {
        // Each easy handle leaves the multi handle before it is freed, and its header list goes
        // after it because the handle points at the list.
        curl_->multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
        curl_->easy_cleanup(t->easy);
        curl_->slist_free_all(t->headers);
    }
    transfers_.clear();
    if (multi_) curl_->multi_cleanup(static_cast<CURLM*>(multi_));
}

HttpClient& HttpClient::get() {
    Runtime& rt = Runtime::get();
    if (HttpClient* c = rt.service<HttpClient>()) return *c;
    return rt.set_service<HttpClient>(std::make_shared<HttpClient>());
}

std::size_t HttpClient::on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    HttpRequest& r = *t->request;
    // With a cap of 1000 and 900 bytes held, a piece of 100 is kept and one of 101 ends the
    // transfer. The flag tells finish() why curl reports a write error.
    if (r.body_.size() + n > r.options_.max_body_bytes) {
        r.over_cap_ = true;
        return 0;  // curl stops the transfer with a write error
    }
    r.body_.append(data, n);
    return n;
}

HttpRequestPtr HttpClient::get(const std::string& url, const HttpOptions& options) {
    auto request = std::make_shared<HttpRequest>();
    request->url_ = url;
    request->options_ = options;
    if (!address_fetchable(url)) {
        request->error_ = "only http and https addresses without control characters are fetched";
        request->done_ = true;
        return request;
    }
    if (!timeout_allowed(options.timeout_seconds)) {
        request->error_ = timeout_refusal(options.timeout_seconds);
        request->done_ = true;
        return request;
    }
    if (!multi_) {
        request->error_ = "the network library is not available";
        request->done_ = true;
        return request;
    }
    auto t = std::make_unique<Transfer>();
    t->request = request;
    t->easy = curl_->easy_init();
    if (!t->easy) {
        request->error_ = "cannot create a request";
        request->done_ = true;
        return request;
    }
    CURL* e = t->easy;
    // What keeps a request to the web and within its bounds; a library that
    // refuses any of these would fetch what it should not, so nothing is fetched.
    struct Restriction {
        const char* name;
        CURLcode result;
    };
    // The timeout is rounded to whole milliseconds and held at 1 or more, since curl takes 0 as no
    // timeout at all.
    const Restriction restrictions[] = {
        {"CURLOPT_PROTOCOLS_STR", curl_->easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https")},
        {"CURLOPT_REDIR_PROTOCOLS_STR", curl_->easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https")},
        {"CURLOPT_MAXREDIRS", curl_->easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(kMaxRedirects))},
        {"CURLOPT_SSL_VERIFYPEER", curl_->easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L)},
        {"CURLOPT_SSL_VERIFYHOST", curl_->easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L)},
        {"CURLOPT_TIMEOUT_MS",
         curl_->easy_setopt(e, CURLOPT_TIMEOUT_MS, std::max(1L, std::lround(options.timeout_seconds * 1000.0)))},
        // A declared length over the cap is refused before any body arrives.
        {"CURLOPT_MAXFILESIZE_LARGE",
         curl_->easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.max_body_bytes))},
    };
    for (const Restriction& r : restrictions) {
        if (r.result == CURLE_OK) continue;
        // The handle is not in multi_ yet and has no header list, so freeing it alone is enough.
        curl_->easy_cleanup(e);
        request->error_ = std::string("the network library does not take ") + r.name + " (" +
                          curl_->easy_strerror(r.result) + "), so nothing is fetched";
        request->done_ = true;
        return request;
    }
    curl_->easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_->easy_setopt(e, CURLOPT_HTTPGET, 1L);
    curl_->easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_->easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_->easy_setopt(e, CURLOPT_WRITEFUNCTION, &HttpClient::on_body);
    curl_->easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_->easy_setopt(e, CURLOPT_ERRORBUFFER, t->error_buffer);
    curl_->easy_setopt(e, CURLOPT_USERAGENT, "Qelvarin");
    if (!options.chunked_transfer) {
        // A header name with nothing after the colon tells curl to leave that header out. curl
        // does not copy the list, so the transfer keeps it until the end.
        t->headers = curl_->slist_append(t->headers, "Transfer-Encoding:");
        curl_->easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    }
    if (curl_->multi_add_handle(static_cast<CURLM*>(multi_), e) != CURLM_OK) {
        curl_->easy_cleanup(e);
        curl_->slist_free_all(t->headers);
        request->error_ = "cannot start the request";
        request->done_ = true;
        return request;
    }
    // Only the owning pointer moves; the Transfer stays where it is, and the addresses given to
    // curl stay valid.
    transfers_[e] = std::move(t);
    return request;
}

// Settles the request first, then frees the transfer. A handle not in transfers_ is ignored.
void HttpClient::finish(void* easy, int curl_code) {
    auto it = transfers_.find(easy);
    if (it == transfers_.end()) return;
    Transfer& t = *it->second;
    HttpRequest& r = *t.request;
    long status = 0;
    curl_->easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    r.status_ = status;
    const auto code = static_cast<CURLcode>(curl_code);
    // Tested first because a body stopped by on_body() comes back as a plain write error, which
    // would otherwise hide the real reason.
    if (r.over_cap_ || code == CURLE_FILESIZE_EXCEEDED) {
        r.error_ = "response body over " + std::to_string(r.options_.max_body_bytes) + " bytes";
        r.body_.clear();
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        r.error_ = "timeout after " + std::to_string(static_cast<long>(r.options_.timeout_seconds * 1000.0f)) + " ms";
        r.body_.clear();
    } else if (code != CURLE_OK) {
        r.error_ = t.error_buffer[0] ? std::string(t.error_buffer) : std::string(curl_->easy_strerror(code));
        // A partial body is not handed out after a failed transfer.
        r.body_.clear();
    } else if (status >= 400) {
        // The body is kept here, so the caller can still read the server's error page.
        r.error_ = "HTTP " + std::to_string(status);
    }
    r.done_ = true;
    curl_->multi_remove_handle(static_cast<CURLM*>(multi_), t.easy);
    curl_->easy_cleanup(t.easy);
    curl_->slist_free_all(t.headers);
    transfers_.erase(it);
}

void HttpClient::advance(float, float) {
    if (transfers_.empty()) return;
    // A request nobody waits for any more is released.
    for (auto it = transfers_.begin(); it != transfers_.end();) {
        // A count of 1 means the transfer holds the last handle. This runs before multi_perform,
        // so an abandoned request gets no more work.
        if (it->second->request.use_count() == 1) {
            curl_->multi_remove_handle(static_cast<CURLM*>(multi_), it->second->easy);
            curl_->easy_cleanup(it->second->easy);
            curl_->slist_free_all(it->second->headers);
            it = transfers_.erase(it);
        } else {
            ++it;
        }
    }
    int running = 0;
    curl_->multi_perform(static_cast<CURLM*>(multi_), &running);
    int queued = 0;
    // Several transfers can end in one frame, so the queue is drained. The result is passed by
    // value because msg is no longer valid once finish() removes the handle.
    while (CURLMsg* msg = curl_->multi_info_read(static_cast<CURLM*>(multi_), &queued)) {
        if (msg->msg == CURLMSG_DONE) finish(msg->easy_handle, static_cast<int>(msg->data.result));
    }
}

}  // namespace qel::net
