#pragma once
// An HTTP server on 127.0.0.1 on a thread of its own, so that a request the window thread makes and
// waits for is answered. Each request (head and the body its Content-Length announces) goes to the
// responder, which gives the raw response bytes ("" closes the connection without a word).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class LoopbackServer {
public:
    using Responder = std::function<std::string(const std::string& request)>;
    explicit LoopbackServer(Responder respond) : respond_(std::move(respond))
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listener_, 8);
        socklen_t len = sizeof addr;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~LoopbackServer()
    {
        ::shutdown(listener_, SHUT_RDWR);
        thread_.join();
        ::close(listener_);
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::string url(const std::string& path = std::string()) const
    {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    std::vector<std::string> requests() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }

    // A whole response with the status line given ("200 OK") and the body.
    static std::string response(const std::string& status, const std::string& body)
    {
        return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }
    // The path of a request's first line ("POST /ajax/x.php HTTP/1.1" -> "/ajax/x.php").
    static std::string pathOf(const std::string& request)
    {
        const std::size_t a = request.find(' ');
        const std::size_t b = a == std::string::npos ? a : request.find(' ', a + 1);
        return b == std::string::npos ? std::string() : request.substr(a + 1, b - a - 1);
    }

private:
    void serve()
    {
        for (;;) {
            const int s = ::accept(listener_, nullptr, nullptr);
            if (s < 0) return;
            std::string request;
            char buf[4096];
            ssize_t n;
            std::size_t head = std::string::npos;
            while ((head = request.find("\r\n\r\n")) == std::string::npos && (n = ::recv(s, buf, sizeof buf, 0)) > 0)
                request.append(buf, static_cast<std::size_t>(n));
            if (head != std::string::npos) {
                const std::size_t cl = request.find("Content-Length:");
                const std::size_t want = cl != std::string::npos && cl < head ? std::strtoul(request.c_str() + cl + 15, nullptr, 10) : 0;
                while (request.size() < head + 4 + want && (n = ::recv(s, buf, sizeof buf, 0)) > 0)
                    request.append(buf, static_cast<std::size_t>(n));
            }
            {
                std::lock_guard<std::mutex> lock(mutex_);
                requests_.push_back(request);
            }
            const std::string reply = respond_(request);
            std::size_t sent = 0;
            while (sent < reply.size()) {
                const ssize_t k = ::send(s, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
                if (k <= 0) break;
                sent += static_cast<std::size_t>(k);
            }
            ::close(s);
        }
    }

    Responder respond_;
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
};

}  // namespace testsupport
