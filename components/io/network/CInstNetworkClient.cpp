/*
 * Turns input triggers into calls on one socket and the socket's sync events into outputs and log
 * lines. Connect only starts an attempt; the connect worker's event leads to OnConnected, which
 * starts the receiving and sets m_connected, the flag that SendData and Disconnect test first.
 * Received text is kept in m_received and the log in m_log, and both are handed out through
 * R2L_GetString.
 */
#include "components/io/network/CInstNetworkClient.h"

#include <arpa/inet.h>
#include <sys/socket.h>

#include "components/io/network/NetworkSendBytes.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"

namespace {

enum Input {
    kAddressIn = 0,
    kPortIn = 1,
    kLocalPortIn = 2,
    kProtocolIn = 3,
    kConnectIn = 4,
    kDisconnectIn = 5,
    kDataIn = 6,
    kHexIn = 7,
    kSendIn = 8,
    kLoggingIn = 9,
    kClearIn = 10,
};
enum Output { kConnectedOut = 0, kReceivedOut = 1, kSentOut = 2, kLogOut = 3 };

}  // namespace

CInstNetworkClient::CInstNetworkClient(std::int16_t, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CSyncInst(kTypeId, synth, parent, x, y) {
    m_socket.SetOwner(this);
    AddToAfterLoadList();
    RegisterWithModule();
}

// The workers post to this component: they end before it goes.
CInstNetworkClient::~CInstNetworkClient() {
    m_socket.Close();
    UnregisterFromModule();
}

// The output passes on a trigger id and no value, so m_connected, m_received or m_log must hold
// its new state before this is called.
void CInstNetworkClient::Fire(WORD output) {
    if (CConnectorOut* out = OutputAt(output)) out->Send(NextTriggerId());
}

void CInstNetworkClient::Log(const CString& text) {
    if (!m_logging) return;
    m_log += text;
    m_log += "\r\n";
    Fire(kLogOut);
}

void CInstNetworkClient::ReadLogging() {
    if (CConnectorIn* input = InputAt(kLoggingIn)) m_logging = input->R2L_GetBoolean(NextTriggerId());
}

void CInstNetworkClient::ReadHex() {
    if (CConnectorIn* input = InputAt(kHexIn)) m_hex = input->R2L_GetBoolean(NextTriggerId());
    // The socket needs the flag too, because its receive worker is what turns incoming bytes into
    // hexadecimal text. With the input missing, the last value is passed on again.
    m_socket.SetHex(m_hex);
}

void CInstNetworkClient::OnLoaded() {
    CSyncInst::OnLoaded();
    // Both flags are read before the outputs fire, so whatever reacts to them meets settled
    // settings.
    ReadLogging();
    ReadHex();
    for (WORD output : {kConnectedOut, kReceivedOut, kSentOut, kLogOut}) Fire(output);
}

void CInstNetworkClient::L2R_TriggerId(TriggerId, WORD index) {
    // Read at each trigger, which is why the logging input has no case of its own below.
    ReadLogging();
    switch (index) {
    case kConnectIn: Connect(); break;
    case kDisconnectIn: Disconnect(); break;
    case kHexIn: ReadHex(); break;
    case kSendIn: SendData(); break;
    case kClearIn:
        // Fires directly instead of through Log, so clearing also reaches the output while logging
        // is off. The last received text stays.
        m_log.Empty();
        Fire(kLogOut);
        break;
    default: break;
    }
}

bool CInstNetworkClient::R2L_GetBoolean(TriggerId, WORD index) { return index == kConnectedOut && m_connected; }

CString CInstNetworkClient::R2L_GetString(TriggerId, WORD index) {
    if (index == kReceivedOut) return m_received;
    if (index == kLogOut) return m_log;
    return CString();
}

bool CInstNetworkClient::TriggersOnLinkChange(WORD index) {
    return (index == kAddressIn || index == kDataIn || index == kSendIn) && CSyncInst::TriggersOnLinkChange(index);
}

void CInstNetworkClient::Stop() {
    CSyncInst::Stop();
    Disconnect();
}

void CInstNetworkClient::DetachLinks() {
    CSyncInst::DetachLinks();
    // Closes an established connection, so a component without links does not keep one open.
    Stop();
    UnregisterFromModule();
}

void CInstNetworkClient::ReattachLinks() {
    CSyncInst::ReattachLinks();
    Start();
    RegisterWithModule();
}

void CInstNetworkClient::Connect() {
    const TriggerId id = NextTriggerId();
    CConnectorIn* address = InputAt(kAddressIn);
    CConnectorIn* port = InputAt(kPortIn);
    CConnectorIn* localPort = InputAt(kLocalPortIn);
    CConnectorIn* protocol = InputAt(kProtocolIn);
    m_address = address ? address->R2L_GetString(id) : CString();
    m_portText.Format("%d", port ? port->R2L_GetInt(id) : 0);
    CString localPortText;
    localPortText.Format("%d", localPort ? localPort->R2L_GetInt(id) : 0);
    // TCP is the default: a missing input or text other than "udp" gives it, and "UDP" or "Udp"
    // selects datagrams.
    m_tcp = !protocol || protocol->R2L_GetString(id).CompareNoCase("udp") != 0;
    // Refused while open; an attempt still under way is abandoned for this one.
    m_socket.OpenClient(m_address, m_portText, localPortText, AF_INET, m_tcp ? SOCK_STREAM : SOCK_DGRAM);
}

void CInstNetworkClient::OnConnected() {
    if (CConnectorIn* port = InputAt(kPortIn)) m_portText.Format("%d", port->R2L_GetInt(NextTriggerId()));
    // A connected socket counts as a connection only once receiving has started, so the output and
    // the log below report the result of both steps.
    m_connected = m_socket.StartReceiving();
    Fire(kConnectedOut);
    if (!m_connected) {
        Log("Couldn't find server - no connection made");
    } else if (m_tcp) {
        Log("Connection established with server: " + m_address + " on port " + m_portText);
    } else {
        // UDP has no handshake that would confirm a server, so the line shows the socket's own
        // address and port instead.
        sockaddr_in own{};
        m_socket.GetSocketAddress(&own);
        const std::uint32_t ip = ntohl(own.sin_addr.s_addr);
        CString line;
        line.Format("Socket created IP: %u.%u.%u.%u, Port: %d", ip >> 24, (ip >> 16) & 255, (ip >> 8) & 255, ip & 255,
                    ntohs(own.sin_port));
        Log(line);
    }
}

void CInstNetworkClient::Disconnect() {
    // Repeated calls, such as Stop after a disconnect trigger, end here without a second event or
    // log line.
    if (!m_connected) return;
    m_socket.Close();
    m_connected = m_socket.IsOpen();
    Fire(kConnectedOut);
    if (!m_connected) Log("Socket closed");
}

void CInstNetworkClient::SendData() {
    if (!m_connected) {
        Log("No connection - cannot send data");
        return;
    }
    CConnectorIn* data = InputAt(kDataIn);
    const CString text = data ? data->R2L_GetString(NextTriggerId()) : CString();
    const CString bytes = NetworkSendBytes(text.View(), m_hex);
    // Text that yields no bytes sends nothing, fires nothing and leaves no log line.
    if (bytes.IsEmpty()) return;
    m_socket.Send(bytes.GetString(), bytes.GetLength(), -1);
    Fire(kSentOut);
    Log(NetworkTransferLine("Sent", bytes.GetLength(), text));
}

void CInstNetworkClient::HandleSyncEvent(SyncEvent* event) {
    switch (event->tag) {
    case kSocketConnectedTag: OnConnected(); break;
    case kSocketReceivedTag:
        if (const CString* text = event->GetString()) {
            m_received = *text;
            // In hex mode the text has two digits for each byte, so the count depends on m_hex:
            // "4142" stands for two bytes.
            Log(NetworkTransferLine("Received", ReceivedByteCount(m_received, m_hex), m_received));
            Fire(kReceivedOut);
        }
        break;
    case kSocketStatusTextTag:
        if (const CString* text = event->GetString()) Log(*text);
        break;
    case kSocketStatusTag:
        // The socket posts its status text first, so the log shows the reason before Disconnect
        // adds "Socket closed". A failed read ends a TCP connection only; a UDP socket stays open.
        if (auto* status = dynamic_cast<SocketStatusEvent*>(event);
            status && m_tcp && status->GetRecord()->code == SocketStatusReadFailed)
            Disconnect();
        break;
    case kSocketConnectingTag:
        if (const CString* text = event->GetString(); text && m_tcp) Log(*text);
        break;
    default: break;
    }
}
