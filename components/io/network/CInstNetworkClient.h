#pragma once
// Connects to one TCP or UDP server and exchanges text or bytes with it; the connect and the reads
// run on the socket's workers and reach the component as sync events. Keeps a log while logging
// is on. Type 1116; the older 647 makes the same class, which then carries and saves 1116.
#include "components/io/network/CSyncInstSocket.h"
#include "core/threads/CSyncInst.h"

class CInstNetworkClient : public CSyncInst {
public:
    static constexpr std::int16_t kTypeId = 1116;

    CInstNetworkClient(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstNetworkClient() override;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    bool R2L_GetBoolean(TriggerId id, WORD index) override;
    CString R2L_GetString(TriggerId id, WORD index) override;
    bool TriggersOnLinkChange(WORD index) override;
    void OnLoaded() override;
    void Stop() override;
    void DetachLinks() override;
    void ReattachLinks() override;
    void HandleSyncEvent(SyncEvent* event) override;

    // For tests: the socket's own address.
    const CSyncInstSocket& GetSocket() const { return m_socket; }

private:
    void Connect();
    void OnConnected();
    void Disconnect();
    void SendData();
    void Log(const CString& text);
    void ReadLogging();
    void ReadHex();
    void Fire(WORD output);

    CString m_received;
    CString m_log;
    CString m_portText;
    CString m_address;
    bool m_connected = false;
    bool m_logging = false;
    bool m_tcp = true;
    bool m_hex = false;
    CSyncInstSocket m_socket;
};
