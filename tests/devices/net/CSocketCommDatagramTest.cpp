#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "devices/net/CSocketComm.h"
#include "platform/win32/LastError.h"
#include "support/LoopbackSockets.h"

namespace {

using loopback::Address;
using loopback::Datagram;
using loopback::Descriptor;
using loopback::NothingToRead;
using loopback::PortOf;
using loopback::Prefixed;
using loopback::ReadSome;
using loopback::RecordingSocket;
using loopback::SendTo;

sockaddr_in AddressOf(const Descriptor& peer) { return Address(PortOf(peer.Get())); }

std::vector<std::uint16_t> PortsOf(const std::vector<sockaddr_in>& peers) {
    std::vector<std::uint16_t> ports;
    for (const sockaddr_in& peer : peers) ports.push_back(ntohs(peer.sin_port));
    return ports;
}

// A datagram server in address-prefix mode on 127.0.0.1, reading.
struct PrefixServer {
    RecordingSocket server;
    std::uint16_t port = 0;

    explicit PrefixServer(bool receiving = true) {
        // Has to come before StartReceiving, because a change of mode is ignored while the worker
        // is held.
        server.SetAddressPrefix(true);
        // Port "0" lets the system pick a free port, which is read back below so that peers know
        // where to send.
        EXPECT_TRUE(server.OpenServer("127.0.0.1", "0", AF_INET, SOCK_DGRAM, CSocketComm::kOptionBroadcast));
        port = PortOf(server);
        // Tests that call Receive or only send pass false, so that no worker competes with them
        // for the datagrams.
        if (receiving) {
            EXPECT_TRUE(server.StartReceiving());
        }
    }
};

TEST(SocketDatagramServer, PrefixModeDeliversTheSenderAheadOfThePayload) {
    PrefixServer rig;
    const Descriptor a = Datagram();
    const Descriptor b = Datagram();
    ASSERT_TRUE(SendTo(a, rig.port, "one"));
    // Each datagram is awaited before the next is sent, so the message order and the peer list are
    // settled when they are compared.
    ASSERT_TRUE(rig.server.WaitForMessages(1));
    ASSERT_TRUE(SendTo(b, rig.port, "two"));
    ASSERT_TRUE(rig.server.WaitForMessages(2));
    EXPECT_EQ(PortsOf(rig.server.GetPeerList()), (std::vector<std::uint16_t>{PortOf(a.Get()), PortOf(b.Get())}));
    ASSERT_TRUE(SendTo(a, rig.port, "three"));
    ASSERT_TRUE(rig.server.WaitForMessages(3));

    const std::vector<std::string> messages = rig.server.Messages();
    EXPECT_EQ(messages[0], Prefixed(AddressOf(a), "one")) << "16 address bytes (the last 8 zero), then the payload";
    EXPECT_EQ(messages[1], Prefixed(AddressOf(b), "two"));
    EXPECT_EQ(messages[2].size(), 16u + 5u) << "the length counts the prefix";
    // The sender heard last moves to the end, listed once.
    EXPECT_EQ(PortsOf(rig.server.GetPeerList()), (std::vector<std::uint16_t>{PortOf(b.Get()), PortOf(a.Get())}));

    rig.server.SetAddressPrefix(false);
    EXPECT_TRUE(rig.server.UsesAddressPrefix()) << "ignored while the worker is held";
}

TEST(SocketDatagramServer, ADatagramOfOnlyThePrefixIsAStatus) {
    PrefixServer rig;
    const Descriptor a = Datagram();
    ASSERT_TRUE(SendTo(a, rig.port, ""));
    ASSERT_TRUE(rig.server.WaitForStatuses(1));
    EXPECT_EQ(rig.server.StatusCodes(), std::vector<int>{SocketStatusEmptyDatagram});
    EXPECT_TRUE(rig.server.Messages().empty());
    // Although no message is delivered, the sender of an empty datagram is still listed as a peer.
    EXPECT_EQ(PortsOf(rig.server.GetPeerList()), std::vector<std::uint16_t>{PortOf(a.Get())});
}

TEST(SocketDatagramServer, SendToAllReachesEveryListedPeerOnceAndDropsFailedOnes) {
    PrefixServer rig;
    std::vector<Descriptor> peers;
    for (int i = 0; i < 3; ++i) {
        peers.push_back(Datagram());
        ASSERT_TRUE(SendTo(peers.back(), rig.port, "hello"));
        ASSERT_TRUE(rig.server.WaitForMessages(static_cast<std::size_t>(i + 1)));
    }
    // A listed peer no datagram can reach: port 0.
    rig.server.NotePeer(Address(0));
    ASSERT_EQ(rig.server.GetPeerList().size(), 4u);

    const std::string all = Prefixed(Address(rig.port, "255.255.255.255"), "news");
    // The buffer holds 20 bytes, but the result counts only the four of "news". One failed peer
    // does not turn the result into an error as long as others were reached.
    EXPECT_EQ(rig.server.Send(all.data(), static_cast<int>(all.size()), 1000), 4) << "the payload length";
    for (const Descriptor& peer : peers) {
        EXPECT_EQ(ReadSome(peer), "news");
        EXPECT_TRUE(NothingToRead(peer)) << "once";
    }
    EXPECT_EQ(rig.server.GetPeerList().size(), 3u) << "the peer whose send failed is no longer listed";

    // One target.
    const std::string one = Prefixed(AddressOf(peers[1]), "only you");
    // Again without the prefix: "only you" has eight characters.
    EXPECT_EQ(rig.server.Send(one.data(), static_cast<int>(one.size()), 1000), 8);
    EXPECT_EQ(ReadSome(peers[1]), "only you");
    EXPECT_TRUE(NothingToRead(peers[0]));
}

TEST(SocketDatagramServer, SendToAllWithoutAReachablePeer) {
    PrefixServer rig(false);
    const std::string all = Prefixed(Address(rig.port, "255.255.255.255"), "news");
    // The two outcomes differ: an empty list gives 0, while a list on which every send fails gives
    // -1 and ends up empty.
    EXPECT_EQ(rig.server.Send(all.data(), static_cast<int>(all.size()), 0), 0) << "no peers";
    rig.server.NotePeer(Address(0));
    EXPECT_EQ(rig.server.Send(all.data(), static_cast<int>(all.size()), 0), -1) << "every send failed";
    EXPECT_TRUE(rig.server.GetPeerList().empty());
}

TEST(SocketDatagramServer, PrefixShorterThanSixteenBytesIsRefused) {
    PrefixServer rig(false);
    // One byte less than the address prefix needs, so both directions refuse it.
    char buffer[15] = {};
    // The error is cleared before each call, so a code left over from an earlier one cannot
    // satisfy the check.
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(rig.server.Receive(buffer, 15, 0), -1);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_USER_BUFFER);
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(rig.server.Send(buffer, 15, 0), -1);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_USER_BUFFER);
}

