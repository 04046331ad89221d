#pragma once
// The socket of the network components: what its workers learn becomes sync events for the owning
// component (CSyncInst), handled on the GUI thread. Tags:
//   0 SyncEventBool      the connect worker connected the socket (true)
//   2 SyncEventString    a message arrived: its bytes, or their hexadecimal text in hex mode
//   3 SyncEventString    a status text (OnStatus), or "Could not connect to server"
//   4 SocketStatusEvent  right after the text of OnStatus: the code and the reporting socket
//   5 SyncEventString    the connect worker starts: "Trying to connect..."
// Without an owner nothing is posted and a client connects on the calling thread. The owner closes
// the socket (or destroys it) before it goes, which cancels and joins both workers, so no worker
// posts to a freed component.
#include <atomic>

#include "core/threads/SyncEvent.h"
#include "devices/net/CSocketComm.h"

class CSyncInst;
class CSyncInstSocket;

enum SocketEventTag : std::int32_t {
    kSocketConnectedTag = 0,
    kSocketReceivedTag = 2,
    kSocketStatusTextTag = 3,
    kSocketStatusTag = 4,
    kSocketConnectingTag = 5,
};

struct SocketStatusReport {
    int code;  // a SocketStatusCode
    CSyncInstSocket* socket;
};
using SocketStatusEvent = SyncEventRecord<SocketStatusReport>;

class CSyncInstSocket : public CSocketComm {
public:
    CSyncInstSocket() = default;
    ~CSyncInstSocket() override;

    // GUI thread, before the socket is opened.
    void SetOwner(CSyncInst* owner) { m_owner = owner; }
    // Received bytes become two upper-case hexadecimal digits each.
    void SetHex(bool hex) { m_hex.store(hex, std::memory_order_relaxed); }
    bool IsHex() const { return m_hex.load(std::memory_order_relaxed); }

    void RunConnect() override;
    void OnDataReceived(const char* data, int length) override;
    void OnStatus(int code, const sockaddr_in* peer) override;
    bool StartConnect() override;

private:
    void Post(std::unique_ptr<SyncEvent> event);

    CSyncInst* m_owner = nullptr;
    std::atomic<bool> m_hex{false};
};
