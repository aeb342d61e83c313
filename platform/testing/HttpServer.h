#pragma once
// A local HTTP server for tests: a thread of the test process listening on 127.0.0.1 on a
// port of the system's choice, answering GET from a table of routes the test fills, and
// noting every path asked for. An answer may come late (a time-out), or break off before
// the length it announced (a truncated download).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform::testing {

struct HttpRoute {
    int status = 200;
    std::string body;
    // The answer waits this long before its first byte.
    int delayMs = 0;
    // The connection closes after this many bytes of the body; the length announced is
    // the whole body's.
    std::size_t cutAfter = std::string::npos;
};

class HttpServer {
public:
    HttpServer() = default;
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;
    ~HttpServer() { Stop(); }

    // Empty when it listens; otherwise why not.
    std::string Start()
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        if (m_listen < 0)
            return std::string("socket: ") + std::strerror(errno);
        const int one = 1;
        ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        socklen_t len = sizeof a;
        if (::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(m_listen, 8) != 0 ||
            ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
            const std::string why = std::strerror(errno);
            ::close(m_listen);
            m_listen = -1;
            return "cannot listen on 127.0.0.1: " + why;
        }
        m_port = ntohs(a.sin_port);
        m_stop = false;
        m_thread = std::thread([this] { Serve(); });
        return {};
    }

    void Stop()
    {
        if (!m_thread.joinable())
            return;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
        ::close(m_listen);
        m_listen = -1;
    }

    void Route(const std::string& path, HttpRoute route)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_routes[path] = std::move(route);
    }
    int Port() const { return m_port; }
    // "http://127.0.0.1:port", the address a setting names.
    std::string Address() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    std::string Url(const std::string& path) const { return Address() + path; }
    // The paths asked for, in order.
    std::vector<std::string> Requests() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }

private:
    void Serve()
    {
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_stop)
                    break;
            }
            pollfd p{m_listen, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const int s = ::accept(m_listen, nullptr, nullptr);
            if (s < 0)
                continue;
            // A connection of its own thread: a late answer holds up no other request.
            m_workers.emplace_back([this, s] {
                Answer(s);
                ::close(s);
            });
        }
        for (std::thread& w : m_workers)
            w.join();
        m_workers.clear();
    }

    // Reads the request's head (up to its empty line) within a few seconds.
    static std::string ReadHead(int s)
    {
        std::string head;
        char buf[2048];
        while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
            pollfd p{s, POLLIN, 0};
            if (::poll(&p, 1, 5000) <= 0)
                break;
            const ssize_t n = ::recv(s, buf, sizeof buf, 0);
            if (n <= 0)
                break;
            head.append(buf, std::size_t(n));
        }
        return head;
    }

    static void Send(int s, const std::string& bytes)
    {
        std::size_t at = 0;
        while (at < bytes.size()) {
            const ssize_t n = ::send(s, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
            if (n <= 0)
                return;
            at += std::size_t(n);
        }
    }

    void Answer(int s)
    {
        const std::string head = ReadHead(s);
        const std::size_t sp1 = head.find(' '), sp2 = head.find(' ', sp1 + 1);
        if (sp1 == std::string::npos || sp2 == std::string::npos)
            return;
        const std::string path = head.substr(sp1 + 1, sp2 - sp1 - 1);
        HttpRoute route;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_requests.push_back(path);
            const auto at = m_routes.find(path);
            if (at == m_routes.end())
                route = HttpRoute{404, "not here", 0, std::string::npos};
            else
                route = at->second;
            if (route.delayMs > 0 &&
                m_wake.wait_for(lock, std::chrono::milliseconds(route.delayMs), [this] { return m_stop; }))
                return;
        }
        std::string answer = "HTTP/1.1 " + std::to_string(route.status) + " " +
                             (route.status == 200 ? "OK" : "Status") +
                             "\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                             std::to_string(route.body.size()) + "\r\nConnection: close\r\n\r\n";
        answer += route.body.substr(0, route.cutAfter);
        Send(s, answer);
    }

    int m_listen = -1;
    int m_port = 0;
    bool m_stop = false;
    std::thread m_thread;
    std::vector<std::thread> m_workers;  // the serving thread's own
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::map<std::string, HttpRoute> m_routes;
    std::vector<std::string> m_requests;
};

}  // namespace platform::testing
