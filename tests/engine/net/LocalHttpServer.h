// A tiny HTTP server on 127.0.0.1 for tests: it listens on a free port, reads one request per
// connection and answers with what the route for that path says. Unknown paths answer 404.
//
//   LocalHttpServer server;
//   server.Route("/index.json", {200, R"({"ver": 3})"});
//   std::string url = server.Url("/index.json");
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace TestNet {

// Tests fill this by position, as in {200, "", 0, true} for a route that hangs, so the order of
// the members matters to them.
struct Reply {
    int status = 200;
    std::string body;
    double delaySeconds = 0;  ///< wait before answering
    bool hang = false;        ///< never answer (until the server stops)
    bool raw = false;         ///< send body as it is, without a status line or headers
};

// One thread accepts connections and hands each to a worker thread of its own, so a hanging or
// slow route does not hold up the others. The mutex guards the routes and the hit counts, which
// the test's thread and the workers share; the stop flag is polled by the loops.
class LocalHttpServer {
public:
    LocalHttpServer() {
        listenFd_ = socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port; getsockname reads the number back after the
        // bind.
        addr.sin_port = 0;
        bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(listenFd_, 16);
        socklen_t len = sizeof addr;
        getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // Started last, when the socket is listening and the port is known, because the new thread
        // uses the members right away.
        thread_ = std::thread([this] { Accept(); });
    }

    ~LocalHttpServer() {
        // The order matters: once the accept thread has been joined, no worker can be added, so
        // the list can be walked and joined. The listening socket is closed when nobody polls it
        // any more.
        stop_.store(true);
        thread_.join();
        for (auto& t : workers_) t.join();
        close(listenFd_);
    }

    void Route(const std::string& path, Reply reply) {
        std::lock_guard<std::mutex> lock(mutex_);
        routes_[path] = std::move(reply);
    }

    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int Port() const { return port_; }
    /// Requests received so far, by path.
    int Hits(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        // A path not requested so far gets an entry of 0, which leaves the total unchanged.
        return hits_[path];
    }
    int TotalHits() {
        std::lock_guard<std::mutex> lock(mutex_);
        int n = 0;
        for (auto& [p, c] : hits_) n += c;
        return n;
    }

    /// A port on which nothing listens (bound, then closed again).
    static int ClosedPort() {
        // The address is zeroed, so its port 0 asks the system for a free one, whose number is
        // read before the socket is closed.
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        close(fd);
        return ntohs(addr.sin_port);
    }

private:
    void Accept() {
        while (!stop_.load()) {
            pollfd p{listenFd_, POLLIN, 0};
            // The 20 ms limit bounds how long a stop request goes unnoticed while no connection
            // arrives.
            if (poll(&p, 1, 20) <= 0) continue;
            int fd = accept(listenFd_, nullptr, nullptr);
            if (fd < 0) continue;
            workers_.emplace_back([this, fd] { Serve(fd); });
        }
    }

    void Serve(int fd) {
        std::string request;
        char buf[2048];
        // Reads up to the blank line that ends the headers; a request body is not waited for.
        while (request.find("\r\n\r\n") == std::string::npos && !stop_.load()) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            ssize_t n = read(fd, buf, sizeof buf);
            if (n <= 0) break;
            request.append(buf, size_t(n));
        }
        std::string path;
        size_t sp = request.find(' ');
        // The path lies between the first two spaces: in "GET /a HTTP/1.1" they are at 3 and 6, so
        // 6 - 3 - 1 = 2 characters, "/a", are taken.
        if (sp != std::string::npos) path = request.substr(sp + 1, request.find(' ', sp + 1) - sp - 1);
        Reply reply{404, "not here"};
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Counted before any delay or hang, so a test can wait for the hit to know that a
            // request has arrived.
            hits_[path]++;
            auto it = routes_.find(path);
            // The reply is copied so that the lock is not held during the wait below.
            if (it != routes_.end()) reply = it->second;
        }
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(reply.delaySeconds);
        // Sleeping in short steps lets the destructor end a hang or a long delay promptly.
        while ((reply.hang || std::chrono::steady_clock::now() < until) && !stop_.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (!stop_.load()) {
            std::string out;
            if (reply.raw) {
                out = reply.body;
            } else {
                out = "HTTP/1.1 " + std::to_string(reply.status) +
                      " X\r\nContent-Length: " + std::to_string(reply.body.size()) +
                      "\r\nConnection: close\r\n\r\n" + reply.body;
            }
            size_t sent = 0;
            while (sent < out.size()) {
                // A send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a
                // connection closed by the client into an error result instead of a signal that
                // would end the test process.
                ssize_t n = send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += size_t(n);
            }
        }
        close(fd);
    }

    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::vector<std::thread> workers_;  // accept thread only, joined after it
    std::mutex mutex_;
    std::map<std::string, Reply> routes_;
    std::map<std::string, int> hits_;
};

}  // namespace TestNet
