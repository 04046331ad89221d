/*
 * Moves bytes over one IPv4 socket, with blocking work kept on two workers. A client's descriptor
 * starts in m_pendingSocket and passes to m_socket once ConnectPending succeeds; a server's goes
 * into m_socket at once. From there the read worker loops over Receive and hands results to the
 * virtual handlers. A value of -1 in m_socket is the closed mark that both threads test, so Close
 * sets it before it stops the worker and releases the descriptor only after the join. The mode
 * flags stay fixed while a read worker is held, and the peer list is guarded by m_peerLock.
 */
#include "devices/net/CSocketComm.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "devices/net/SocketAddress.h"
#include "devices/net/SocketErrors.h"
#include "platform/win32/LastError.h"
#include "platform/win32/MessageSink.h"

namespace {

constexpr const char* kOwnerName = "CSocketComm";

// Ignoring negative values lets callers pass the result of an exchange(-1) directly, even when
// nothing was held.
void CloseDescriptor(int descriptor) {
    if (descriptor >= 0) close(descriptor);
}

bool IsBroadcastTarget(const sockaddr_in& target) { return target.sin_addr.s_addr == htonl(INADDR_BROADCAST); }

// A refused port reaches a datagram read as ECONNREFUSED here; callers know it as a reset.
void SetLastDatagramReadError() {
    SetLastError(errno == ECONNREFUSED ? WSAECONNRESET : SocketErrorFromErrno(errno));
}

}  // namespace

CSocketComm::CSocketComm() = default;

CSocketComm::~CSocketComm() { Close(); }

void CSocketComm::RunConnect() {}

void CSocketComm::OnDataReceived(const char*, int) {}

void CSocketComm::OnStatus(int, const sockaddr_in*) {}

bool CSocketComm::StartConnect() {
    m_connectThread = std::make_unique<CWorkerThread>(kOwnerName);
    const bool started = m_connectThread->Start([this](std::stop_token token) {
        // A poll cannot watch a stop token, so the stop is turned into a signal on a descriptor.
        // If the stop came before this line, the callback runs during its construction and the
        // cancel is not lost.
        const std::stop_callback wake(token, [this] { m_connectWake.Signal(); });
        RunConnect();
    });
    if (!started) {
        m_connectThread.reset();
        ClosePendingSocket();
    }
    return started;
}

