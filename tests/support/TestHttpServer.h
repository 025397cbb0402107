/*
 * Answers requests over plain blocking sockets. The constructor binds the socket, learns its port
 * and starts the accepting thread, which hands each connection to Handle. Handle reads the request
 * up to the blank line, counts its path and copies the route under mu_, then answers without the
 * lock, so a stalled reply holds up neither other connections nor the test's own calls. Routes,
 * counts and the thread list are shared under mu_, while the atomic stop_ ends the waiting loops.
 */
#pragma once
// A small HTTP/1.1 server for the tests, on 127.0.0.1 at a free port, so no test reaches the
// internet. It serves bodies registered by path and counts the requests per path. A path may be
// given a mode: NotFound (404), Truncated (announces more bytes than it sends, then closes), Slow
// (sends the headers and then nothing for `stallSeconds`), Redirect (302 to `location`). Unknown
// paths answer 404. One thread accepts; each connection gets its own thread; all are joined when
// the server ends.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace TestSupport {

class TestHttpServer {
public:
    enum class Mode { Normal, NotFound, Truncated, Slow, Redirect };

    TestHttpServer() {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port; getsockname below reads back which one, so
        // parallel test runs do not collide.
        a.sin_port = 0;
        ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listen_, 64);
        socklen_t len = sizeof a;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        acceptor_ = std::thread([this] { Accept(); });
    }

    ~TestHttpServer() {
        // Set before the socket is shut down: the accept call that then fails must find stop_
        // true, or the loop would go round again.
        stop_ = true;
        ::shutdown(listen_, SHUT_RDWR);
        ::close(listen_);
        // Joined first, so that no thread can be added to threads_ once the list is taken below.
        acceptor_.join();
        std::vector<std::thread> threads;
        {
            // The list is moved out under the lock but joined without it, because a handler still
            // needs mu_ to look up its route and would deadlock with a join that held it.
            std::lock_guard lock(mu_);
            threads.swap(threads_);
        }
        for (auto& t : threads) t.join();
    }

    int Port() const { return port_; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    void Serve(const std::string& path, std::string body, Mode mode = Mode::Normal) {
        std::lock_guard lock(mu_);
        routes_[path] = Route{std::move(body), mode, ""};
    }
    // Keeps the body already registered. A path not yet known gets a route with an empty body, so
    // in Normal mode it answers 200 with length 0 instead of 404.
    void SetMode(const std::string& path, Mode mode) {
        std::lock_guard lock(mu_);
        routes_[path].mode = mode;
    }
    void RedirectTo(const std::string& path, const std::string& location) {
        std::lock_guard lock(mu_);
        routes_[path] = Route{"", Mode::Redirect, location};
    }
    // Counted on arrival, whatever the answer, so 404s and redirects count too. The key is the
    // request target as sent, including any query string.
    int Requests(const std::string& path) const {
        std::lock_guard lock(mu_);
        auto it = counts_.find(path);
        return it == counts_.end() ? 0 : it->second;
    }
    int TotalRequests() const {
        std::lock_guard lock(mu_);
        int n = 0;
        for (const auto& [p, c] : counts_) n += c;
        return n;
    }
    // Read by the connection threads without mu_, so set it before making a request to a Slow
    // path.
    double stallSeconds = 3.0;

private:
    struct Route {
        std::string body;
        Mode mode = Mode::Normal;
        std::string location;
    };

    void Accept() {
        while (!stop_) {
            const int c = ::accept(listen_, nullptr, nullptr);
            if (c < 0) {
                if (stop_) return;
                continue;
            }
            std::lock_guard lock(mu_);
            threads_.emplace_back([this, c] { Handle(c); });
        }
    }

    // A send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a client that has
    // hung up into an error return instead of a SIGPIPE that would end the test process.
    static void SendAll(int fd, const std::string& s) {
        std::size_t off = 0;
        while (off < s.size()) {
            const ssize_t n = ::send(fd, s.data() + off, s.size() - off, MSG_NOSIGNAL);
            if (n <= 0) return;
            off += static_cast<std::size_t>(n);
        }
    }

    void Handle(int fd) {
        std::string req;
        char buf[4096];
        // Only the headers matter, so reading stops at the blank line; the size limit ends the
        // loop for a request that never sends one.
        while (req.find("\r\n\r\n") == std::string::npos && req.size() < 65536) {
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            req.append(buf, static_cast<std::size_t>(n));
        }
        std::string path;
        // Takes the text between the first two spaces: "GET /a.png HTTP/1.1" gives "/a.png".
        if (const auto sp = req.find(' '); sp != std::string::npos) {
            const auto sp2 = req.find(' ', sp + 1);
            path = req.substr(sp + 1, sp2 == std::string::npos ? std::string::npos : sp2 - sp - 1);
        }
        Route route;
        bool found = false;
        {
            std::lock_guard lock(mu_);
            ++counts_[path];
            if (auto it = routes_.find(path); it != routes_.end()) {
                route = it->second;
                found = true;
            }
        }
        const std::string ok = "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Type: application/octet-stream\r\n";
        if (!found || route.mode == Mode::NotFound) {
            SendAll(fd, "HTTP/1.1 404 Not Found\r\nConnection: close\r\nContent-Length: 9\r\n\r\nnot found");
        } else if (route.mode == Mode::Redirect) {
            SendAll(fd, "HTTP/1.1 302 Found\r\nConnection: close\r\nLocation: " + route.location + "\r\nContent-Length: 0\r\n\r\n");
        } else if (route.mode == Mode::Truncated) {
            // A 10-byte body is announced as 1010 bytes and 5 are sent. The fixed extra 1000 makes
            // even an empty body come up short.
            SendAll(fd, ok + "Content-Length: " + std::to_string(route.body.size() + 1000) + "\r\n\r\n" +
                            route.body.substr(0, route.body.size() / 2));
        } else if (route.mode == Mode::Slow) {
            SendAll(fd, ok + "Content-Length: " + std::to_string(route.body.size()) + "\r\n\r\n");
            // Sleeps in 20 ms steps so that the destructor, which joins this thread, need not wait
            // out the whole stall.
            const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(stallSeconds);
            while (!stop_ && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (!stop_) SendAll(fd, route.body);
        } else {
            SendAll(fd, ok + "Content-Length: " + std::to_string(route.body.size()) + "\r\n\r\n" + route.body);
        }
        ::shutdown(fd, SHUT_WR);
        ::close(fd);
    }

    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mu_;
    std::map<std::string, Route> routes_;
    std::map<std::string, int> counts_;
    std::thread acceptor_;
    std::vector<std::thread> threads_;
};

}  // namespace TestSupport
