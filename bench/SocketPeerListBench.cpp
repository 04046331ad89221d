// A datagram server's peer list at 1, 100 and 1,024 listed peers: one send to all of them, and one
// received datagram moving its sender to the end of the list (the datagram's own path, and the
// list update alone). The baseline is a bare sendto loop to the same addresses. The peers are
// distinct loopback addresses (127.0.x.y) of one port, read by one sink socket bound to any address
// and drained by a thread of its own.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "devices/net/CSocketComm.h"

namespace {

class PeerListServer : public CSocketComm {
public:
    using CSocketComm::NotePeer;
};

sockaddr_in LoopbackPeer(std::uint16_t port, int index) {
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    peer.sin_addr.s_addr = htonl(0x7F000000u | (static_cast<std::uint32_t>(index / 250) << 8) | (1 + index % 250));
    return peer;
}

std::uint16_t PortOf(int descriptor) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

// One socket on any address that every 127.0.x.y:port reaches, read empty all the time.
class Sink {
public:
    Sink() : m_descriptor(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in any{};
        any.sin_family = AF_INET;
        bind(m_descriptor, reinterpret_cast<const sockaddr*>(&any), sizeof any);
        m_port = PortOf(m_descriptor);
        m_drainer = std::thread([this] {
            char bytes[2048];
            while (m_draining.load(std::memory_order_relaxed)) {
                pollfd wait{m_descriptor, POLLIN, 0};
                if (poll(&wait, 1, 20) == 1) recv(m_descriptor, bytes, sizeof bytes, MSG_DONTWAIT);
            }
        });
    }
    ~Sink() {
        m_draining = false;
        m_drainer.join();
        close(m_descriptor);
    }
    std::uint16_t Port() const { return m_port; }

private:
    int m_descriptor;
    std::uint16_t m_port = 0;
    std::atomic<bool> m_draining{true};
    std::thread m_drainer;
};

constexpr char kPayload[] = "status: running";

void BM_SocketSendToAllPeers(benchmark::State& state) {
    const Sink sink;
    PeerListServer server;
    server.SetAddressPrefix(true);
    server.OpenServer("127.0.0.1", "0", AF_INET, SOCK_DGRAM, CSocketComm::kOptionBroadcast);
    const int peers = static_cast<int>(state.range(0));
    for (int i = 0; i < peers; ++i) server.NotePeer(LoopbackPeer(sink.Port(), i));
    sockaddr_in all{};
    all.sin_family = AF_INET;
    all.sin_port = htons(sink.Port());
    all.sin_addr.s_addr = htonl(INADDR_BROADCAST);
    const std::string message = std::string(reinterpret_cast<const char*>(&all), 16) + kPayload;
    for (auto _ : state) {
        benchmark::DoNotOptimize(server.Send(message.data(), static_cast<int>(message.size()), 0));
    }
    state.counters["peers"] = static_cast<double>(server.GetPeerList().size());
    state.SetItemsProcessed(state.iterations() * peers);
}

void BM_SocketSendToBareLoop(benchmark::State& state) {
    const Sink sink;
    const int descriptor = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    std::vector<sockaddr_in> peers;
    for (int i = 0; i < state.range(0); ++i) peers.push_back(LoopbackPeer(sink.Port(), i));
    for (auto _ : state) {
        for (const sockaddr_in& peer : peers)
            benchmark::DoNotOptimize(sendto(descriptor, kPayload, sizeof kPayload - 1, MSG_NOSIGNAL,
                                            reinterpret_cast<const sockaddr*>(&peer), sizeof peer));
    }
    close(descriptor);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// One datagram from a listed peer, read by the owner: the sender is found and moved to the end.
void BM_SocketReceiveMovesSenderToEnd(benchmark::State& state) {
    PeerListServer server;
    server.SetAddressPrefix(true);
    server.OpenServer("127.0.0.1", "0", AF_INET, SOCK_DGRAM, 0);
    sockaddr_in target{};
    server.GetSocketAddress(&target);
    const int sender = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(sender, reinterpret_cast<const sockaddr*>(&local), sizeof local);
    // Once read the sender is last, so every read scans the whole list before it moves it.
    for (int i = 1; i < state.range(0); ++i) server.NotePeer(LoopbackPeer(9, i));
    server.NotePeer(LoopbackPeer(PortOf(sender), 0));
    std::vector<char> buffer(CSocketComm::kReceiveBufferSize);
    for (auto _ : state) {
        sendto(sender, kPayload, sizeof kPayload - 1, 0, reinterpret_cast<const sockaddr*>(&target), sizeof target);
        benchmark::DoNotOptimize(server.Receive(buffer.data(), static_cast<int>(buffer.size()), -1));
    }
    close(sender);
}

// The list update alone: the oldest of N peers heard again.
void BM_SocketPeerListMoveOldestToEnd(benchmark::State& state) {
    PeerListServer server;
    for (int i = 0; i < state.range(0); ++i) server.NotePeer(LoopbackPeer(9, i));
    int next = 0;
    for (auto _ : state) {
        server.NotePeer(LoopbackPeer(9, next));
        next = next + 1 == state.range(0) ? 0 : next + 1;
    }
}

}  // namespace

BENCHMARK(BM_SocketSendToAllPeers)->Arg(1)->Arg(100)->Arg(1024);
BENCHMARK(BM_SocketSendToBareLoop)->Arg(1)->Arg(100)->Arg(1024);
BENCHMARK(BM_SocketReceiveMovesSenderToEnd)->Arg(1)->Arg(100)->Arg(1024);
BENCHMARK(BM_SocketPeerListMoveOldestToEnd)->Arg(1)->Arg(100)->Arg(1024);