bool CSocketComm::OpenClient(const char* remoteHost, const char* remotePort, const char* localPort, int family,
                             int type) {
    if (IsOpen()) return false;
    // IsOpen does not see a connect still under way. Joining that worker here also means nobody
    // reads the remote texts or m_type while they are replaced below.
    EndConnect();
    const int socket = ::socket(family, type | SOCK_CLOEXEC, 0);
    if (socket < 0) {
        SetLastSocketError();
        return false;
    }
    sockaddr_in local{};
    local.sin_family = static_cast<sa_family_t>(family);
    // A null or empty port text gives 0, and the system then picks a free port.
    local.sin_port = htons(SocketPortFromText(localPort));
    if (bind(socket, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        SetLastSocketError();
        CloseDescriptor(socket);
        return false;
    }
    m_type = type;
    m_pendingSocket.store(socket);
    m_remoteHost = remoteHost != nullptr ? remoteHost : "";
    m_remotePort = remotePort != nullptr ? remotePort : "";
    // The worker may run before this call returns, so everything it reads is stored first.
    return StartConnect();
}

bool CSocketComm::OpenServer(const char* localHost, const char* localPort, int family, int type, int options) {
    if (IsOpen()) return false;
    const int socket = ::socket(family, type | SOCK_CLOEXEC, 0);
    if (socket < 0) {
        SetLastSocketError();
        return false;
    }
    const int on = 1;
    // An option that was not asked for counts as set, and broadcast is passed over for stream
    // sockets.
    const bool optionsSet =
        ((options & kOptionReuseAddress) == 0 || setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0) &&
        (type != SOCK_DGRAM || (options & kOptionBroadcast) == 0 ||
         setsockopt(socket, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) == 0);
    sockaddr_in local;
    FillSocketAddress(&local, localHost, localPort, family);
    // Linux would bind to the broadcast address, where an unknown host text ends; the system
    // refuses it as no local address.
    if (optionsSet && IsBroadcastTarget(local)) {
        SetLastError(WSAEADDRNOTAVAIL);
        CloseDescriptor(socket);
        return false;
    }
    if (!optionsSet || bind(socket, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 ||
        (type == SOCK_STREAM && listen(socket, SOMAXCONN) != 0)) {
        SetLastSocketError();
        CloseDescriptor(socket);
        return false;
    }
    m_type = type;
    // For a stream server this is the listening socket, so IsOpen is true before a peer exists;
    // RunWorker later swaps in the accepted one.
    m_socket.store(socket);
    return true;
}

bool CSocketComm::StartReceiving() {
    // A worker that ended by itself is still held until Close, so receiving cannot be started
    // again before that.
    if (m_workerThread || !IsOpen()) return false;
    // A signal left standing would make the first WaitFor return 0 and Receive fail at once.
    m_workerWake.Reset();
    m_workerThread = std::make_unique<CWorkerThread>(kOwnerName);
    const bool started = m_workerThread->Start([this](std::stop_token token) {
        const std::stop_callback wake(token, [this] { m_workerWake.Signal(); });
        // Stored on the worker before RunWorker, whose loop asks IsStopping.
        m_workerToken = token;
        RunWorker();
    });
    if (!started) m_workerThread.reset();
    return started;
}

void CSocketComm::Close() {
    if (IsOnOwnWorker()) {
        OutputDebugString(
            "CSocketComm::Close> called on the socket's own worker (from RunConnect, OnStatus or "
            "OnDataReceived): refused, it would join its own thread; the owner closes the socket\r\n");
        return;
    }
    // Goes first: a connect worker still running could otherwise store a new descriptor in
    // m_socket after the exchange below.
    EndConnect();
    // Closed from here on; the descriptor stays valid until the worker that may still use it ended.
    const int socket = m_socket.exchange(-1);
    if (socket >= 0) shutdown(socket, SHUT_RDWR);
    if (m_workerThread) {
        // The stop wakes a worker waiting in poll; the shutdown before it ends a blocking call on
        // a connected stream.
        m_workerThread->Stop();
        m_workerThread.reset();
    }
    m_workerWake.Reset();
    // The system may give a closed number to another open at once, so closing before the join
    // could let the worker read a foreign descriptor.
    CloseDescriptor(socket);
    const std::lock_guard lock(m_peerLock);
    m_peers.clear();
}

void CSocketComm::EndConnect() {
    if (m_connectThread) {
        m_connectThread->Stop();
        m_connectThread.reset();
    }
    // Reset only after the join, when no stop callback can signal any more; a leftover signal
    // would cancel the next connect.
    m_connectWake.Reset();
    ClosePendingSocket();
}

// The exchange gives the descriptor to one caller only, so a second call closes nothing.
void CSocketComm::ClosePendingSocket() { CloseDescriptor(m_pendingSocket.exchange(-1)); }

bool CSocketComm::IsOnOwnWorker() const {
    return (m_workerThread && m_workerThread->IsOnWorkerThread()) ||
           (m_connectThread && m_connectThread->IsOnWorkerThread());
}

// Connects without blocking and waits in poll for either the result or the cancel signal. The wait
// has no time-out of its own; the system's connect limit ends it otherwise.
bool CSocketComm::ConnectPending(const sockaddr_in& address) {
    const int socket = m_pendingSocket.load();
    if (socket < 0) return false;
    // Kept so that the socket can go back to its former mode, which the later reads and sends
    // expect.
    const int flags = fcntl(socket, F_GETFL);
    bool connected = false;
    if (flags >= 0 && fcntl(socket, F_SETFL, flags | O_NONBLOCK) == 0) {
        if (connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            connected = true;
        } else if (errno == EINPROGRESS) {
            pollfd waits[2] = {{socket, POLLOUT, 0}, {m_connectWake.Descriptor(), POLLIN, 0}};
            int ready;
            do {
                ready = poll(waits, 2, -1);
            } while (ready < 0 && errno == EINTR);
            // The cancel is tested first, so it wins even when the connection was completed in the
            // same moment.
            if (ready > 0 && (waits[1].revents & POLLIN) != 0) {
                errno = EINTR;  // cancelled
            } else if (ready > 0) {
                // Writable only means that the attempt ended. SO_ERROR holds its outcome: 0 is
                // connected, while ECONNREFUSED, for instance, goes into errno for the failure
                // branch below.
                int error = 0;
                socklen_t length = sizeof error;
                if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) == 0) {
                    errno = error;
                    connected = error == 0;
                }
            }
        }
    }
    if (connected && fcntl(socket, F_SETFL, flags) != 0) connected = false;
    if (!connected) {
        // Reported before the close, which may change errno.
        SetLastSocketError();
        ClosePendingSocket();
        return false;
    }
    // Ownership moves: with the pending slot at -1, a later EndConnect leaves the open socket
    // alone.
    m_socket.store(m_pendingSocket.exchange(-1));
    return true;
}

