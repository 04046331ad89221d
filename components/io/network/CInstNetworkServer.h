#pragma once
// Serves up to ten TCP clients, each on a socket of its own, listening on the next free socket
// while fewer are connected, or talks to the UDP peers it heard from; sends reach every client or
// peer. Announces the running and not-running tokens to its peers and answers the status query
// (NetworkStatusTokens.h). The sockets' workers reach the component as sync events. Type 1115; the
// older 646 makes the same class, which then carries and saves 1115.
#include <array>
#include <string_view>

#include "components/io/network/CSyncInstSocket.h"
#include "core/threads/CSyncInst.h"

class CInstNetworkServer : public CSyncInst {
public:
    static constexpr std::int16_t kTypeId = 1115;
    static constexpr int kSocketCount = 10;

    CInstNetworkServer(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstNetworkServer() override;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    bool R2L_GetBoolean(TriggerId id, WORD index) override;
    CString R2L_GetString(TriggerId id, WORD index) override;
    bool TriggersOnLinkChange(WORD index) override;
    void OnLoaded() override;
    void Stop() override;
    void DetachLinks() override;
    void ReattachLinks() override;
    void HandleSyncEvent(SyncEvent* event) override;

    // For tests: the socket the server listens on (TCP) or uses (UDP); null when all are in use.
    const CSyncInstSocket* GetCurrentSocket() const { return m_current; }

private:
    void Listen();
    void StopServer();
    void FindCurrentSocket();
    void OnSocketStatus(const SocketStatusReport& report);
    void SendData();
    // The bytes to every client, or to every UDP peer; only while running.
    void Broadcast(const CString& bytes);
    void SendToken(std::string_view token);
    void Log(const CString& text, bool lineBreak = true);
    void ReadLogging();
    void ReadHex();
    void Fire(WORD output);

    CString m_received;
    CString m_log;
    CString m_portText;
    CString m_ipText;
    bool m_tcp = true;
    bool m_running = false;
    bool m_logging = false;
    bool m_hex = false;
    std::array<CSyncInstSocket, kSocketCount> m_sockets;
    CSyncInstSocket* m_current = nullptr;
};
