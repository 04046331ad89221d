/*
 * Runs a server on an array of sockets, with m_current as the one that listens (TCP) or does all
 * the traffic (UDP). A start trigger leads to Listen; when a TCP client is accepted, its socket
 * stays with that client, and OnSocketStatus picks the next closed one and listens again. With
 * every socket taken, m_current is null and the clients are still served until a failed read frees
 * a place. Sends and status tokens go through Broadcast, and m_running guards them.
 */
#include "components/io/network/CInstNetworkServer.h"

#include <arpa/inet.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>

#include "components/io/network/NetworkSendBytes.h"
#include "components/io/network/NetworkStatusTokens.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "devices/net/SocketAddress.h"

namespace {

enum Input {
    kAddressIn = 0,
    kPortIn = 1,
    kProtocolIn = 2,
    kStartIn = 3,
    kStopIn = 4,
    kDataIn = 5,
    kHexIn = 6,
    kSendIn = 7,
    kLoggingIn = 8,
    kClearIn = 9,
};
enum Output { kRunningOut = 0, kIpOut = 1, kReceivedOut = 2, kSentOut = 3, kLogOut = 4 };

constexpr int kHostTextSize = 255;

}  // namespace

CInstNetworkServer::CInstNetworkServer(std::int16_t, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CSyncInst(kTypeId, synth, parent, x, y) {
    for (CSyncInstSocket& socket : m_sockets) {
        socket.SetOwner(this);
        // Server mode also selects the wording of the status texts, such as "Client connection
        // terminated" for a failed read.
        socket.SetServer(true);
    }
    m_current = &m_sockets[0];
    AddToAfterLoadList();
    RegisterWithModule();
}

// The workers post to this component: they end before it goes.
CInstNetworkServer::~CInstNetworkServer() {
    for (CSyncInstSocket& socket : m_sockets) socket.Close();
    UnregisterFromModule();
}

void CInstNetworkServer::Fire(WORD output) {
    if (CConnectorOut* out = OutputAt(output)) out->Send(NextTriggerId());
}

void CInstNetworkServer::Log(const CString& text, bool lineBreak) {
    if (!m_logging) return;
    m_log += text;
    if (lineBreak) m_log += "\r\n";
    Fire(kLogOut);
}

void CInstNetworkServer::ReadLogging() {
    if (CConnectorIn* input = InputAt(kLoggingIn)) m_logging = input->R2L_GetBoolean(NextTriggerId());
}

void CInstNetworkServer::ReadHex() {
    if (CConnectorIn* input = InputAt(kHexIn)) m_hex = input->R2L_GetBoolean(NextTriggerId());
    // Every socket gets the flag, also the closed ones, because any of them may serve a later
    // client.
    for (CSyncInstSocket& socket : m_sockets) socket.SetHex(m_hex);
}

void CInstNetworkServer::OnLoaded() {
    CSyncInst::OnLoaded();
    ReadLogging();
    ReadHex();
    for (WORD output : {kRunningOut, kIpOut, kReceivedOut, kSentOut}) Fire(output);
}

void CInstNetworkServer::L2R_TriggerId(TriggerId, WORD index) {
    switch (index) {
    case kStartIn:
        ReadLogging();
        // Already running: the open sockets stay as they are.
        if (!m_running) Listen();
        break;
    case kStopIn: StopServer(); break;
    case kHexIn: ReadHex(); break;
    case kSendIn: SendData(); break;
    case kLoggingIn: ReadLogging(); break;
    case kClearIn:
        m_log.Empty();
        m_received.Empty();
        Fire(kReceivedOut);
        Fire(kLogOut);
        break;
    default: break;
    }
}

bool CInstNetworkServer::R2L_GetBoolean(TriggerId, WORD index) { return index == kRunningOut && m_running; }

CString CInstNetworkServer::R2L_GetString(TriggerId, WORD index) {
    switch (index) {
    case kIpOut: return m_ipText;
    case kReceivedOut: return m_received;
    // The log is kept while logging is off but reads as empty; it shows again once logging is back
    // on.
    case kLogOut: return m_logging ? m_log : CString();
    default: return CString();
    }
}

bool CInstNetworkServer::TriggersOnLinkChange(WORD index) {
    return (index == kDataIn || index == kSendIn) && CSyncInst::TriggersOnLinkChange(index);
}

void CInstNetworkServer::Stop() {
    CSyncInst::Stop();
    // Reached from DetachLinks as well; StopServer returns at once when the server is not running.
    StopServer();
}

void CInstNetworkServer::DetachLinks() {
    CSyncInst::DetachLinks();
    Stop();
    UnregisterFromModule();
}

void CInstNetworkServer::ReattachLinks() {
    CSyncInst::ReattachLinks();
    Start();
    RegisterWithModule();
}

void CInstNetworkServer::FindCurrentSocket() {
    const auto free = std::find_if(m_sockets.begin(), m_sockets.end(), [](const CSyncInstSocket& socket) {
        return !socket.IsOpen();
    });
    // The first closed socket in array order is taken, so places left by earlier clients are used
    // again. With sockets 0 and 2 open, the next is socket 1.
    m_current = free != m_sockets.end() ? &*free : nullptr;
    if (!m_current) {
        CString line;
        line.Format("Exceeded max number of sockets (%d)", kSocketCount);
        Log(line);
    }
}

void CInstNetworkServer::Listen() {
    // No free socket: the server keeps running for the clients it has, and nothing listens for
    // now.
    if (!m_current) return;
    const TriggerId id = NextTriggerId();
    CConnectorIn* address = InputAt(kAddressIn);
    CConnectorIn* port = InputAt(kPortIn);
    CConnectorIn* protocol = InputAt(kProtocolIn);
    const CString host = address ? address->R2L_GetString(id) : CString();
    m_portText.Format("%d", port ? port->R2L_GetInt(id) : 0);
    m_tcp = !protocol || protocol->R2L_GetString(id).CompareNoCase("udp") != 0;
    // Set at each opening, since the same socket may serve TCP after UDP. In UDP each message
    // carries the peer's address in front, which Broadcast relies on.
    m_current->SetAddressPrefix(!m_tcp);
    // Address reuse: on Linux the clients served on earlier sockets hold the port, and without it
    // the next socket could not listen on it. A port another program listens on is still refused.
    const bool opened = m_tcp ? m_current->OpenServer(host, m_portText, AF_INET, SOCK_STREAM,
                                                      CSocketComm::kOptionReuseAddress)
                              : m_current->OpenServer(host, m_portText, AF_INET, SOCK_DGRAM, CSocketComm::kOptionBroadcast);
    // Tells a first start from a move to the next socket. Only the first looks up the address,
    // logs the start and sends the running token.
    const bool wasRunning = m_running;
    m_running = opened && m_current->StartReceiving();
    // A socket left open without receiving would count as taken in FindCurrentSocket, so it is
    // closed again.
    if (opened && !m_running) m_current->Close();
    Fire(kRunningOut);
    if (m_running && !wasRunning) {
        // One byte more than the size passed on, and zeroed, so the texts stay terminated even
        // when all 255 characters are filled.
        char name[kHostTextSize + 1] = {};
        char ip[kHostTextSize + 1] = {};
        GetLocalHostName(name, kHostTextSize);
        GetLocalHostAddressText(ip, kHostTextSize);
        m_ipText = ip;
        Log(CString("Server now running on: ") + name + ", IP: " + m_ipText + " Port: " + m_portText);
    }
    if (!m_running) Log("Could not start server, port may already be in use");
    // Must come after m_running is set, because SendToken refuses to send while it is false.
    if (m_running && !wasRunning) SendToken(kServerRunningToken);
    Fire(kIpOut);
}

void CInstNetworkServer::StopServer() {
    if (!m_running) return;
    // Goes out first: it needs open sockets and m_running still true.
    SendToken(kServerNotRunningToken);
    for (CSyncInstSocket& socket : m_sockets) socket.Close();
    m_running = false;
    // All ten are free again, also when every one had a client.
    m_current = &m_sockets[0];
    Fire(kRunningOut);
    m_ipText.Empty();
    Fire(kIpOut);
    Log("Server stopped running");
}

void CInstNetworkServer::OnSocketStatus(const SocketStatusReport& report) {
    // UDP has no clients to accept or lose, so its reports change nothing here; their texts are
    // still logged as separate events.
    if (!m_tcp || !report.socket) return;
    switch (report.code) {
    case SocketStatusAccepted:
        // The accepted socket is open and now belongs to its client, so the search passes over it.
        // After the tenth client it finds none, and Listen returns at once.
        FindCurrentSocket();
        Listen();
        break;
    case SocketStatusAcceptFailed:
    case SocketStatusReadFailed:
        // Closed before the search below, which considers closed sockets only.
        report.socket->Close();
        if (m_current) break;
        // All sockets were taken and nothing listened; the place that has come free lets new
        // clients in again.
        FindCurrentSocket();
        Listen();
        break;
    default: break;
    }
}

void CInstNetworkServer::Broadcast(const CString& bytes) {
    if (m_tcp) {
        for (CSyncInstSocket& socket : m_sockets) {
            // The listening socket is left out because it has no client to send to.
            if (&socket != m_current && socket.IsOpen()) socket.Send(bytes.GetString(), bytes.GetLength(), -1);
        }
        return;
    }
    if (!m_current) return;
    // In address-prefix mode the broadcast address stands for every peer heard from.
    sockaddr_in everyone{};
    everyone.sin_family = AF_INET;
    everyone.sin_port = htons(SocketPortFromText(m_portText));
    everyone.sin_addr.s_addr = INADDR_BROADCAST;
    // Built with an explicit length, because the address contains zero bytes that would end a
    // plain C string. The address takes 16 bytes, so "hi" becomes a message of 18.
    CString message(reinterpret_cast<const char*>(&everyone), static_cast<int>(sizeof everyone));
    message += bytes;
    m_current->Send(message.GetString(), message.GetLength(), -1);
}

void CInstNetworkServer::SendToken(std::string_view token) {
    if (!m_running) {
        Log("No connection - cannot send data");
        return;
    }
    Broadcast(CString(token.substr(0, kMaxNetworkSend)));
}

void CInstNetworkServer::SendData() {
    if (!m_running) {
        Log("No connection - cannot send data");
        return;
    }
    CConnectorIn* data = InputAt(kDataIn);
    const CString text = data ? data->R2L_GetString(NextTriggerId()) : CString();
    const CString bytes = NetworkSendBytes(text.View(), m_hex);
    // Text that yields no bytes ends here, without a send, an event or a log line.
    if (bytes.IsEmpty()) return;
    Broadcast(bytes);
    Fire(kSentOut);
    Log(NetworkTransferLine("Sent", bytes.GetLength(), text));
}

void CInstNetworkServer::HandleSyncEvent(SyncEvent* event) {
    switch (event->tag) {
    case kSocketReceivedTag:
        if (const CString* text = event->GetString()) {
            // A status query is answered and goes no further: it is neither stored, logged nor
            // fired as received data. The answer goes through Broadcast, so the other clients or
            // peers get it too.
            if (text->CompareNoCase(CString(kServerStatusQueryToken)) == 0) {
                SendToken(kServerRunningToken);
                break;
            }
            m_received = *text;
            Log(NetworkTransferLine("Received", ReceivedByteCount(m_received, m_hex), m_received));
            Fire(kReceivedOut);
        }
        break;
    case kSocketStatusTextTag:
        if (const CString* text = event->GetString()) Log(*text);
        break;
    case kSocketConnectingTag:
        // Without a line break, so the next log text continues on the same line.
        if (const CString* text = event->GetString()) Log(*text, false);
        break;
    case kSocketStatusTag:
        if (auto* status = dynamic_cast<SocketStatusEvent*>(event)) OnSocketStatus(*status->GetRecord());
        break;
    default: break;
    }
}
