/*
 * Runs a network server component against real loopback sockets and checks it by its log, its
 * outputs and the bytes its peers read. The fixture fills the component's inputs and fires its
 * triggers through a rig, while the test itself plays the clients. Accepting and receiving happen
 * while the rig dispatches events, so a test waits in a DispatchUntil loop before it asserts on
 * them. Over TCP the order is start, join, then send; over UDP a peer becomes known by sending a
 * datagram first.
 */
#include "components/io/network/CInstNetworkServer.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <string>
#include <vector>

#include "components/io/network/NetworkStatusTokens.h"
#include "devices/net/SocketAddress.h"
#include "support/NetworkComponentRig.h"

namespace {

using loopback::Descriptor;

// Unscoped, so the values serve directly as indexes into the rig's input arrays and as trigger
// numbers. A switch such as kLogging needs both: the value is written first, then the same index
// is triggered so that the component acts on it.
enum Input { kAddress = 0, kPort = 1, kProtocol = 2, kStart = 3, kStop = 4, kData = 5, kHex = 6, kSend = 7,
             kLogging = 8, kClear = 9 };
enum Output { kRunning = 0, kIp = 1, kReceived = 2, kSent = 3, kLog = 4 };

const std::string kRunningToken(kServerRunningToken);
const std::string kNotRunningToken(kServerNotRunningToken);

class NetworkServer : public ::testing::Test {
protected:
    // Logging must be on for Join, which recognises an accepted client by a new line in the log.
    NetworkServer() : rig(CInstNetworkServer::kTypeId), port(qm::test::FreePort()) {
        rig.strings[kAddress] = "127.0.0.1";
        rig.ints[kPort] = port;
        rig.bools[kLogging] = true;
    }
    std::string Log() { return rig.Output(kLog); }
    void Start(const char* protocol = "tcp") {
        rig.strings[kProtocol] = protocol;
        rig.Trigger(kStart);
    }
    void Send(const char* data) {
        rig.strings[kData] = data;
        rig.Trigger(kSend);
    }
    // The search resumes one character after each match, so overlapping matches count too: "aa" is
    // found twice in "aaa".
    int Count(const std::string& text) {
        const std::string log = Log();
        int count = 0;
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
        return count;
    }
    // A TCP client the server has accepted (and is listening again after).
    Descriptor Join() {
        // Counted before connecting, because lines of earlier clients are still in the log: with
        // one client joined the wait ends at the second line.
        const int accepted = Count("Client connection established");
        Descriptor client = loopback::ConnectTo(port);
        EXPECT_GE(client.Get(), 0);
        // EXPECT and not ASSERT, since a gtest ASSERT needs a function returning void and this one
        // returns the client.
        EXPECT_TRUE(rig.DispatchUntil([&] { return Count("Client connection established") > accepted; })) << Log();
        return client;
    }

    qm::test::NetworkComponentRig<CInstNetworkServer> rig;
    std::uint16_t port;
};

}  // namespace

TEST_F(NetworkServer, StartsNamesItsHostAndStopsWithTheNotRunningToken) {
    Start();
    ASSERT_TRUE(rig.Flag(kRunning)) << Log();
    // The last byte of each zeroed buffer lies beyond the 255 passed on, so the text stays
    // terminated even when it fills that length.
    char name[256] = {};
    char ip[256] = {};
    ASSERT_TRUE(GetLocalHostName(name, 255));
    ASSERT_TRUE(GetLocalHostAddressText(ip, 255));
    EXPECT_EQ(Log(), std::string("Server now running on: ") + name + ", IP: " + ip + " Port: " + std::to_string(port) +
                         "\r\n");
    EXPECT_EQ(rig.Output(kIp), ip);

    const Descriptor first = Join();
    const Descriptor second = Join();
    Start();
    EXPECT_TRUE(rig.Flag(kRunning)) << "a start while running changes nothing";
    EXPECT_EQ(Count("Could not start server"), 0);

    rig.Trigger(kStop);
    // Nothing is dispatched between the trigger and these reads, so the token has to be written
    // during the stop itself.
    EXPECT_EQ(loopback::ReadSome(first), kNotRunningToken);
    EXPECT_EQ(loopback::ReadSome(second), kNotRunningToken);
    EXPECT_FALSE(rig.Flag(kRunning));
    EXPECT_EQ(rig.Output(kIp), "");
    EXPECT_TRUE(rig.OutputHas(kLog, "Server stopped running\r\n"));
    Send("x");
    EXPECT_TRUE(rig.OutputHas(kLog, "No connection - cannot send data\r\n"));
}

