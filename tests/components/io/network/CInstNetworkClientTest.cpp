/*
 * Drives the network client component against plain sockets on the loopback interface, over TCP
 * and UDP. Connecting finishes in the background, so a test triggers it and then dispatches
 * messages until the log or the connected flag shows the outcome; sending is judged right after
 * its trigger. The log is the main witness, which is why logging is switched on for each test of
 * the fixture. The tests cover connecting, hexadecimal mode, the size limit, failures, and
 * deletion while a connection is still being made.
 */
#include "components/io/network/CInstNetworkClient.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <string>

#include "support/NetworkComponentRig.h"

namespace {

using loopback::Descriptor;

// Connector numbers of the component, used to index the rig's values and triggers. The last test
// checks the totals, 11 inputs and 4 outputs.
enum Input { kAddress = 0, kPort = 1, kLocalPort = 2, kProtocol = 3, kConnect = 4, kDisconnect = 5, kData = 6,
             kHex = 7, kSend = 8, kLogging = 9, kClear = 10 };
enum Output { kConnected = 0, kReceived = 1, kSent = 2, kLog = 3 };

class NetworkClient : public ::testing::Test {
protected:
    NetworkClient() : rig(CInstNetworkClient::kTypeId) {
        rig.strings[kAddress] = "127.0.0.1";
        // With logging off the log stays as it is, and the waits for a log text would never be
        // met.
        rig.bools[kLogging] = true;
    }
    std::string Log() { return rig.Output(kLog); }
    // Only starts the attempt. The caller has to dispatch messages before the flag or the log can
    // tell how it went.
    void ConnectTo(std::uint16_t port, const char* protocol = "tcp") {
        rig.ints[kPort] = port;
        rig.strings[kProtocol] = protocol;
        rig.Trigger(kConnect);
    }
    void Send(const char* data) {
        rig.strings[kData] = data;
        rig.Trigger(kSend);
    }
    // A TCP server peer the client is connected to.
    Descriptor ConnectedPeer(const Descriptor& listener) {
        // The system completes a connection while it sits in the listener's queue, so the client
        // can report success before accept is called.
        ConnectTo(loopback::PortOf(listener.Get()));
        EXPECT_TRUE(rig.DispatchUntilOutputHas(kLog, "Connection established")) << Log();
        return Descriptor(accept(listener.Get(), nullptr, nullptr));
    }

    qm::test::NetworkComponentRig<CInstNetworkClient> rig;
};

}  // namespace

TEST_F(NetworkClient, ConnectsLogsAndTheServerClosingDisconnectsIt) {
    const Descriptor listener = loopback::Listener();
    const std::uint16_t port = loopback::PortOf(listener.Get());
    Descriptor peer = ConnectedPeer(listener);
    ASSERT_GE(peer.Get(), 0);
    EXPECT_EQ(Log(), "Trying to connect...\r\nConnection established with server: 127.0.0.1 on port " +
                         std::to_string(port) + "\r\n");
    EXPECT_TRUE(rig.Flag(kConnected));
    EXPECT_GE(rig.SendsOn(kConnected), 1);

    // Closing the server's end is the only cause of the disconnect here. The client notices it
    // through its messages, closes its own socket and refuses later sends without firing the sent
    // output.
    peer.Reset();
    ASSERT_TRUE(rig.DispatchUntil([&] { return !rig.Flag(kConnected); })) << Log();
    EXPECT_TRUE(rig.OutputHas(kLog, "Connection with server terminated\r\nSocket closed\r\n")) << Log();
    Send("late");
    EXPECT_TRUE(rig.OutputHas(kLog, "No connection - cannot send data\r\n"));
    EXPECT_EQ(rig.SendsOn(kSent), 0);
}

