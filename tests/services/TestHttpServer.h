/*
 * Serves canned or scripted answers over real sockets, so client code goes through its true
 * network path. start() opens the port and launches the accepting thread, which gives each
 * connection a worker. The worker reads the request header, records it, copies the matching answer
 * and sends it without holding the lock. Tests may change answers or read the record meanwhile,
 * under the same mutex. Blocking waits are cut into short polls so that the destructor's stop flag
 * is soon noticed.
 */
#pragma once
// A small real HTTP server on 127.0.0.1 for tests: a thread per connection,
// per-path answers the test can change at any time, and a record of what was
// asked. One request per connection (the answer closes it). A path can also
// be answered by a writer that sends whatever bytes it likes, at its own
// pace (a hostile server).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace qel::test {

class TestHttpServer {
public:
    struct Seen {
        std::string target;  // path and query as sent
        // Keyed by the name exactly as the client spelled it, so lookups are case-sensitive.
        std::map<std::string, std::string> headers;
    };

    TestHttpServer() = default;
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;
    // The order matters. The acceptor is joined first, so no worker can be added afterwards. The
    // workers are then moved out under the lock but joined without it, because a worker still
    // serving may need that mutex and would otherwise deadlock. The listening socket closes last,
    // once nobody polls it.
    ~TestHttpServer() {
        stopping_ = true;
        if (acceptor_.joinable()) acceptor_.join();
        std::vector<std::thread> workers;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            workers.swap(workers_);
        }
        for (std::thread& t : workers) t.join();
        if (listen_fd_ >= 0) ::close(listen_fd_);
    }

    void answer(const std::string& path, int status, std::string body, std::string type = "application/json") {
        std::lock_guard<std::mutex> lock(mutex_);
        // Replaces the whole entry, so a delay, redirect or writer set earlier for this path is
        // gone.
        answers_[path] = Answer{status, std::move(body), std::move(type), 0.0, {}, {}};
    }
    // The answer comes after a delay (cut short when the server stops).
    void answer_slowly(const std::string& path, double seconds, int status, std::string body,
                       std::string type = "application/json") {
        std::lock_guard<std::mutex> lock(mutex_);
        answers_[path] = Answer{status, std::move(body), std::move(type), seconds, {}, {}};
    }
    void redirect(const std::string& path, const std::string& location) {
        std::lock_guard<std::mutex> lock(mutex_);
        answers_[path] = Answer{302, "", "text/plain", 0.0, location, {}};
    }
    // send(bytes) is false once the client has gone or the server stops; the
    // writer must then return.
    using Send = std::function<bool(const std::string& bytes)>;
    using Writer = std::function<void(const Send& send)>;
    // Only the writer matters in this entry: it must send the status line and headers itself, and
    // the other fields are ignored.
    void answer_with(const std::string& path, Writer writer) {
        std::lock_guard<std::mutex> lock(mutex_);
        answers_[path] = Answer{200, "", "", 0.0, {}, std::move(writer)};
    }

    void start() {
        listen_fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (listen_fd_ < 0) throw std::runtime_error("socket");
        int yes = 1;
        ::setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free one, so parallel tests don't collide. The chosen
        // number is read back below, before the thread starts; until then url() would give port 0.
        addr.sin_port = 0;
        if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listen_fd_, 16) != 0)
            throw std::runtime_error("bind/listen");
        socklen_t len = sizeof addr;
        ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        acceptor_ = std::thread([this] { accept_loop(); });
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    // Requests for this path (any query).
    int hits(const std::string& path) const {
        std::lock_guard<std::mutex> lock(mutex_);
        int n = 0;
        // Compares the path without its query: "/feed?id=7" counts for "/feed". With no question
        // mark, find returns npos and substr keeps the whole target.
        for (const Seen& s : seen_) n += s.target.substr(0, s.target.find('?')) == path ? 1 : 0;
        return n;
    }
    // Returns a copy, since workers may append while the caller is reading.
    std::vector<Seen> seen() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return seen_;
    }