TEST(SocketDatagramServer, AReadIntoAShortBufferIsCutAndAnExpiredWaitFails) {
    PrefixServer rig(false);
    // Room for the 16 prefix bytes and ten of payload. Of the 1000 bytes sent, ten are delivered,
    // the result is 26, and the rest of the datagram is lost.
    char buffer[16 + 10];
    EXPECT_EQ(rig.server.Receive(buffer, sizeof buffer, 10), -1) << "nothing came";
    const Descriptor a = Datagram();
    ASSERT_TRUE(SendTo(a, rig.port, std::string(1000, 'q')));
    ASSERT_EQ(rig.server.Receive(buffer, sizeof buffer, 10000), 26);
    EXPECT_EQ(std::string(buffer + 16, 10), std::string(10, 'q'));
    const sockaddr_in sender = AddressOf(a);
    EXPECT_EQ(std::memcmp(buffer, &sender, 16), 0);
}

TEST(SocketDatagramServer, ThePeerListKeepsTheMostRecentPeers) {
    RecordingSocket server;
    // Ports 1 to kMaxPeers + 6 are noted in turn; the list holds kMaxPeers, so ports 1 to 6 fall
    // out and 7 becomes the oldest.
    const std::size_t noted = CSocketComm::kMaxPeers + 6;
    for (std::size_t i = 1; i <= noted; ++i) server.NotePeer(Address(static_cast<std::uint16_t>(i)));
    std::vector<sockaddr_in> peers = server.GetPeerList();
    ASSERT_EQ(peers.size(), CSocketComm::kMaxPeers);
    EXPECT_EQ(ntohs(peers.front().sin_port), 7) << "the six oldest dropped";
    EXPECT_EQ(ntohs(peers.back().sin_port), noted);
    // A listed peer heard again moves to the end without a second entry.
    server.NotePeer(Address(100));
    peers = server.GetPeerList();
    EXPECT_EQ(peers.size(), CSocketComm::kMaxPeers);
    EXPECT_EQ(ntohs(peers.back().sin_port), 100);
    // Port 100 was already listed, so moving it pushes nobody out and 7 stays in front.
    EXPECT_EQ(ntohs(peers.front().sin_port), 7);
    server.Close();
    EXPECT_TRUE(server.GetPeerList().empty());
}

