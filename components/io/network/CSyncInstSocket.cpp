/*
 * Carries what the socket's workers learn over to the owning component as sync events. The connect
 * worker posts its start and then its outcome, the receive side posts each message as text, and a
 * status becomes a text followed by a record. The owner pointer and the atomic hex flag are what
 * the workers read from this object.
 */
#include "components/io/network/CSyncInstSocket.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "components/values/HexText.h"
#include "core/threads/CSyncInst.h"
#include "devices/net/SocketAddress.h"

namespace {

CString StatusText(int code, bool server) {
    switch (code) {
    case SocketStatusAccepted: return "Client connection established";
    case SocketStatusAcceptFailed: return "Failed to connect";
    case SocketStatusReadFailed: return server ? "Client connection terminated" : "Connection with server terminated";
    case SocketStatusEmptyDatagram: return "Message too small";
    default: return CString();
    }
}

}  // namespace

// Both workers use the owner and the hex flag, which go with this object.
CSyncInstSocket::~CSyncInstSocket() { Close(); }

void CSyncInstSocket::Post(std::unique_ptr<SyncEvent> event) {
    if (m_owner) m_owner->PostSyncEvent(std::move(event));
}

bool CSyncInstSocket::StartConnect() {
    // With an owner the base class starts the worker that ends up in RunConnect; the lines below
    // do the same work on the calling thread and return its result.
    if (m_owner) return CSocketComm::StartConnect();
    FillSocketAddress(&m_remoteAddress, GetRemoteHost().c_str(), GetRemotePort().c_str(), AF_INET);
    return ConnectPending(m_remoteAddress);
}

void CSyncInstSocket::RunConnect() {
    Post(std::make_unique<SyncEventString>(CString("Trying to connect..."), kSocketConnectingTag));
    FillSocketAddress(&m_remoteAddress, GetRemoteHost().c_str(), GetRemotePort().c_str(), AF_INET);
    if (ConnectPending(m_remoteAddress)) {
        Post(std::make_unique<SyncEventBool>(true, kSocketConnectedTag));
    } else {
        // A failed attempt is reported as text only, so no connected event follows it.
        Post(std::make_unique<SyncEventString>(CString("Could not connect to server"), kSocketStatusTextTag));
    }
}

void CSyncInstSocket::OnDataReceived(const char* data, int length) {
    if (!m_owner || !data) return;
    std::string_view bytes(data, static_cast<std::size_t>(std::max(length, 0)));
    if (UsesAddressPrefix()) {
        bytes = bytes.substr(0, static_cast<std::size_t>(kReceiveBufferSize));
        // A message shorter than the prefix loses all it has and ends up empty, so nothing is
        // posted for it.
        bytes.remove_prefix(std::min<std::size_t>(bytes.size(), kAddressPrefixSize));
    }
    // In hex mode "AB" becomes "4142".
    const CString text = IsHex() ? BytesToHexText(bytes) : CString(bytes);
    if (!text.IsEmpty()) Post(std::make_unique<SyncEventString>(text, kSocketReceivedTag));
}

void CSyncInstSocket::OnStatus(int code, const sockaddr_in*) {
    if (!m_owner) return;
    Post(std::make_unique<SyncEventString>(StatusText(code, IsServer()), kSocketStatusTextTag));
    // The record points to this socket, so it must still exist when the owner handles the event.
    Post(std::make_unique<SocketStatusEvent>(SocketStatusReport{code, this}, kSocketStatusTag));
}