TEST_F(NetworkServer, ServesTenClientsAndTakesTheEleventhWhenOneLeaves) {
    Start();
    std::vector<Descriptor> clients;
    for (int i = 0; i < 10; ++i) clients.push_back(Join());
    // At the limit no socket is left to accept with, which shows as a null current socket.
    EXPECT_EQ(rig.component->GetCurrentSocket(), nullptr);
    EXPECT_EQ(Count("Exceeded max number of sockets (10)\r\n"), 1);
    const Descriptor refused = loopback::ConnectTo(port);
    EXPECT_LT(refused.Get(), 0) << "nothing listens while ten are served";

    Send("all");
    for (const Descriptor& client : clients) EXPECT_EQ(loopback::ReadSome(client), "all");
    // The output fires once for the send trigger, not once for each of the ten clients.
    EXPECT_EQ(rig.SendsOn(kSent), 1);
    EXPECT_TRUE(rig.OutputHas(kLog, "Sent 3 bytes : \"all\"\r\n"));

    clients[3].Reset();
    // The freed place is usable once the server has noticed the closed socket and listens again;
    // connecting before that would be refused like the attempt above.
    ASSERT_TRUE(rig.DispatchUntil([&] { return rig.component->GetCurrentSocket() != nullptr; })) << Log();
    EXPECT_TRUE(rig.OutputHas(kLog, "Client connection terminated\r\n"));
    const Descriptor eleventh = Join();
    Send("again");
    EXPECT_EQ(loopback::ReadSome(eleventh), "again");
    EXPECT_EQ(loopback::ReadSome(clients[9]), "again");
}

TEST_F(NetworkServer, TheStatusQueryInAnyCaseIsAnsweredToEveryPeerAndNotKept) {
    Start();
    const Descriptor asking = Join();
    const Descriptor other = Join();
    std::string query(kServerStatusQueryToken);
    // The cast to unsigned char is needed because tolower is undefined for negative char values.
    for (char& c : query) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string before = Log();
    ASSERT_EQ(send(asking.Get(), query.data(), query.size(), 0), static_cast<ssize_t>(query.size()));
    ASSERT_TRUE(rig.DispatchUntilReadable(asking));
    EXPECT_EQ(loopback::ReadSome(asking), kRunningToken);
    EXPECT_EQ(loopback::ReadSome(other), kRunningToken);
    // One more dispatch gives a late log line or output the chance to appear before their absence
    // is asserted.
    rig.Dispatch();
    EXPECT_EQ(Log(), before);
    EXPECT_EQ(rig.Output(kReceived), "");
    EXPECT_EQ(rig.SendsOn(kReceived), 0);

    // In hex mode the same bytes are data.
    rig.bools[kHex] = true;
    rig.Trigger(kHex);
    ASSERT_EQ(send(asking.Get(), query.data(), query.size(), 0), static_cast<ssize_t>(query.size()));
    ASSERT_TRUE(rig.DispatchUntil([&] { return !rig.Output(kReceived).empty(); }));
    // Hex text takes two characters for each byte with no separator, so 5 bytes would give 10
    // characters.
    EXPECT_EQ(rig.Output(kReceived).size(), 2 * query.size());
    EXPECT_TRUE(loopback::NothingToRead(other));
}