private:
    struct Answer {
        int status = 200;
        std::string body;
        std::string type;
        double delay = 0.0;
        std::string location;
        Writer writer;
    };

    void accept_loop() {
        while (!stopping_) {
            pollfd p{listen_fd_, POLLIN, 0};
            // The 20 ms timeout bounds how long shutdown waits for this thread; a blocking accept
            // would hold up the join until another client came.
            if (::poll(&p, 1, 20) <= 0) continue;
            int fd = ::accept(listen_fd_, nullptr, nullptr);
            if (fd < 0) continue;
            std::lock_guard<std::mutex> lock(mutex_);
            // The worker owns the connection and closes it after serve() returns, whichever way
            // that happens. Finished threads stay in the list until the destructor joins them.
            workers_.emplace_back([this, fd] {
                serve(fd);
                ::close(fd);
            });
        }
    }

    void serve(int fd) {
        std::string request;
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // A header may arrive in several pieces, so reading goes on until the blank line, for at
        // most five seconds. A request body isn't waited for.
        while (request.find("\r\n\r\n") == std::string::npos && !stopping_ &&
               std::chrono::steady_clock::now() < give_up) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            char buf[4096];
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return;
            request.append(buf, static_cast<std::size_t>(n));
        }
        std::istringstream in(request);
        std::string method, target, version;
        in >> method >> target >> version;
        Seen seen;
        seen.target = target;
        std::string line;
        // Extracting the version leaves the rest of the request line unread; this consumes it so
        // that the loop starts at the first header. getline drops the line feed only, hence the
        // comparison with a lone carriage return.
        std::getline(in, line);
        while (std::getline(in, line) && line != "\r" && !line.empty()) {
            const auto colon = line.find(':');
            if (colon == std::string::npos) continue;
            std::string value = line.substr(colon + 1);
            while (!value.empty() && (value.front() == ' ')) value.erase(value.begin());
            while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.pop_back();
            seen.headers[line.substr(0, colon)] = value;
        }
        // Stays in force when no answer was set for the path.
        Answer a{404, "no such path", "text/plain", 0.0, {}, {}};
        {
            // Recording and lookup share one lock. The answer is copied, so a change made during a
            // delay or a long write affects only later requests.
            std::lock_guard<std::mutex> lock(mutex_);
            seen_.push_back(seen);
            auto it = answers_.find(target.substr(0, target.find('?')));
            if (it != answers_.end()) a = it->second;
        }
        if (a.writer) {
            a.writer([&](const std::string& bytes) { return send_all(fd, bytes); });
            return;
        }
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(a.delay);
        // The delay comes before the status line, so the client sees nothing at all until it ends.
        // Sleeping in 5 ms slices lets shutdown cut it short.
        while (!stopping_ && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::string head = "HTTP/1.1 " + std::to_string(a.status) + " Status\r\nContent-Type: " + a.type +
                           "\r\nContent-Length: " + std::to_string(a.body.size()) + "\r\nConnection: close\r\n";
        if (!a.location.empty()) head += "Location: " + a.location + "\r\n";
        send_all(fd, head + "\r\n" + a.body);
    }

    // Repeats until all bytes are taken, since a socket may accept just part of them. A client
    // that reads slowly only causes more polls. MSG_NOSIGNAL turns a closed connection into an
    // error result instead of a signal that would end the test process.
    bool send_all(int fd, const std::string& bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            if (stopping_) return false;
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<std::size_t>(n);
        }
        return !stopping_;
    }

    // Stays -1 until start() creates the socket, which tells the destructor whether there is one
    // to close.
    int listen_fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    // Guards the workers, answers and record below; mutable so that the const readers can lock it.
    // The stop flag is atomic because threads read it without this lock.
    mutable std::mutex mutex_;
    std::vector<std::thread> workers_;
    std::map<std::string, Answer> answers_;
    std::vector<Seen> seen_;
};

}  // namespace qel::test
