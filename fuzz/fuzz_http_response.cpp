// HTTP responses: the input is the raw bytes a server sends (status line,
// headers, body), answered to every request by a server on the loopback
// address that stands as the proxy of all addresses, so redirects and https
// stay on this machine. The desktop client fetches the feed with its body
// cap; what it reports must agree with the cap and with itself.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "FuzzRuntime.h"
#include "engine/services/net/HttpClient.h"
#include "services/GameData.h"

namespace {

class LoopbackServer {
public:
    LoopbackServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(listener_, 16) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            __builtin_trap();
        port_ = ntohs(address.sin_port);
        std::thread([this] { serve(); }).detach();
    }

    int port() const { return port_; }

    void answer_with(std::string response) {
        const std::lock_guard<std::mutex> hold(mutex_);
        response_ = std::move(response);
    }

private:
    void serve() {
        for (;;) {
            const int connection = ::accept(listener_, nullptr, nullptr);
            if (connection < 0) continue;
            timeval wait{1, 0};
            ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
            read_request(connection);
            std::string response;
            {
                const std::lock_guard<std::mutex> hold(mutex_);
                response = response_;
            }
            for (std::size_t sent = 0; sent < response.size();) {
                const ssize_t n = ::send(connection, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<std::size_t>(n);
            }
            ::shutdown(connection, SHUT_WR);
            ::close(connection);
        }
    }

    // Up to the blank line that ends the request's headers.
    static void read_request(int connection) {
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
            const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            request.append(buffer, static_cast<std::size_t>(n));
        }
    }

    int listener_ = -1;
    int port_ = 0;
    std::mutex mutex_;
    std::string response_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static LoopbackServer& server = [] () -> LoopbackServer& {
        qel::fuzz::runtime();
        auto* s = new LoopbackServer();
        const std::string proxy = "http://127.0.0.1:" + std::to_string(s->port());
        for (const char* name : {"no_proxy", "NO_PROXY", "all_proxy", "ALL_PROXY"}) unsetenv(name);
        setenv("http_proxy", proxy.c_str(), 1);
        setenv("https_proxy", proxy.c_str(), 1);
        return *s;
    }();
    static qel::net::HttpClient client;
    server.answer_with(qel::fuzz::text(data, size));
    qel::net::HttpOptions options;
    options.max_body_bytes = qel::net::kFeedBodyCap;
    options.timeout_seconds = 2.0f;
    const qel::net::HttpRequestPtr request = client.get("http://feed.invalid/promotion.json", options);
    while (!request->done()) {
        client.advance(0.0f, 0.0f);
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    if (request->body().size() > options.max_body_bytes) __builtin_trap();
    // A failed transfer keeps no body; an error status keeps what the server said.
    if (!request->error().empty() && request->status() < 400 && !request->body().empty()) __builtin_trap();
    if (request->ok()) GameData::FromJson(request->body());
    return 0;
}