int CSocketComm::WaitFor(int socket, short events, int timeout, bool wakeOnStop) const {
    // poll skips an entry with a negative descriptor, so without wakeOnStop only the socket and
    // the time-out end the wait.
    pollfd waits[2] = {{socket, events, 0}, {wakeOnStop ? m_workerWake.Descriptor() : -1, POLLIN, 0}};
    int ready;
    do {
        ready = poll(waits, 2, timeout < 0 ? -1 : timeout);
    } while (ready < 0 && errno == EINTR);
    if (ready < 0) {
        SetLastSocketError();
        return -1;
    }
    // A stop takes precedence over a ready socket. POLLERR and POLLHUP count as ready, so that the
    // caller's next socket call fetches the actual error.
    if (ready == 0 || (waits[1].revents & POLLIN) != 0) return 0;
    if ((waits[0].revents & POLLNVAL) != 0) {
        SetLastError(WSAENOTSOCK);
        return -1;
    }
    return 1;
}

// The caller holds m_peerLock. Removing the first match is enough because NotePeer never lists a
// peer twice.
void CSocketComm::RemovePeerLocked(const sockaddr_in& peer) {
    const auto found = std::find_if(m_peers.begin(), m_peers.end(), [&](const sockaddr_in& listed) {
        return IsSamePeer(listed, peer);
    });
    if (found != m_peers.end()) m_peers.erase(found);
}

void CSocketComm::NotePeer(const sockaddr_in& peer) {
    const std::lock_guard lock(m_peerLock);
    // Removed before the size check, so a known sender in a full list of 1024 only moves to the
    // end; a new one pushes out the front entry.
    RemovePeerLocked(peer);
    if (m_peers.size() >= kMaxPeers) m_peers.erase(m_peers.begin());
    m_peers.push_back(peer);
}