TEST(SocketDatagramClient, ARefusedPortReadsAsAReset) {
    std::uint16_t closedPort;
    {
        // The socket closes at the end of this block, leaving a port number on which nobody
        // listens.
        const Descriptor gone = Datagram();
        closedPort = PortOf(gone.Get());
    }
    RecordingSocket client;
    ASSERT_TRUE(client.OpenClient("127.0.0.1", std::to_string(closedPort).c_str(), "0", AF_INET, SOCK_DGRAM));
    ASSERT_TRUE(client.WaitForConnectEnd());
    ASSERT_TRUE(client.Connected());
    // The send itself succeeds; the refusal comes back from the other side and shows up only in
    // the next read.
    ASSERT_EQ(client.Send("x", 1, 1000), 1);
    char buffer[64];
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(client.Receive(buffer, sizeof buffer, 10000), -1);
    EXPECT_EQ(GetLastError(), WSAECONNRESET);

    // With the worker: the failed read is status 2 and, without the prefix, ends the worker.
    ASSERT_TRUE(client.StartReceiving());
    // The read above used up the first refusal, so a second datagram is needed to make the
    // worker's read fail.
    ASSERT_EQ(client.Send("x", 1, 1000), 1);
    ASSERT_TRUE(client.WaitForWorkerEnd());
    EXPECT_EQ(client.StatusCodes(), std::vector<int>{SocketStatusReadFailed});
    // The worker's end does not close the socket; that remains the owner's task.
    EXPECT_TRUE(client.IsOpen());
}

TEST(SocketDatagramClient, ExchangesDatagramsWithItsServer) {
    const Descriptor server = Datagram();
    RecordingSocket client;
    ASSERT_TRUE(client.OpenClient("127.0.0.1", std::to_string(PortOf(server.Get())).c_str(), "0", AF_INET, SOCK_DGRAM));
    // The connection is made in the background, so the test waits for its end before receiving or
    // sending.
    ASSERT_TRUE(client.WaitForConnectEnd());
    ASSERT_TRUE(client.StartReceiving());
    ASSERT_EQ(client.Send("ask", 3, 1000), 3);
    EXPECT_EQ(ReadSome(server), "ask");
    ASSERT_TRUE(SendTo(server, PortOf(client), "answer"));
    ASSERT_TRUE(client.WaitForMessages(1));
    // Without prefix mode the message is the bare payload, with no address in front.
    EXPECT_EQ(client.Messages()[0], "answer");
}

}  // namespace
