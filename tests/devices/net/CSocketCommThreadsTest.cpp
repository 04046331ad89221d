// The socket object's workers racing their owner: open, receive, send to all and close at once.
// Run under ThreadSanitizer in quillmere_threads_tests.
#include <dirent.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "devices/net/CSocketComm.h"
#include "support/LoopbackSockets.h"

namespace {

using loopback::Address;
using loopback::ConnectTo;
using loopback::Datagram;
using loopback::Descriptor;
using loopback::Listener;
using loopback::PortOf;
using loopback::Prefixed;
using loopback::RecordingSocket;
using loopback::SendTo;

// Counts the threads of this process: Linux keeps one directory per thread under /proc/self/task,
// named by its number. Names starting with a dot are skipped, which leaves out "." and "..". The
// result is 0 if the folder cannot be opened.
int ThreadCount() {
    int count = 0;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (const dirent* entry = readdir(tasks)) count += entry->d_name[0] != '.';
        closedir(tasks);
    }
    return count;
}

TEST(SocketThreads, DatagramServerClosesWhileSendersAndSendToAllRun) {
    // Two sending sockets give the server two different peers, used in turn as i goes from even to
    // odd.
    const Descriptor a = Datagram();
    const Descriptor b = Datagram();
    for (int round = 0; round < 40; ++round) {
        RecordingSocket server;
        server.SetAddressPrefix(true);
        ASSERT_TRUE(server.OpenServer("127.0.0.1", "0", AF_INET, SOCK_DGRAM, 0));
        const std::uint16_t port = PortOf(server);
        ASSERT_TRUE(server.StartReceiving());
        std::atomic<bool> sending{true};
        std::thread senders([&] {
            for (int i = 0; sending.load(); ++i) SendTo(i % 2 ? a : b, port, "datagram " + std::to_string(i));
        });
        // With the address prefix switched on, outgoing data starts with its destination. The
        // all-ones address there asks for delivery to the known peers.
        const std::string all = Prefixed(Address(port, "255.255.255.255"), "to all");
        // The number of sends grows from 0 to 39 with the round, so Close falls at a different
        // moment each time. Round 0 closes right after the start.
        for (int i = 0; i < round; ++i) {
            server.Send(all.data(), static_cast<int>(all.size()), 0);
            server.GetPeerList();
        }
        server.Close();
        EXPECT_FALSE(server.IsOpen());
        // Datagrams are still being sent at this point, because sending is cleared later. The list
        // must stay empty all the same.
        EXPECT_TRUE(server.GetPeerList().empty());
        sending = false;
        // The thread uses sending and port by reference, so it must end before they go out of
        // scope.
        senders.join();
    }
}

TEST(SocketThreads, StreamClientClosesWhileConnectingOrReading) {
    const Descriptor listener = Listener();
    const std::string port = std::to_string(PortOf(listener.Get()));
    std::atomic<bool> serving{true};
    // Accepts everything and writes to it at once, so reads race the close.
    std::thread peerSide([&] {
        // Keeps the accepted connections open until the thread ends, so that it is the client that
        // closes first.
        std::vector<Descriptor> accepted;
        while (serving.load()) {
            pollfd wait{listener.Get(), POLLIN, 0};
            // Waits at most 10 ms, so that the loop looks at serving again. A plain accept could
            // block forever and the final join with it.
            if (poll(&wait, 1, 10) != 1) continue;
            accepted.emplace_back(accept(listener.Get(), nullptr, nullptr));
            // The client may have closed already. Without MSG_NOSIGNAL, writing to such a
            // connection could raise SIGPIPE and end the process.
            send(accepted.back().Get(), "welcome", 7, MSG_NOSIGNAL);
        }
    });
    for (int round = 0; round < 60; ++round) {
        RecordingSocket client;
        ASSERT_TRUE(client.OpenClient("127.0.0.1", port.c_str(), "0", AF_INET, SOCK_STREAM));
        // The remainder picks the moment of the close: 0 closes while the connect may still run, 1
        // just after the reader starts, and 2 after waiting for the welcome text.
        if (round % 3 != 0) {
            ASSERT_TRUE(client.WaitForConnectEnd());
            client.StartReceiving();
            if (round % 3 == 2) client.WaitForMessages(1);
        }
        // A new open while the earlier connect may still run cancels and joins it.
        if (round % 5 == 0 && !client.IsOpen()) client.OpenClient("127.0.0.1", port.c_str(), "0", AF_INET, SOCK_STREAM);
        client.Close();
        EXPECT_FALSE(client.IsOpen());
    }
    serving = false;
    peerSide.join();
}

TEST(SocketThreads, StreamServerClosesWhileItsPeerArrives) {
    for (int round = 0; round < 60; ++round) {
        RecordingSocket server;
        server.SetServer(true);
        ASSERT_TRUE(server.OpenServer("127.0.0.1", "0", AF_INET, SOCK_STREAM, 0));
        const std::uint16_t port = PortOf(server);
        ASSERT_TRUE(server.StartReceiving());
        std::thread peerSide([port] {
            const Descriptor peer = ConnectTo(port);
            if (peer.Get() >= 0) send(peer.Get(), "hi", 2, MSG_NOSIGNAL);
        });
        // Odd rounds close after the peer was reported. Even rounds close at once, so the peer may
        // be refused and then sends nothing.
        if (round % 2) server.WaitForStatuses(1);
        server.Close();
        peerSide.join();
        EXPECT_FALSE(server.IsOpen());
    }
}

TEST(SocketThreads, CloseCancelsAConnectThatCannotComplete) {
    // A listener with backlog 0 whose accept queue one client fills: the kernel drops the next
    // client's handshake, so that connect waits.
    const Descriptor listener = Listener(0);
    const std::uint16_t port = PortOf(listener.Get());
    const Descriptor filler = ConnectTo(port);
    ASSERT_GE(filler.Get(), 0);

    // Taken after the filler has connected, so that the later differences come from the client's
    // worker alone.
    const int threadsBefore = ThreadCount();
    RecordingSocket client;
    ASSERT_TRUE(client.OpenClient("127.0.0.1", std::to_string(port).c_str(), "0", AF_INET, SOCK_STREAM));
    // Gives a connect that could succeed or fail the time to do so. A worker still counted after
    // this is one that waits.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(ThreadCount(), threadsBefore + 1) << "the connect worker still waits";
    ASSERT_FALSE(client.IsOpen());

    // A second open cancels the first attempt and starts its own.
    ASSERT_TRUE(client.OpenClient("127.0.0.1", std::to_string(port).c_str(), "0", AF_INET, SOCK_STREAM));
    // A worker left behind by the first attempt would make this two more than before.
    EXPECT_EQ(ThreadCount(), threadsBefore + 1) << "the first connect worker was joined";

    client.Close();
    // A cancelled connect still reports its end, as one that did not connect.
    EXPECT_TRUE(client.WaitForConnectEnd());
    EXPECT_FALSE(client.Connected());
    EXPECT_FALSE(client.IsOpen());
    EXPECT_EQ(ThreadCount(), threadsBefore) << "no thread left: the connect worker was joined, not abandoned";
}

}  // namespace