int CSocketComm::Receive(char* buffer, int size, int timeout) {
    if (buffer == nullptr || size <= 0) return 0;
    const int socket = m_socket.load();
    if (socket < 0) {
        SetLastError(WSAENOTSOCK);
        return -1;
    }
    if (m_addressPrefix && size < kAddressPrefixSize) {
        SetLastError(ERROR_INVALID_USER_BUFFER);
        return -1;
    }
    // A time-out and a stop both become -1 here, without a new last error.
    if (WaitFor(socket, POLLIN, timeout, true) != 1) return -1;
    if (!m_addressPrefix) {
        const ssize_t count = recv(socket, buffer, static_cast<std::size_t>(size), 0);
        if (count < 0) {
            if (m_type == SOCK_DGRAM) {
                SetLastDatagramReadError();
            } else {
                SetLastSocketError();
            }
        }
        // A count of 0, the orderly end of a stream, is returned as -1 too, with the last error
        // left as it was.
        return count > 0 ? static_cast<int>(count) : -1;
    }
    sockaddr_in sender{};
    socklen_t senderLength = sizeof sender;
    // The payload is read straight behind the space for the address: 100 bytes received give a
    // result of 116, an empty datagram 16.
    ssize_t count = recvfrom(socket, buffer + kAddressPrefixSize, static_cast<std::size_t>(size - kAddressPrefixSize),
                             0, reinterpret_cast<sockaddr*>(&sender), &senderLength);
    if (count >= 0) {
        std::memset(sender.sin_zero, 0, sizeof sender.sin_zero);
        NotePeer(sender);
        std::memcpy(buffer, &sender, kAddressPrefixSize);
        count += kAddressPrefixSize;
    } else {
        const bool reset = errno == ECONNRESET || errno == ECONNREFUSED;
        SetLastDatagramReadError();
        const std::lock_guard lock(m_peerLock);
        // The failed read does not tell which peer refused; only with a single listed peer is it
        // clear whom to drop.
        if (reset && m_peers.size() == 1) m_peers.clear();
    }
    return count > 0 ? static_cast<int>(count) : -1;
}

int CSocketComm::Send(const char* data, int length, int timeout) {
    const int socket = m_socket.load();
    if (socket < 0 || data == nullptr || length <= 0) return 0;
    if (m_addressPrefix && length < kAddressPrefixSize) {
        SetLastError(ERROR_INVALID_USER_BUFFER);
        return -1;
    }
    // Not woken by the worker's stop: a send ends by readiness, error or its own time-out.
    const int ready = WaitFor(socket, POLLOUT, timeout, false);
    if (ready != 1) return ready;
    if (!m_addressPrefix) {
        // Without MSG_NOSIGNAL, writing to a stream the peer has closed would raise SIGPIPE, which
        // ends the process by default.
        const ssize_t sent = send(socket, data, static_cast<std::size_t>(length), MSG_NOSIGNAL);
        if (sent < 0) SetLastSocketError();
        return sent < 0 ? -1 : static_cast<int>(sent);
    }
    sockaddr_in target;
    // Copied because the caller's bytes need not be aligned for a sockaddr_in. The results below
    // count the payload only, so a length of 116 returns 100.
    std::memcpy(&target, data, kAddressPrefixSize);
    std::memset(target.sin_zero, 0, sizeof target.sin_zero);
    const char* payload = data + kAddressPrefixSize;
    const std::size_t payloadLength = static_cast<std::size_t>(length - kAddressPrefixSize);
    const auto sendTo = [&](const sockaddr_in& peer) {
        return sendto(socket, payload, payloadLength, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&peer),
                      sizeof peer);
    };
    if (!IsBroadcastTarget(target)) {
        const ssize_t sent = sendTo(target);
        if (sent < 0) SetLastSocketError();
        return sent < 0 ? -1 : static_cast<int>(sent);
    }
    // Every listed peer, never the network's broadcast address itself.
    const std::lock_guard lock(m_peerLock);
    if (m_peers.empty()) return 0;
    bool anyReached = false;
    // The predicate does the sending, once per peer. If the second of three fails, the other two
    // stay in order and the result is still the payload length.
    const auto failed = std::remove_if(m_peers.begin(), m_peers.end(), [&](const sockaddr_in& peer) {
        if (sendTo(peer) >= 0) {
            anyReached = true;
            return false;
        }
        SetLastSocketError();
        return true;
    });
    m_peers.erase(failed, m_peers.end());
    return anyReached ? static_cast<int>(payloadLength) : -1;
}

// Returns -1 for a stop as well as for an error; RunWorker tells them apart by IsOpen and
// IsStopping.
int CSocketComm::AcceptPeer(int listening) {
    if (listening < 0 || WaitFor(listening, POLLIN, -1, true) != 1) return -1;
    const int accepted = accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
    if (accepted < 0) SetLastSocketError();
    return accepted;
}

