/*
 * Exercises CSocketComm over real loopback sockets: a client against a plain listener, a stream
 * server that takes one peer, opens that fail, bad arguments, and a Close made from the socket's
 * own worker. The usual path is to open, wait for the background connect to end, start receiving,
 * and then compare the messages and status codes that RecordingSocket has collected. The far ends
 * are raw descriptors driven with accept, send and ReadSome, so both sides of a connection live in
 * the test process. Connecting and reading happen on worker threads, which is why the tests wait
 * before they check a result.
 */
#include "devices/net/CSocketComm.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/win32/LastError.h"
#include "support/CapturingMessageSink.h"
#include "support/LoopbackSockets.h"

namespace {

using loopback::ConnectTo;
using loopback::Descriptor;
using loopback::Listener;
using loopback::PortOf;
using loopback::ReadSome;
using loopback::RecordingSocket;

std::string PortText(std::uint16_t port) { return std::to_string(port); }

// A client connected to a plain listener, and the listener's side of the connection.
struct ConnectedClient {
    // Declared first, so the listening socket exists before the constructor body asks for its
    // port. Destruction runs the other way: peer, then client, then this listener.
    Descriptor listener = Listener();
    RecordingSocket client;
    Descriptor peer;

    // The gtest ASSERT macros cannot be used in a constructor, because they return from the
    // function. Failures here are therefore recorded without stopping the test, and tests that
    // depend on a step assert it again themselves.
    ConnectedClient() {
        EXPECT_TRUE(client.OpenClient("127.0.0.1", PortText(PortOf(listener.Get())).c_str(), "0", AF_INET, SOCK_STREAM));
        EXPECT_TRUE(client.WaitForConnectEnd());
        EXPECT_TRUE(client.Connected());
        // A completed connect leaves its connection in the listener's queue, so accept finds it
        // there and need not wait.
        peer.Reset(accept(listener.Get(), nullptr, nullptr));
    }
};

TEST(SocketClient, ConnectsInTheBackgroundThenReadsAndSends) {
    ConnectedClient rig;
    ASSERT_TRUE(rig.client.IsOpen());
    ASSERT_GE(rig.peer.Get(), 0);
    sockaddr_in peer{};
    ASSERT_TRUE(rig.client.GetPeerAddress(&peer));
    // sin_port is in network byte order, while PortOf gives a plain number, so the port is
    // converted before the comparison.
    EXPECT_EQ(ntohs(peer.sin_port), PortOf(rig.listener.Get()));

    ASSERT_TRUE(rig.client.StartReceiving());
    EXPECT_FALSE(rig.client.StartReceiving()) << "one read worker at a time";
    ASSERT_EQ(send(rig.peer.Get(), "hello", 5, 0), 5);
    ASSERT_TRUE(rig.client.WaitForMessages(1));
    EXPECT_EQ(rig.client.Messages()[0], "hello");

    EXPECT_EQ(rig.client.Send("abc", 3, -1), 3);
    EXPECT_EQ(ReadSome(rig.peer), "abc");
    EXPECT_FALSE(rig.client.OpenClient("127.0.0.1", "1", "0", AF_INET, SOCK_STREAM)) << "already open";
}

TEST(SocketClient, ThePeerClosingEndsTheWorkerButNotTheSocket) {
    ConnectedClient rig;
    ASSERT_TRUE(rig.client.StartReceiving());
    // Fetched before the peer closes, so there is an independent copy to hold against the address
    // in the worker's report.
    sockaddr_in expected{};
    rig.client.GetPeerAddress(&expected);
    rig.peer.Reset();
    ASSERT_TRUE(rig.client.WaitForWorkerEnd());
    // Comparing the whole vector also proves that the close was reported once: a second status
    // would make the vectors differ.
    ASSERT_EQ(rig.client.StatusCodes(), std::vector<int>{SocketStatusReadFailed});
    const RecordingSocket::Status status = rig.client.Statuses()[0];
    ASSERT_TRUE(status.withPeer);
    EXPECT_TRUE(IsSamePeer(status.peer, expected)) << "the peer address fetched when the worker started";
    EXPECT_TRUE(rig.client.IsOpen()) << "only the owner's Close ends the connection";

    // The role can change only when no worker is held. The worker has ended by now, but Close has
    // not yet released it, so the call has no effect here and works after Close.
    rig.client.SetServer(true);
    EXPECT_FALSE(rig.client.IsServer()) << "ignored while the (ended) worker is held";
    rig.client.Close();
    EXPECT_FALSE(rig.client.IsOpen());
    // A second Close on a closed object must change nothing.
    rig.client.Close();
    EXPECT_FALSE(rig.client.IsOpen());
    rig.client.SetServer(true);
    EXPECT_TRUE(rig.client.IsServer());
}

TEST(SocketClient, AFailedConnectClosesThePendingSocket) {
    // A port nobody listens on: the listener's, after it closed.
    std::uint16_t port;
    {
        const Descriptor listener = Listener();
        port = PortOf(listener.Get());
    }
    RecordingSocket client;
    // The open succeeds although nobody listens. The refusal arrives on the connect worker, so it
    // can be seen only once WaitForConnectEnd has returned.
    ASSERT_TRUE(client.OpenClient("127.0.0.1", PortText(port).c_str(), "0", AF_INET, SOCK_STREAM));
    ASSERT_TRUE(client.WaitForConnectEnd());
    EXPECT_FALSE(client.Connected());
    EXPECT_FALSE(client.IsOpen());

    // An unknown host is 255.255.255.255: the connect fails.
    RecordingSocket unknown;
    ASSERT_TRUE(unknown.OpenClient("no-such-host..invalid", "80", "0", AF_INET, SOCK_STREAM));
    ASSERT_TRUE(unknown.WaitForConnectEnd());
    EXPECT_FALSE(unknown.Connected());
    EXPECT_FALSE(unknown.IsOpen());
    // The object opens again after a failure.
    const Descriptor listener = Listener();
    ASSERT_TRUE(unknown.OpenClient("127.0.0.1", PortText(PortOf(listener.Get())).c_str(), "0", AF_INET, SOCK_STREAM));
}

TEST(SocketClient, ALocalPortInUseFailsTheOpen) {
    // The client is given the listener's port as its own local port. That is detected inside
    // OpenClient, so this failure comes back from the call itself and not from a later connect
    // result.
    const Descriptor listener = Listener();
    CSocketComm client;
    // Cleared first, so that an error left by an earlier call cannot satisfy the check below.
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(client.OpenClient("127.0.0.1", "80", PortText(PortOf(listener.Get())).c_str(), AF_INET, SOCK_STREAM));
    EXPECT_EQ(GetLastError(), WSAEADDRINUSE);
    EXPECT_FALSE(client.IsOpen());
}

TEST(SocketStreamServer, ServesExactlyOnePeer) {
    RecordingSocket server;
    server.SetServer(true);
    // Port 0 lets the system pick a free port, which the test then reads back with PortOf. A fixed
    // number could collide with another program.
    ASSERT_TRUE(server.OpenServer("127.0.0.1", "0", AF_INET, SOCK_STREAM, 0));
    const std::uint16_t port = PortOf(server);
    ASSERT_NE(port, 0);
    ASSERT_TRUE(server.StartReceiving());

    const Descriptor first = ConnectTo(port);
    ASSERT_GE(first.Get(), 0);
    ASSERT_TRUE(server.WaitForStatuses(1));
    EXPECT_EQ(server.StatusCodes(), std::vector<int>{SocketStatusAccepted});
    EXPECT_FALSE(server.Statuses()[0].withPeer);
    sockaddr_in peer{};
    ASSERT_TRUE(server.GetPeerAddress(&peer)) << "the accepted socket is the object's socket";
    // The peer port the server sees is the local port of the client's end of the connection.
    EXPECT_EQ(ntohs(peer.sin_port), PortOf(first.Get()));

    // The listening socket is gone: a second client is refused.
    const Descriptor second = ConnectTo(port);
    EXPECT_LT(second.Get(), 0);
    // Read right after the connect attempt, since later library calls may overwrite errno.
    EXPECT_EQ(errno, ECONNREFUSED);

    ASSERT_EQ(send(first.Get(), "ping", 4, 0), 4);
    ASSERT_TRUE(server.WaitForMessages(1));
    EXPECT_EQ(server.Messages()[0], "ping");
    EXPECT_EQ(server.Send("pong", 4, 1000), 4);
    EXPECT_EQ(ReadSome(first), "pong");
}

TEST(SocketStreamServer, CloseWhileListeningEndsTheWorkerQuietly) {
    RecordingSocket server;
    server.SetServer(true);
    ASSERT_TRUE(server.OpenServer(nullptr, "0", AF_INET, SOCK_STREAM, 0));
    ASSERT_TRUE(server.StartReceiving());
    server.Close();
    // Checked without waiting: the worker must already have ended when Close returns.
    EXPECT_TRUE(server.WorkerEnded()) << "Close joined the worker";
    EXPECT_TRUE(server.StatusCodes().empty()) << "a closed socket reports nothing";
    EXPECT_FALSE(server.IsOpen());
    // Open again on the same object.
    ASSERT_TRUE(server.OpenServer(nullptr, "0", AF_INET, SOCK_STREAM, 0));
}

// Opens a server for each row and asks the kernel which options are set. Just zero against
// non-zero is compared, because the kernel need not answer with 1. In the last row both options
// are requested on a stream socket, and broadcast must still read back as off.
TEST(SocketStreamServer, OptionsSetTheirSocketOptions) {
    const struct {
        int type;
        int options;
        int reuseAddress;
        int broadcast;
    } cases[] = {
        {SOCK_DGRAM, 0, 0, 0},
        {SOCK_DGRAM, CSocketComm::kOptionReuseAddress, 1, 0},
        {SOCK_DGRAM, CSocketComm::kOptionBroadcast, 0, 1},
        {SOCK_DGRAM, CSocketComm::kOptionReuseAddress | CSocketComm::kOptionBroadcast, 1, 1},
        {SOCK_STREAM, CSocketComm::kOptionReuseAddress | CSocketComm::kOptionBroadcast, 1, 0},  // datagram only
    };
    for (const auto& item : cases) {
        CSocketComm server;
        ASSERT_TRUE(server.OpenServer("127.0.0.1", "0", AF_INET, item.type, item.options));
        int value = -1;
        // getsockopt writes the size it used back into length. Both options are ints, so the
        // second call can take the value as the first one left it.
        socklen_t length = sizeof value;
        getsockopt(server.GetSocketDescriptor(), SOL_SOCKET, SO_REUSEADDR, &value, &length);
        EXPECT_EQ(value != 0, item.reuseAddress != 0) << item.type << " " << item.options;
        getsockopt(server.GetSocketDescriptor(), SOL_SOCKET, SO_BROADCAST, &value, &length);
        EXPECT_EQ(value != 0, item.broadcast != 0) << item.type << " " << item.options;
    }
}

TEST(SocketStreamServer, FailedOpensLeaveTheObjectClosed) {
    CSocketComm first;
    ASSERT_TRUE(first.OpenServer("127.0.0.1", "0", AF_INET, SOCK_STREAM, 0));
    EXPECT_FALSE(first.OpenServer("127.0.0.1", "0", AF_INET, SOCK_STREAM, 0)) << "already open";
    CSocketComm second;
    SetLastError(ERROR_SUCCESS);
    // Asks for the port the first server is bound to, so the bind fails and the object must stay
    // closed.
    EXPECT_FALSE(second.OpenServer("127.0.0.1", PortText(PortOf(first)).c_str(), AF_INET, SOCK_STREAM, 0));
    EXPECT_EQ(GetLastError(), WSAEADDRINUSE);
    EXPECT_FALSE(second.IsOpen());
    // An unknown host binds to 255.255.255.255, which is no local address.
    EXPECT_FALSE(second.OpenServer("no-such-host..invalid", "0", AF_INET, SOCK_DGRAM, 0));
    EXPECT_EQ(GetLastError(), WSAEADDRNOTAVAIL);
    EXPECT_FALSE(second.IsOpen());
}

// Receive and Send report trouble differently. Receive gives -1 when its time-out expires or the
// object is closed, while Send gives 0 in both cases. A null buffer or a zero length gives 0 from
// either, so a 0 from Receive does not mean a time-out.
TEST(SocketOperations, BadBuffersTimeOutsAndClosedObjects) {
    ConnectedClient rig;
    char buffer[64];
    EXPECT_EQ(rig.client.Receive(nullptr, 10, 0), 0);
    EXPECT_EQ(rig.client.Receive(buffer, 0, 0), 0);
    EXPECT_EQ(rig.client.Send(nullptr, 10, 0), 0);
    EXPECT_EQ(rig.client.Send("x", 0, 0), 0);
    EXPECT_EQ(rig.client.Receive(buffer, sizeof buffer, 20), -1) << "nothing arrives: the time-out expires";

    // Fill the connection until it takes no more: a send whose time-out expires sends nothing.
    const std::string chunk(4096, 'z');
    int sent = 0;
    int result = 0;
    // The peer never reads, so the buffers fill up and Send at last returns 0, which ends the loop
    // and stays in result. The limit of 100000 rounds stops a Send that would go on succeeding,
    // and it keeps sent in range: 100000 times 4096 is 409,600,000, which fits an int.
    for (int i = 0; i < 100000 && (result = rig.client.Send(chunk.data(), 4096, 0)) > 0; ++i) sent += result;
    EXPECT_EQ(result, 0);
    EXPECT_GT(sent, 0);

    rig.client.Close();
    EXPECT_EQ(rig.client.Send("x", 1, 0), 0);
    EXPECT_EQ(rig.client.Receive(buffer, sizeof buffer, 0), -1);
    EXPECT_FALSE(rig.client.StartReceiving());
    sockaddr_in address{};
    EXPECT_FALSE(rig.client.GetPeerAddress(&address));
    EXPECT_FALSE(rig.client.GetSocketAddress(&address));
}

// Closes from inside its own status report.
class ClosingInStatus : public RecordingSocket {
public:
    // Close comes before the recording, so once a test has seen the status it knows that the
    // refused Close has already returned.
    void OnStatus(int code, const sockaddr_in* peer) override {
        Close();
        RecordingSocket::OnStatus(code, peer);
    }
};

TEST(SocketOperations, CloseOnTheSocketsOwnWorkerIsRefused) {
    CapturingMessageSink sink;
    const Descriptor listener = Listener();
    ClosingInStatus client;
    ASSERT_TRUE(client.OpenClient("127.0.0.1", PortText(PortOf(listener.Get())).c_str(), "0", AF_INET, SOCK_STREAM));
    ASSERT_TRUE(client.WaitForConnectEnd());
    Descriptor peer(accept(listener.Get(), nullptr, nullptr));
    ASSERT_TRUE(client.StartReceiving());
    // Closing the peer makes the worker's read end, and the worker then calls OnStatus on its own
    // thread.
    peer.Reset();
    ASSERT_TRUE(client.WaitForStatuses(1));
    // Close has to join the worker, and a thread cannot join itself. The call is therefore refused
    // with a debug message and the socket stays open until another thread closes it, as the test
    // does at the end.
    EXPECT_TRUE(client.IsOpen());
    EXPECT_NE(sink.DebugText().find("CSocketComm::Close> called on the socket's own worker"), std::string::npos)
        << sink.DebugText();
    client.Close();
    EXPECT_FALSE(client.IsOpen());
}

}  // namespace
