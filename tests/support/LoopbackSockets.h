/*
 * Lets a test drive a socket component from both ends of a real connection. Peers bind to port 0,
 * PortOf reads back the port the kernel chose, and ConnectTo or SendTo aim at that port. On the
 * component side, the overridden callbacks copy each report into members under one mutex and wake
 * waiters through one condition variable. A test first waits for a flag or a count, then reads the
 * result through accessors that return copies.
 */
#pragma once
// Test fixture for the socket layer: a CSocketComm that records what its workers report (and
// connects as the network components' socket does), and plain POSIX peers on 127.0.0.1 with
// ephemeral ports. Every wait is bounded.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "devices/net/CSocketComm.h"
#include "devices/net/SocketAddress.h"

namespace loopback {

constexpr std::chrono::seconds kWaitLimit{10};

// Takes the port in host order and converts it; inet_addr already returns network order, so the
// host needs no htonl.
inline sockaddr_in Address(std::uint16_t port, const char* host = "127.0.0.1") {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = inet_addr(host);
    return address;
}

inline std::uint16_t PortOf(int descriptor) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

inline std::uint16_t PortOf(const CSocketComm& socket) {
    sockaddr_in address{};
    socket.GetSocketAddress(&address);
    return ntohs(address.sin_port);
}

// An owned descriptor.
class Descriptor {
public:
    explicit Descriptor(int descriptor = -1) : m_descriptor(descriptor) {}
    ~Descriptor() { Reset(); }
    Descriptor(Descriptor&& other) noexcept : m_descriptor(std::exchange(other.m_descriptor, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        // The source is emptied before Reset runs, so a self-move finds -1, closes nothing and
        // stores the same descriptor back.
        Reset(std::exchange(other.m_descriptor, -1));
        return *this;
    }
    int Get() const { return m_descriptor; }
    void Reset(int descriptor = -1) {
        // Zero is a valid descriptor, so only negative values count as empty.
        if (m_descriptor >= 0) close(m_descriptor);
        m_descriptor = descriptor;
    }

private:
    int m_descriptor;
};

// The kernel completes connections into the backlog, so ConnectTo can succeed on the same thread
// before anyone calls accept.
inline Descriptor Listener(int backlog = SOMAXCONN) {
    Descriptor listener(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_in any = Address(0);
    bind(listener.Get(), reinterpret_cast<const sockaddr*>(&any), sizeof any);
    listen(listener.Get(), backlog);
    return listener;
}

// -1 when the connect fails (errno tells why).
inline Descriptor ConnectTo(std::uint16_t port) {
    Descriptor client(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_in target = Address(port);
    if (connect(client.Get(), reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0) client.Reset();
    return client;
}

inline Descriptor Datagram(const char* host = "127.0.0.1") {
    Descriptor peer(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    const sockaddr_in local = Address(0, host);
    bind(peer.Get(), reinterpret_cast<const sockaddr*>(&local), sizeof local);
    return peer;
}

inline bool SendTo(const Descriptor& peer, std::uint16_t port, const std::string& payload) {
    const sockaddr_in target = Address(port);
    return sendto(peer.Get(), payload.data(), payload.size(), 0, reinterpret_cast<const sockaddr*>(&target),
                  sizeof target) == static_cast<ssize_t>(payload.size());
}

// One read within the wait limit; "<none>" when nothing came.
inline std::string ReadSome(const Descriptor& peer) {
    pollfd wait{peer.Get(), POLLIN, 0};
    if (poll(&wait, 1, static_cast<int>(std::chrono::milliseconds(kWaitLimit).count())) != 1) return "<none>";
    // Larger than the biggest IPv4 UDP payload (65507 bytes), so a datagram arrives whole; a
    // stream read may return only part of what was sent.
    char bytes[65536];
    const ssize_t count = recv(peer.Get(), bytes, sizeof bytes, 0);
    // A count of 0 gives an empty string: the stream peer closed, or the datagram was empty.
    return count < 0 ? "<error>" : std::string(bytes, static_cast<std::size_t>(count));
}

// Nothing arrives within a short grace.
inline bool NothingToRead(const Descriptor& peer) {
    pollfd wait{peer.Get(), POLLIN, 0};
    // Only a timeout yields 0, so a closed connection also counts as something to read.
    return poll(&wait, 1, 100) == 0;
}

// The 16-byte prefix of a message for a datagram server.
inline std::string Prefixed(const sockaddr_in& target, const std::string& payload) {
    // The prefix is the structure's raw memory, 2 + 2 + 4 + 8 = 16 bytes, with port and address
    // already in network order.
    return std::string(reinterpret_cast<const char*>(&target), 16) + payload;
}

// A socket that records its workers' reports and connects the pending socket on the connect worker.
class RecordingSocket : public CSocketComm {
public:
    struct Status {
        int code;
        bool withPeer;
        sockaddr_in peer;
    };

    // Close runs here, while the overrides, mutex and lists still exist; in the base destructor
    // they would already be gone.
    ~RecordingSocket() override { Close(); }

    void RunConnect() override {
        FillSocketAddress(&m_remoteAddress, GetRemoteHost().c_str(), GetRemotePort().c_str(), AF_INET);
        const bool connected = ConnectPending(m_remoteAddress);
        // Both flags change under one lock, so a waiter released by m_connectEnded reads the final
        // m_connected.
        Record([&] {
            m_connectEnded = true;
            m_connected = connected;
        });
    }
    void OnDataReceived(const char* data, int length) override {
        Record([&] { m_messages.emplace_back(data, static_cast<std::size_t>(length)); });
    }
    void OnStatus(int code, const sockaddr_in* peer) override {
        // The address is copied because the pointer belongs to the caller; without a peer it is
        // stored zeroed and withPeer is false.
        Record([&] { m_statuses.push_back({code, peer != nullptr, peer != nullptr ? *peer : sockaddr_in{}}); });
    }
    void RunWorker() override {
        CSocketComm::RunWorker();
        // Set only after the base loop returns, so whatever that loop reported on this thread is
        // already recorded.
        Record([&] { m_workerEnded = true; });
    }
    using CSocketComm::NotePeer;

    // Each returns false when the wait limit passed first.
    bool WaitForConnectEnd() {
        return WaitUntil([&] { return m_connectEnded; });
    }
    // The count is a total since construction: after two messages, waiting for one more takes
    // WaitForMessages(3).
    bool WaitForMessages(std::size_t count) {
        return WaitUntil([&] { return m_messages.size() >= count; });
    }
    bool WaitForStatuses(std::size_t count) {
        return WaitUntil([&] { return m_statuses.size() >= count; });
    }
    bool WaitForWorkerEnd() {
        return WaitUntil([&] { return m_workerEnded; });
    }

    bool Connected() {
        std::lock_guard lock(m_mutex);
        return m_connected;
    }
    std::vector<std::string> Messages() {
        std::lock_guard lock(m_mutex);
        return m_messages;
    }
    std::vector<Status> Statuses() {
        std::lock_guard lock(m_mutex);
        return m_statuses;
    }
    std::vector<int> StatusCodes() {
        std::lock_guard lock(m_mutex);
        std::vector<int> codes;
        for (const Status& status : m_statuses) codes.push_back(status.code);
        return codes;
    }
    bool WorkerEnded() {
        std::lock_guard lock(m_mutex);
        return m_workerEnded;
    }

protected:
    template <typename Change>
    void Record(Change change) {
        {
            std::lock_guard lock(m_mutex);
            // Runs with the non-recursive mutex held, so a change must touch the members directly
            // and not call the locking accessors.
            change();
        }
        // Wakes every waiter, since they may wait for different conditions, and does so after
        // unlocking so they can take the mutex.
        m_changed.notify_all();
    }
    template <typename Done>
    bool WaitUntil(Done done) {
        std::unique_lock lock(m_mutex);
        // The condition is tested before sleeping, so a report that came earlier is not missed; on
        // timeout its last value is returned.
        return m_changed.wait_for(lock, kWaitLimit, done);
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // The flags are never cleared, so a second connect or worker run on the same object would
    // satisfy its wait at once.
    bool m_connectEnded = false;
    bool m_connected = false;
    bool m_workerEnded = false;
    std::vector<std::string> m_messages;
    std::vector<Status> m_statuses;
};

}  // namespace loopback