TEST_F(NetworkClient, HexModeWritesPairsAsBytesAndShowsReceivedBytesAsPairs) {
    const Descriptor listener = loopback::Listener();
    const Descriptor peer = ConnectedPeer(listener);
    rig.bools[kHex] = true;
    rig.Trigger(kHex);
    // Four digits make the two bytes 0A and 1B. The log counts the bytes but quotes the text as it
    // was given, in mixed case.
    Send("0a1B");
    EXPECT_EQ(loopback::ReadSome(peer), std::string("\x0a\x1b", 2));
    EXPECT_EQ(rig.SendsOn(kSent), 1);
    EXPECT_TRUE(rig.OutputHas(kLog, "Sent 2 bytes : \"0a1B\"\r\n")) << Log();

    ASSERT_EQ(send(peer.Get(), "\x01\xab", 2, 0), 2);
    // Received bytes are always shown in capitals here, whatever case was used for sending.
    ASSERT_TRUE(rig.DispatchUntil([&] { return rig.Output(kReceived) == "01AB"; }));
    EXPECT_TRUE(rig.OutputHas(kLog, "Received 2 bytes : \"01AB\"\r\n")) << Log();
    EXPECT_GE(rig.SendsOn(kReceived), 1);
}

TEST_F(NetworkClient, AnEmptyTextSendsNothingAndFiresNothing) {
    const Descriptor listener = loopback::Listener();
    const Descriptor peer = ConnectedPeer(listener);
    // The client is connected, so nothing but the empty text can hold the send back, and not even
    // a log line may appear.
    const std::string before = Log();
    Send("");
    EXPECT_EQ(rig.SendsOn(kSent), 0);
    EXPECT_TRUE(loopback::NothingToRead(peer));
    EXPECT_EQ(Log(), before);
}

TEST_F(NetworkClient, LinkingAWireToTheSendInputSendsOnce) {
    const Descriptor listener = loopback::Listener();
    const Descriptor peer = ConnectedPeer(listener);
    rig.strings[kData] = "wired";
    auto* send = static_cast<CConnectorIn*>(rig.component->GetInputForLink(kSend));
    // No trigger is fired in this test: the new link alone causes the send, so the text has to be
    // on the input beforehand.
    ConnectAndNotify(*rig.synth.GetRootModule(), rig.source->Out(kSend), *send);
    EXPECT_EQ(loopback::ReadSome(peer), "wired");
    EXPECT_TRUE(loopback::NothingToRead(peer));
    EXPECT_EQ(rig.SendsOn(kSent), 1);
    EXPECT_FALSE(rig.component->TriggersOnLinkChange(kConnect)) << "a new wire on connect must not connect";
}

TEST_F(NetworkClient, ALargeSendIsCutAtTheLimit) {
    const Descriptor listener = loopback::Listener();
    const Descriptor peer = ConnectedPeer(listener);
    // 300000 bytes are 37857 more than the limit of 262143, one less than 256 KiB. The rest is
    // dropped, not sent in a second piece.
    const std::string data(300000, 'x');
    Send(data.c_str());
    std::size_t received = 0;
    // TCP delivers the data in parts of any size, so they are added up. The two marker texts stand
    // for nothing to read and for a failed read, and end the loop, which could otherwise run
    // forever.
    while (received < 262143) {
        const std::string part = loopback::ReadSome(peer);
        if (part == "<none>" || part == "<error>") break;
        received += part.size();
    }
    EXPECT_EQ(received, 262143u);
    EXPECT_TRUE(loopback::NothingToRead(peer));
    EXPECT_TRUE(rig.OutputHas(kLog, "Sent 262143 bytes : \"xxx")) << "the log names what went out";
}

TEST_F(NetworkClient, FailuresAreLoggedAndLeaveItDisconnected) {
    ConnectTo(qm::test::FreePort());
    ASSERT_TRUE(rig.DispatchUntilOutputHas(kLog, "Could not connect to server")) << Log();
    EXPECT_FALSE(rig.Flag(kConnected));

    rig.strings[kAddress] = "no-such-host..invalid";
    rig.Trigger(kConnect);
    // The first failure already left this text in the log. The first and last positions differ
    // only once it is there twice, so this waits for the second failure.
    ASSERT_TRUE(rig.DispatchUntil([&] {
        const std::string log = Log();
        return log.find("Could not connect to server") != log.rfind("Could not connect to server");
    })) << Log();
    EXPECT_FALSE(rig.Flag(kConnected));
    Send("x");
    EXPECT_TRUE(rig.OutputHas(kLog, "No connection - cannot send data\r\n"));
}

