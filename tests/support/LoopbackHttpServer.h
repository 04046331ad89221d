#pragma once
// A small HTTP/1.1 server for the HTTP component tests, on 127.0.0.1 with an ephemeral port: one
// thread serves one connection at a time, records each request (request line, header lines,
// body) and answers with the response the test set, then closes the connection. A response may
// stop after some of its body until the test releases it (the server notices meanwhile when the
// client goes), or close early (a body cut short). While it lives, requests to 127.0.0.1 bypass
// any proxy the environment names. Every wait is bounded.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/ScopedEnvironment.h"

namespace qm::test {

class LoopbackHttpServer {
public:
    static constexpr std::chrono::seconds kWaitLimit{10};

    struct Request {
        std::string line;
        std::vector<std::string> headerLines;  // "Name: value", as sent
        std::string body;
        // The value of the first header of that name (any case); none when absent.
        std::optional<std::string> Header(const std::string& name) const {
            for (const std::string& line : headerLines) {
                const std::size_t colon = line.find(':');
                if (colon == name.size() && strncasecmp(line.c_str(), name.c_str(), name.size()) == 0) {
                    std::size_t start = colon + 1;
                    while (start < line.size() && line[start] == ' ') ++start;
                    return line.substr(start);
                }
            }
            return std::nullopt;
        }
    };

    struct Response {
        int status = 200;
        std::string reason = "OK";
        std::vector<std::string> headerLines;
        std::string body;
        bool sendContentLength = true;
        // A Content-Length other than the body's size (the connection then closes after the body).
        std::optional<std::size_t> declaredLength;
        // Send this many body bytes, then wait for Release (or the server's end).
        std::optional<std::size_t> holdAfter;
    };

    LoopbackHttpServer() {
        m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listener, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        listen(m_listener, 16);
        socklen_t length = sizeof address;
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        pipe2(m_wake, O_CLOEXEC);
        m_thread = std::thread([this] { Serve(); });
    }
    ~LoopbackHttpServer() {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
            m_released = true;
        }
        m_changed.notify_all();
        const char byte = 1;
        (void)!write(m_wake[1], &byte, 1);
        m_thread.join();
        close(m_listener);
        close(m_wake[0]);
        close(m_wake[1]);
    }
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    std::uint16_t Port() const { return m_port; }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }

    // The answer to every following request.
    void Respond(Response response) {
        std::lock_guard lock(m_mutex);
        m_response = std::move(response);
        m_released = false;
    }
    std::vector<Request> Requests() const {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }
    bool WaitForRequests(std::size_t count) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, kWaitLimit, [&] { return m_requests.size() >= count; });
    }
    // A held response has sent its first part.
    bool WaitUntilHolding() {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, kWaitLimit, [&] { return m_holding; });
    }
    // The client of the held response closed its connection.
    bool WaitUntilClientGone() {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, kWaitLimit, [&] { return m_clientGone; });
    }
    void Release() {
        {
            std::lock_guard lock(m_mutex);
            m_released = true;
        }
        m_changed.notify_all();
    }
    int Connections() const {
        std::lock_guard lock(m_mutex);
        return m_connections;
    }

private:
    bool Stopping() {
        std::lock_guard lock(m_mutex);
        return m_stopping;
    }

    void Serve() {
        for (;;) {
            pollfd waits[2] = {{m_listener, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
            if (poll(waits, 2, -1) < 0) continue;
            if (waits[1].revents || Stopping()) return;
            const int client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            {
                std::lock_guard lock(m_mutex);
                ++m_connections;
            }
            Handle(client);
            close(client);
        }
    }

    // Reads until the header's end and the body its Content-Length names; false when the client
    // went or the server stops first.
    bool ReadRequest(int client, Request& request) {
        std::string data;
        std::size_t headerEnd = std::string::npos;
        std::size_t bodyLength = 0;
        for (;;) {
            if (headerEnd == std::string::npos) {
                headerEnd = data.find("\r\n\r\n");
                if (headerEnd != std::string::npos) {
                    std::size_t at = data.find("\r\n");
                    request.line = data.substr(0, at);
                    while (at < headerEnd) {
                        const std::size_t next = data.find("\r\n", at + 2);
                        request.headerLines.push_back(data.substr(at + 2, next - at - 2));
                        at = next;
                    }
                    if (const auto length = request.Header("Content-Length"))
                        bodyLength = std::strtoul(length->c_str(), nullptr, 10);
                }
            }
            if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + bodyLength) {
                request.body = data.substr(headerEnd + 4, bodyLength);
                return true;
            }
            pollfd waits[2] = {{client, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
            if (poll(waits, 2, static_cast<int>(std::chrono::milliseconds(kWaitLimit).count())) <= 0) return false;
            if (waits[1].revents) return false;
            char bytes[4096];
            const ssize_t got = recv(client, bytes, sizeof bytes, 0);
            if (got <= 0) return false;
            data.append(bytes, static_cast<std::size_t>(got));
        }
    }

    static void SendAll(int client, const std::string& bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t count = send(client, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (count <= 0) return;
            sent += static_cast<std::size_t>(count);
        }
    }

    void Handle(int client) {
        Request request;
        if (!ReadRequest(client, request)) return;
        Response response;
        {
            std::lock_guard lock(m_mutex);
            m_requests.push_back(request);
            response = m_response;
            m_holding = false;
            m_clientGone = false;
        }
        m_changed.notify_all();
        std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + response.reason + "\r\n";
        for (const std::string& line : response.headerLines) head += line + "\r\n";
        if (response.sendContentLength)
            head += "Content-Length: " + std::to_string(response.declaredLength.value_or(response.body.size())) + "\r\n";
        head += "Connection: close\r\n\r\n";
        const std::size_t first = std::min(response.holdAfter.value_or(response.body.size()), response.body.size());
        SendAll(client, head + response.body.substr(0, first));
        if (response.holdAfter) {
            {
                std::lock_guard lock(m_mutex);
                m_holding = true;
            }
            m_changed.notify_all();
            // Waits for the release, noticing meanwhile when the client closes its end.
            for (;;) {
                {
                    std::unique_lock lock(m_mutex);
                    if (m_changed.wait_for(lock, std::chrono::milliseconds(5), [&] { return m_released; })) break;
                }
                pollfd wait{client, POLLIN, 0};
                char byte;
                if (poll(&wait, 1, 0) == 1 && recv(client, &byte, 1, MSG_PEEK) <= 0) {
                    {
                        std::lock_guard lock(m_mutex);
                        m_clientGone = true;
                    }
                    m_changed.notify_all();
                    return;
                }
            }
        }
        SendAll(client, response.body.substr(first));
    }

    ScopedEnvironmentVariable m_noProxy{"no_proxy", "127.0.0.1"};
    ScopedEnvironmentVariable m_noProxyUpper{"NO_PROXY", "127.0.0.1"};
    int m_listener = -1;
    int m_wake[2] = {-1, -1};
    std::uint16_t m_port = 0;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    Response m_response;
    std::vector<Request> m_requests;
    bool m_holding = false;
    bool m_released = false;
    bool m_clientGone = false;
    bool m_stopping = false;
    int m_connections = 0;
    std::thread m_thread;
};

}  // namespace qm::test
