#pragma once
// Opens one serial port COMn, sets its line, sends texts or hexadecimal bytes and receives bytes
// one at a time or as messages ending at a terminator byte. A connect worker opens the port; once
// the GUI thread has configured it, one worker reads and writes it. Both hand their results over
// as sync events; the component keeps a log while logging is on. Type 586. The I/O board embeds
// one for its Bluetooth link.
#include <atomic>
#include <climits>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "components/io/devices/CInstComPortBase.h"
#include "core/threads/CStopWake.h"
#include "core/threads/CWorkerSet.h"
#include "devices/serial/ISerialPort.h"


class CInstBrixel;

class CInstComPortString : public CInstComPortBase {
public:
    static constexpr std::int16_t kTypeId = 586;
    // A message that never meets its terminator is handed on at this length.
    static constexpr std::size_t kReceiveLimit = 65536;
    static constexpr int kReadWaitMs = 10;

    enum Tag : std::int32_t {
        kConnectTag = 0,
        kStaleConnectTag = 100,
        kReceivedTag = 2,
        kWorkerLogTag = 3,
        kWrittenTag = 4,
        kTakenTag = 6,
    };

    CInstComPortString(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstComPortString() override;

    // Test hook: the ports come from this system (it outlives the component) instead of termios.
    void SetPortSystem(ISerialPortSystem* system) { m_system = system; }

    void Connect(std::int32_t number);
    void Close(bool unused = false);
    void ClearSendQueue();
    void QueueText(const CString& text);
    void ClearLog();
    void ReadTerminator();
    std::vector<std::int32_t> ListPorts();

    bool IsOpen() const { return m_open; }
    bool IsConnecting() const { return m_connecting; }

    // The settings the I/O board gives its embedded port.
    void SetDefaultBaudRate(std::int32_t rate) { m_defaultBaudRate = rate; }
    void SetHex(bool hex) { m_hex = hex; }
    void SetNoTrailingZero(bool noZero) { m_noTrailingZero = noZero; }
    // Received messages go to the board instead of output 1.
    void SetBoard(CInstBrixel* board) { m_board = board; }
    // Logging from input 11.
    void ReadLogging();

    void OnLoaded() override;
    void Stop() override;
    bool TriggersOnLinkChange(WORD index) override;
    bool R2L_GetBoolean(TriggerId id, WORD index) override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    CString R2L_GetString(TriggerId id, WORD index) override;
    std::vector<std::int32_t>* R2L_GetIntArray(TriggerId id, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    void HandleSyncEvent(SyncEvent* event) override;

protected:
    // Worker thread: read one byte (waiting up to 10 ms) and post it, or the message it ends.
    virtual void ReadByte();
    // Worker thread: write one text taken from the queue and post the outcome.
    virtual void WriteText(const CString& text);

private:
    // Shared between the component and its connect workers; the last one frees it.
    struct ConnectRecord {
        std::mutex lock;  // a leaf: nothing is called while it is held
        bool alive = true;
        std::int32_t attempt = 0;
        std::unique_ptr<ISerialPort> port;
        std::int32_t portNumber = 0;
    };

    void Log(const CString& text);
    void Fire(WORD output);
    bool HasPort();
    void OnConnectResult(const CString& text);
    void OnStaleConnect(const CString& text);
    void OnReceived(const CString& text);
    void StartWorker();
    void StopWorker();
    // Stops the worker and closes the port without a word: the destructor's close.
    void CloseQuietly();
    void PostLog(const CString& text);

    ISerialPortSystem* m_system;
    // The port lives in the record: a connect worker stores it there only while no port exists, and
    // the I/O worker uses it between its start and a close, which stops the worker first.
    std::shared_ptr<ConnectRecord> m_record = std::make_shared<ConnectRecord>();

    bool m_open = false;
    bool m_connecting = false;
    std::atomic<bool> m_logging{true};
    std::atomic<bool> m_hex{false};
    std::atomic<bool> m_noTrailingZero{false};
    // The byte that ends a message; kNoTerminator when every byte is a message.
    static constexpr std::int32_t kNoTerminator = INT32_MIN;
    std::atomic<std::int32_t> m_terminator{kNoTerminator};
    std::int32_t m_defaultBaudRate = 9600;
    CInstBrixel* m_board = nullptr;

    CString m_received;
    CString m_log;
    std::vector<std::int32_t> m_portList;
    std::string m_receiveBuffer;          // worker thread only
    ISerialPort* m_workerPort = nullptr;  // set before the worker starts, cleared after it stopped

    std::mutex m_queueMutex;  // guards the queue and the pending count; a leaf
    std::deque<CString> m_queue;
    std::int32_t m_pendingBytes = 0;

    CStopWake m_wake;
    std::unique_ptr<CWorkerThread> m_worker;
    CWorkerSet m_connectWorkers{"CInstComPortString"};
};