TEST_F(NetworkClient, OverUdpItNamesItsOwnAddressSendsAndKeepsTheSocketAfterAReadError) {
    const Descriptor peer = loopback::Datagram();
    ConnectTo(loopback::PortOf(peer.Get()), "UDP");
    // The wait is for another text than over TCP: a UDP socket is ready once created, with no
    // server to answer.
    ASSERT_TRUE(rig.DispatchUntilOutputHas(kLog, "Socket created")) << Log();
    EXPECT_EQ(Log(), "Socket created IP: 127.0.0.1, Port: " + std::to_string(loopback::PortOf(rig.component->GetSocket())) +
                         "\r\n")
        << "no \"Trying to connect...\" over UDP";
    Send("ping");
    EXPECT_EQ(loopback::ReadSome(peer), "ping");

    // A datagram to a port nobody holds comes back refused: the read fails, the socket stays.
    rig.strings[kAddress] = "127.0.0.1";
    // Disconnecting first makes the flag false, so that the next wait for it can only be met by
    // the new socket.
    rig.Trigger(kDisconnect);
    ASSERT_FALSE(rig.Flag(kConnected));
    ConnectTo(qm::test::FreePort(), "udp");
    ASSERT_TRUE(rig.DispatchUntil([&] { return rig.Flag(kConnected); })) << Log();
    Send("nobody");
    ASSERT_TRUE(rig.DispatchUntilOutputHas(kLog, "Connection with server terminated")) << Log();
    // One more round of messages, so that a close following the failed read would have shown by
    // now.
    rig.Dispatch();
    EXPECT_TRUE(rig.Flag(kConnected));
    // Searches only from the read error onwards, because the disconnect above may have logged a
    // closed socket of its own.
    EXPECT_EQ(Log().find("Socket closed", Log().find("terminated")), std::string::npos) << Log();
}

TEST_F(NetworkClient, ClearEmptiesTheLogAndLoggingOffKeepsItAsItIs) {
    // Sending without a connection is the simplest way to get a line into the log.
    Send("x");
    EXPECT_EQ(Log(), "No connection - cannot send data\r\n");
    rig.Trigger(kClear);
    EXPECT_EQ(Log(), "");
    // The output fires for the new line and again for the clearing, so whoever shows the log
    // learns that it is empty.
    EXPECT_GE(rig.SendsOn(kLog), 2);
    rig.bools[kLogging] = false;
    Send("x");
    EXPECT_EQ(Log(), "");
}

TEST_F(NetworkClient, DeletedWhileItsConnectWorkerRunsNothingReachesFreedMemory) {
    // A listener whose queue is full keeps the connect waiting.
    const Descriptor listener = loopback::Listener(0);
    const std::uint16_t port = loopback::PortOf(listener.Get());
    // Takes up the listener's only room. Nobody accepts it, so later attempts get no answer and
    // their workers stay inside the connect.
    const Descriptor filler = loopback::ConnectTo(port);
    for (int i = 0; i < 3; ++i) {
        ConnectTo(port);
        // Destroys the component while its worker is still waiting. Three rounds leave several
        // such workers behind at once.
        rig.synth.GetRootModule()->GetContents().RemoveComponent(rig.component).reset();
        // The rig's pointer must be moved to the new component, because the next round and the log
        // check go through it.
        rig.component = static_cast<CInstNetworkClient*>(rig.synth.GetRootModule()->GetContents().AddComponent(
            std::make_unique<CInstNetworkClient>(CInstNetworkClient::kTypeId, &rig.synth, rig.synth.GetRootModule(), 0, 0)));
    }
    // Delivers whatever the old workers have posted by now; none of it may end up in the component
    // that took their place.
    rig.Dispatch();
    EXPECT_EQ(Log(), "") << "the new component heard nothing of the old ones";
}

TEST(NetworkClientType, TheOlderIdMakesTheSameClassWhichSavesTheNewOne) {
    // Built without a synth or module: the type and the connectors are settled by the constructor
    // alone. The older id 647 turns into 1116 at once.
    CInstNetworkClient client(647, nullptr, nullptr, 0, 0);
    EXPECT_EQ(client.GetTypeId(), 1116);
    EXPECT_EQ(client.GetInputCount(), 11u);
    EXPECT_EQ(client.GetOutputCount(), 4u);
}