TEST_F(NetworkServer, ClearEmptiesLogAndReceivedTextAndLoggingOffHidesTheKeptLog) {
    Start();
    const Descriptor client = Join();
    ASSERT_EQ(send(client.Get(), "hello", 5, 0), 5);
    ASSERT_TRUE(rig.DispatchUntil([&] { return rig.Output(kReceived) == "hello"; }));
    EXPECT_TRUE(rig.OutputHas(kLog, "Received 5 bytes : \"hello\"\r\n"));

    rig.bools[kLogging] = false;
    rig.Trigger(kLogging);
    EXPECT_EQ(Log(), "");
    rig.bools[kLogging] = true;
    rig.Trigger(kLogging);
    EXPECT_TRUE(rig.OutputHas(kLog, "hello")) << "the kept log shows again";

    const int receivedSends = rig.SendsOn(kReceived), logSends = rig.SendsOn(kLog);
    rig.Trigger(kClear);
    EXPECT_EQ(Log(), "");
    EXPECT_EQ(rig.Output(kReceived), "");
    EXPECT_EQ(rig.SendsOn(kReceived), receivedSends + 1);
    EXPECT_EQ(rig.SendsOn(kLog), logSends + 1);
}

TEST_F(NetworkServer, APortInUseIsReportedAndNothingRuns) {
    const Descriptor other = loopback::Listener();
    rig.ints[kPort] = loopback::PortOf(other.Get());
    Start();
    EXPECT_FALSE(rig.Flag(kRunning));
    EXPECT_EQ(Log(), "Could not start server, port may already be in use\r\n");
    EXPECT_EQ(rig.Output(kIp), "");
}

TEST_F(NetworkServer, OverUdpOneSendReachesEveryPeerHeardFrom) {
    Start("Udp");
    ASSERT_TRUE(rig.Flag(kRunning)) << Log();
    const Descriptor a = loopback::Datagram();
    const Descriptor b = loopback::Datagram();
    ASSERT_TRUE(loopback::SendTo(a, port, "from a"));
    ASSERT_TRUE(rig.DispatchUntil([&] { return rig.Output(kReceived) == "from a"; }));
    ASSERT_TRUE(loopback::SendTo(b, port, "from b"));
    ASSERT_TRUE(rig.DispatchUntil([&] { return rig.Output(kReceived) == "from b"; }));
    Send("to all");
    EXPECT_EQ(loopback::ReadSome(a), "to all");
    EXPECT_EQ(loopback::ReadSome(b), "to all");

    // UDP can carry an empty datagram. It is logged as too small, and the server and the text last
    // received stay as they were.
    ASSERT_TRUE(loopback::SendTo(a, port, ""));
    ASSERT_TRUE(rig.DispatchUntilOutputHas(kLog, "Message too small\r\n")) << Log();
    EXPECT_TRUE(rig.Flag(kRunning));
    EXPECT_EQ(rig.Output(kReceived), "from b");

    rig.Trigger(kStop);
    EXPECT_EQ(loopback::ReadSome(a), kNotRunningToken);
    EXPECT_EQ(loopback::ReadSome(b), kNotRunningToken);
}

TEST_F(NetworkServer, DeletedWithClientsAndEventsQueuedItIsNeverCalled) {
    Start();
    const Descriptor client = Join();
    ASSERT_EQ(send(client.Get(), "queued", 6, 0), 6);
    // Gives the data time to reach the server's socket, so that its event can be waiting when the
    // component is deleted.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // RemoveComponent hands back ownership and reset destroys the component at once; the rig's
    // pointer is cleared next because it would dangle.
    rig.synth.GetRootModule()->GetContents().RemoveComponent(rig.component).reset();
    rig.component = nullptr;
    rig.Dispatch();
    EXPECT_EQ(loopback::ReadSome(client), kNotRunningToken) << "deleting stops the server";
}

TEST(NetworkServerType, TheOlderIdMakesTheSameClassWhichSavesTheNewOne) {
    // Built with 646 the object still reports 1115, and its pin counts match the Input and Output
    // values used above.
    CInstNetworkServer server(646, nullptr, nullptr, 0, 0);
    EXPECT_EQ(server.GetTypeId(), 1115);
    EXPECT_EQ(server.GetInputCount(), 10u);
    EXPECT_EQ(server.GetOutputCount(), 5u);
}
