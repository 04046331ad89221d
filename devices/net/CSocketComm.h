#pragma once
// The one socket object under the network components: an IPv4 stream or datagram socket with a
// connect worker and a read worker. A client binds a local port and connects in the background; a
// stream server accepts exactly one peer; a datagram server keeps the peers it heard from (the
// most recent last, at most kMaxPeers) and can send to all of them at once, in address-prefix mode
// where every message read or written begins with a 16-byte peer address.
//
// The owner's thread opens, sends, closes and destroys the object. RunConnect runs on the connect
// worker, RunWorker, OnDataReceived and OnStatus on the read worker; what they learn must reach
// the engine through the component's hand-over (CSyncInst::PostSyncEvent), never directly. Both
// workers are cancelled and joined by Close (bounded): none is ever killed. A subclass whose
// overrides use its own members calls Close in its own destructor, before they go.
//
// Failures are results (false, -1, 0) with the thread's last error set to the socket number of the
// failing call, or to ERROR_INVALID_USER_BUFFER for a buffer shorter than the address prefix.
#include <netinet/in.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <vector>

#include "core/threads/CStopWake.h"
#include "core/threads/CWorkerThread.h"

// The code passed to OnStatus.
enum SocketStatusCode : int {
    SocketStatusAccepted = 0,       // a stream server accepted its peer
    SocketStatusAcceptFailed = 1,   // a stream server's accept failed while the socket was open
    SocketStatusReadFailed = 2,     // a read failed or the connection ended while the socket was open
    SocketStatusEmptyDatagram = 3,  // address-prefix mode: a datagram of only the 16 address bytes
};

class CSocketComm {
public:
    static constexpr int kAddressPrefixSize = 16;
    static constexpr int kReceiveDataSize = 262144;
    static constexpr int kReceiveBufferSize = kAddressPrefixSize + kReceiveDataSize;
    static constexpr std::size_t kMaxPeers = 1024;
    // OpenServer's options.
    static constexpr int kOptionReuseAddress = 0x04;
    static constexpr int kOptionBroadcast = 0x20;  // datagram sockets only

    CSocketComm();
    CSocketComm(const CSocketComm&) = delete;
    CSocketComm& operator=(const CSocketComm&) = delete;

    // Makes the client connection; on the connect worker. The base does nothing.
    virtual void RunConnect();
    virtual ~CSocketComm();
    // One non-empty read, on the read worker. In address-prefix mode the data begins with the
    // sender's 16-byte address and the length counts it.
    virtual void OnDataReceived(const char* data, int length);
    // A SocketStatusCode, on the read worker; the peer address is given with code 2 only.
    virtual void OnStatus(int code, const sockaddr_in* peer);
    // The receive loop, on the read worker.
    virtual void RunWorker();
    // Begins the connection after OpenClient: the base starts the connect worker, which runs
    // RunConnect; a subclass may connect at once instead (ConnectPending).
    virtual bool StartConnect();

    // Binds a socket of the family and type (SOCK_STREAM 1, SOCK_DGRAM 2) to the local port text on
    // any local address and begins connecting to the remote host and port texts. An earlier
    // connect still under way is cancelled and joined first. False when open, or the socket cannot
    // be made or bound.
    bool OpenClient(const char* remoteHost, const char* remotePort, const char* localPort, int family, int type);
    // A socket bound to the local host text (null: any address) and port text, listening when it is
    // a stream socket (the system's largest backlog). Options: kOptionReuseAddress, kOptionBroadcast.
    bool OpenServer(const char* localHost, const char* localPort, int family, int type, int options);
    // Starts the read worker; false when one is held or the socket is closed.
    bool StartReceiving();
    // Marks the object closed, shuts the socket down, cancels and joins both workers, then closes
    // the descriptor and empties the peer list. Refused (with a message) on the object's own
    // workers, which would join themselves. Can be repeated.
    void Close();

    // Time-outs in milliseconds, -1 for none. Bytes read (in address-prefix mode 16 + the payload),
    // or -1; 0 for a null buffer or a size of 0.
    int Receive(char* buffer, int size, int timeout);
    // Bytes sent; 0 for a closed socket, null data, a length of 0 or an expired time-out; -1 on
    // error. In address-prefix mode the data begins with the target address; 255.255.255.255 sends
    // the payload to every listed peer (payload length when one received it, 0 for no peers, -1
    // when every send failed; a peer whose send fails is no longer listed).
    int Send(const char* data, int length, int timeout);

    bool IsOpen() const { return m_socket.load() >= 0; }
    bool IsServer() const { return m_server; }
    bool UsesAddressPrefix() const { return m_addressPrefix; }
    // Ignored while a read worker is held.
    void SetServer(bool server);
    void SetAddressPrefix(bool addressPrefix);

    bool GetPeerAddress(sockaddr_in* address) const;
    bool GetSocketAddress(sockaddr_in* address) const;
    // The datagram peers heard from, the most recent last.
    std::vector<sockaddr_in> GetPeerList() const;
    // The open socket, -1 when closed.
    int GetSocketDescriptor() const { return m_socket.load(); }

protected:
    // Connects the pending socket to the address; on the connect worker a Close or a new OpenClient
    // cancels the wait. On success the pending socket becomes the open socket; on failure it is
    // closed.
    bool ConnectPending(const sockaddr_in& address);
    // Closes the pending socket, if any.
    void ClosePendingSocket();
    // The sender of a datagram joins the end of the peer list (once), the oldest dropped past
    // kMaxPeers.
    void NotePeer(const sockaddr_in& peer);
    const std::string& GetRemoteHost() const { return m_remoteHost; }
    const std::string& GetRemotePort() const { return m_remotePort; }

    sockaddr_in m_remoteAddress{};

private:
    void EndConnect();
    bool IsOnOwnWorker() const;
    bool IsStopping() const { return m_workerToken.stop_requested(); }
    // 1 ready, 0 time-out or stop, -1 error.
    int WaitFor(int socket, short events, int timeout, bool wakeOnStop) const;
    int AcceptPeer(int listening);
    void RemovePeerLocked(const sockaddr_in& peer);

    std::unique_ptr<CWorkerThread> m_connectThread;
    std::atomic<int> m_pendingSocket{-1};
    std::atomic<int> m_socket{-1};
    std::unique_ptr<CWorkerThread> m_workerThread;
    bool m_server = false;
    bool m_addressPrefix = false;
    std::vector<sockaddr_in> m_peers;
    mutable std::mutex m_peerLock;
    std::string m_remoteHost;
    std::string m_remotePort;

    int m_type = 0;
    CStopWake m_connectWake;
    CStopWake m_workerWake;
    std::stop_token m_workerToken;  // the read worker's; read on that worker only
};