void CSocketComm::RunWorker() {
    // 16 address bytes, then the data; on the heap, one per worker.
    const auto buffer = std::make_unique<char[]>(kReceiveBufferSize);
    if (m_server && !m_addressPrefix) {
        const int listening = m_socket.load();
        const int accepted = AcceptPeer(listening);
        if (accepted < 0) {
            if (IsOpen() && !IsStopping()) OnStatus(SocketStatusAcceptFailed, nullptr);
            return;
        }
        int expected = listening;
        // Close may have put -1 here during the accept. It never saw the accepted descriptor, so
        // that one is closed here, while the listening one remains for Close to release.
        if (!m_socket.compare_exchange_strong(expected, accepted)) {
            CloseDescriptor(accepted);  // closed meanwhile
            return;
        }
        shutdown(listening, SHUT_RDWR);
        CloseDescriptor(listening);
        OnStatus(SocketStatusAccepted, nullptr);
    } else if (IsOpen()) {
        socklen_t length = kAddressPrefixSize;
        // The first 16 bytes keep the peer for the failure status, since plain reads start behind
        // them. If the call fails, the zeros from make_unique stay.
        getpeername(m_socket.load(), reinterpret_cast<sockaddr*>(buffer.get()), &length);
    }
    while (IsOpen() && !IsStopping()) {
        const int count = m_addressPrefix ? Receive(buffer.get(), kReceiveBufferSize, -1)
                                          : Receive(buffer.get() + kAddressPrefixSize, kReceiveDataSize, -1);
        if (count == -1) {
            // A read that failed because of Close is not reported.
            if (!IsOpen() || IsStopping()) break;
            sockaddr_in peer;
            std::memcpy(&peer, buffer.get(), kAddressPrefixSize);
            if (m_addressPrefix) {
                const std::lock_guard lock(m_peerLock);
                RemovePeerLocked(peer);
            }
            OnStatus(SocketStatusReadFailed, &peer);
            // A connected socket is finished after a failed read, but in address-prefix mode other
            // peers may still send, so the loop goes on.
            if (!m_addressPrefix) break;
        } else if (m_addressPrefix && count == kAddressPrefixSize) {
            // Must be tested before the general case, which would pass the bare address on as
            // data.
            OnStatus(SocketStatusEmptyDatagram, nullptr);
        } else if (count > 0) {
            OnDataReceived(m_addressPrefix ? buffer.get() : buffer.get() + kAddressPrefixSize, count);
        }
    }
}

void CSocketComm::SetServer(bool server) {
    // The worker reads the flag without a lock, so it may change only while none is held.
    if (!m_workerThread) m_server = server;
}

void CSocketComm::SetAddressPrefix(bool addressPrefix) {
    // A change between two reads would also shift where the worker expects the data in its buffer.
    if (!m_workerThread) m_addressPrefix = addressPrefix;
}

bool CSocketComm::GetPeerAddress(sockaddr_in* address) const {
    socklen_t length = sizeof *address;
    const int socket = m_socket.load();
    if (socket < 0) return false;
    if (getpeername(socket, reinterpret_cast<sockaddr*>(address), &length) != 0) {
        SetLastSocketError();
        return false;
    }
    return true;
}

bool CSocketComm::GetSocketAddress(sockaddr_in* address) const {
    // Passed in as the room available, and overwritten by the call with the address's length. For
    // a socket bound to port 0, the result shows the port the system chose.
    socklen_t length = sizeof *address;
    const int socket = m_socket.load();
    if (socket < 0) return false;
    if (getsockname(socket, reinterpret_cast<sockaddr*>(address), &length) != 0) {
        SetLastSocketError();
        return false;
    }
    return true;
}

std::vector<sockaddr_in> CSocketComm::GetPeerList() const {
    // The caller gets a copy, which it can walk while the read worker changes the list.
    const std::lock_guard lock(m_peerLock);
    return m_peers;
}
