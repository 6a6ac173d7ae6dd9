// The browser backend of HttpClient, on emscripten's fetch. The browser's
// callbacks only record what happened; advance() turns that into results, so
// requests finish during a frame as on the desktop. The browser follows
// redirects and picks the transfer encoding itself; the timeout and the body
// cap are ours.
#include "engine/services/net/HttpClient.h"

#include <cstdint>
#include <cstring>

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

namespace qel::net {

namespace {

// What the browser's callbacks see of a transfer.
struct FetchProgress {
    std::uint64_t cap = 0;
    bool finished = false;
};

}  // namespace

struct HttpClient::Transfer {
    emscripten_fetch_t* fetch = nullptr;
    HttpRequestPtr request;
    double started_ms = 0.0;
    FetchProgress progress;
};

namespace {

FetchProgress* progress_of(emscripten_fetch_t* fetch) { return static_cast<FetchProgress*>(fetch->userData); }

// Success and failure alike: finish() reads the outcome from the fetch.
void on_done(emscripten_fetch_t* fetch) {
    if (auto* p = progress_of(fetch)) p->finished = true;
}

// The declared length, or what arrived so far, over the cap ends the transfer
// at the next frame; nothing past the cap is kept.
void on_progress(emscripten_fetch_t* fetch) {
    auto* p = progress_of(fetch);
    if (p && (fetch->totalBytes > p->cap || fetch->dataOffset + fetch->numBytes > p->cap)) p->finished = true;
}

// Closing a fetch frees it but leaves its request running (emscripten 3.1.6),
// and the request's later events would write into the freed memory: the
// request is stopped first.
EM_JS(void, qel_stop_fetch_request, (unsigned int id), {
    var request = Fetch.xhrs[id - 1];
    if (request) request.abort();
});

// Closing an unfinished fetch calls its error handler at once; a transfer
// being closed is no one's any more.
void release(emscripten_fetch_t* fetch) {
    fetch->userData = nullptr;
    qel_stop_fetch_request(fetch->id);
    emscripten_fetch_close(fetch);
}

}  // namespace

HttpClient::HttpClient() {
    if (Runtime::exists()) {
        runtime_ = &Runtime::get();
        runtime_->add_system(this);
    }
}

HttpClient::~HttpClient() {
    if (runtime_ && Runtime::exists() && &Runtime::get() == runtime_) runtime_->remove_system(this);
    for (auto& [key, t] : transfers_) release(t->fetch);
    transfers_.clear();
}

HttpClient& HttpClient::get() {
    Runtime& rt = Runtime::get();
    if (HttpClient* c = rt.service<HttpClient>()) return *c;
    return rt.set_service<HttpClient>(std::make_shared<HttpClient>());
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
    auto t = std::make_unique<Transfer>();
    t->request = request;
    t->started_ms = emscripten_get_now();
    t->progress.cap = options.max_body_bytes;
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.userData = &t->progress;
    attr.onsuccess = on_done;
    attr.onerror = on_done;
    attr.onprogress = on_progress;
    emscripten_fetch_t* fetch = emscripten_fetch(&attr, url.c_str());
    if (!fetch) {
        request->error_ = "cannot start the request";
        request->done_ = true;
        return request;
    }
    t->fetch = fetch;
    transfers_[fetch] = std::move(t);
    return request;
}

// The browser answers a failed request with status 0 and no words: it does not
// tell a refused connection from a blocked cross-origin read.
void HttpClient::finish(void* key, int timed_out) {
    auto it = transfers_.find(key);
    if (it == transfers_.end()) return;
    Transfer& t = *it->second;
    HttpRequest& r = *t.request;
    emscripten_fetch_t* f = t.fetch;
    const std::size_t cap = r.options_.max_body_bytes;
    const bool over_cap = f->totalBytes > cap || f->dataOffset + f->numBytes > cap;
    r.status_ = f->status;
    if (timed_out) {
        r.error_ = "timeout after " + std::to_string(static_cast<long>(r.options_.timeout_seconds * 1000.0f)) + " ms";
    } else if (over_cap) {
        r.error_ = "response body over " + std::to_string(cap) + " bytes";
    } else if (r.status_ == 0) {
        r.error_ = "network error: no answer from the server";
    } else {
        if (f->data) r.body_.assign(f->data, static_cast<std::size_t>(f->numBytes));
        // The browser counts a final 3xx as a failure; the desktop client does not.
        if (r.status_ >= 400) r.error_ = "HTTP " + std::to_string(r.status_);
    }
    r.done_ = true;
    release(f);
    transfers_.erase(it);
}

void HttpClient::advance(float, float) {
    if (transfers_.empty()) return;
    const double now = emscripten_get_now();
    for (auto it = transfers_.begin(); it != transfers_.end();) {
        Transfer& t = *it->second;
        auto next = std::next(it);
        if (t.request.use_count() == 1) {
            // A request nobody waits for any more is released.
            release(t.fetch);
            transfers_.erase(it);
        } else if (t.progress.finished) {
            finish(it->first, 0);
        } else if (now - t.started_ms >= static_cast<double>(t.request->options().timeout_seconds) * 1000.0) {
            finish(it->first, 1);
        }
        it = next;
    }
}

}  // namespace qel::net
