#pragma once
// One Emacsys unit: a USB HID device that joins a digital and analog I/O board with a GSM modem for
// short text messages. The owners (the I/O component and the text-message component, both on the
// GUI thread) ask the request gate before each command, write command reports, and step the send
// and receive sequences by reading the two phases. A reader thread parses every reply into the
// values, flags and phases below.
//
// Reports are 65 bytes, byte 0 the report ID (0). Commands: group letter in byte 1, command letter
// in byte 2, parameters from byte 3. Replies: "R" (answer) or "E" (error) in byte 1, group and
// command letters in bytes 2 and 3, data from byte 4.
//
// Threads: the owners' thread calls every operation; the reader writes the numbers, flags and
// phases (atomics, read one at a time: a value may change between two reads) and the received
// text, the sender and the other-reply record (under one lock, read as copies). Close stops and
// joins the reader (its reads wait at most kReadTimeoutMs) before it closes the handles.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <string_view>

#include "core/threads/CWorkerThread.h"
#include "devices/hid/HidReports.h"
#include "devices/hid/IHidBackend.h"

// A reply that no rule of the reader handles: its group and command letters, bytes 4 and 5, and
// bytes 6 to 9 as a little-endian number.
struct EmacsysOtherReply {
    std::array<std::uint8_t, 4> letters{};
    std::uint32_t value = 0;
};

class CEmacsysDevice {
public:
    static constexpr int kReadTimeoutMs = 100;
    static constexpr int kNoSignal = 99;
    static constexpr int kDigitalInputCount = 16;
    static constexpr int kAnalogInputCount = 8;
    static constexpr std::size_t kMessageLimit = 160;  // characters of one text message
    static constexpr std::size_t kReceivedPartLength = 40;
    static constexpr std::size_t kSentPartLength = 50;
    // A longer number does not fit one report with its zero byte.
    static constexpr std::size_t kNumberLimit = 61;

    // Types of AcquireRequest.
    enum RequestType { kRequestIo = 1, kRequestStatus = 2, kRequestSignal = 3, kRequestSending = 4, kRequestReceiving = 5 };

    // Send phases; 1 and 2222 are set by the owner.
    enum SendPhase {
        kSendIdle = 0,
        kSendStarted = 1,
        kSendPrepareWritten = 2,
        kSendPrepared = 3,
        kSendNumberWritten = 4,
        kSendPartAnswered = 5,
        kSendPartWritten = 6,
        kSendMessageWritten = 9999,
        kSendDone = 1111,
        kSendAwaitingUnit = 2222,
        kSendError = -1,
        kSendTimedOut = -2,
    };
    // Receive phases; 9999 is set by the owner.
    enum ReceivePhase {
        kReceiveIdle = 0,
        kReceivePartRequested = 1,
        kReceiveMoreParts = 2,
        kReceiveAllParts = 3,
        kReceiveSenderRequested = 4,
        kReceiveDone = 1111,
        kReceiveClearing = 9999,
        kReceiveError = -1,
    };

    CEmacsysDevice();  // on the process's hidapi back end
    explicit CEmacsysDevice(IHidBackend& backend);
    ~CEmacsysDevice();
    CEmacsysDevice(const CEmacsysDevice&) = delete;
    CEmacsysDevice& operator=(const CEmacsysDevice&) = delete;

    // Unless open: finds the unit, starts the reader and sends the start report. The open flag.
    bool Open();
    // Stops the reader, closes the unit and resets the flags, the other-reply record, the signal
    // (to 99), the status values, both part counters, both phases, the pending flags and the
    // refusal count. Texts, inputs, the log and the last request type stay.
    void Close();

    // The request gate: granted when open, both phases 0, nothing pending and, for types 3 to 5,
    // registered at the network. Refused calls of the last granted type count, and the counts end
    // a request whose reply never came.
    bool AcquireRequest(int type);

    // Command reports. Each is refused (false) on a closed unit; the send and receive commands then
    // set their phase to -1.
    bool SendStartReport();
    // Through the gate (type 1); closes first a unit whose read failed.
    bool ExchangeIo(std::uint16_t outputs);
    bool RequestSignal();
    bool RequestStatus();
    bool ClearMessage(bool flag);
    bool PrepareSend();
    // Sends the next part (at most 50 characters) of the outgoing text; the last part carries the
    // text's zero byte and counts it.
    bool SendNextPart();
    bool RequestMessagePart();
    bool RequestSender();
    bool SendMessage();
    // Refused (send phase -1) when empty or longer than kNumberLimit.
    bool SendNumber(std::string_view number);

    // Starts reading a waiting message: false while a receive is under way.
    bool StartReadMessage();
    // Keeps the text (cut to 160 characters when its parts are sent) and sends the number.
    bool BeginMessage(std::string_view text, std::string_view number);

    bool IsOpen() const { return m_open.load(); }
    bool HasReadFailed() const { return m_readFailed.load(); }
    EmacsysOtherReply GetOtherReply() const;
    int GetSignal() const { return m_signal.load(); }
    bool IsRegistered() const { return m_registered.load(); }
    int GetUnitState() const { return m_unitState.load(); }
    bool IsMessageWaiting() const { return m_messageWaiting.load(); }
    int GetReceivedPartIndex() const { return m_receivedPartIndex.load(); }
    int GetSentPartCount() const { return m_sentPartCount.load(); }
    std::string GetReceivedText() const;
    std::string GetSender() const;
    std::string GetOutgoingText() const;
    int GetSendPhase() const { return m_sendPhase.load(); }
    void SetSendPhase(int phase) { m_sendPhase = phase; }
    int GetReceivePhase() const { return m_receivePhase.load(); }
    void SetReceivePhase(int phase) { m_receivePhase = phase; }
    bool IsStatusPending() const { return m_statusPending.load(); }
    bool IsSignalPending() const { return m_signalPending.load(); }
    bool IsIoPending() const { return m_ioPending.load(); }
    int GetRefusalCount() const { return m_refusalCount.load(); }
    // False / 0 for an index out of range.
    bool GetDigitalInput(int index) const;
    std::uint16_t GetAnalogInput(int index) const;
    std::string GetLog() const;
    int GetLastRequestType() const { return m_lastRequestType.load(); }
    void SetLogEnabled(bool enabled) { m_logEnabled = enabled; }
    bool IsLogEnabled() const { return m_logEnabled.load(); }
    // Why HID devices are not available, once (for the component to show); empty otherwise.
    std::string TakeUnavailableMessage() { return m_backend.TakeUnavailableMessage(); }

private:
    using Report = std::array<std::uint8_t, kHidReportSize>;

    bool FindUnit(std::string_view idText);
    void CloseHandles();
    void WriteCommand(std::string_view bytes);
    void AppendLog(std::string_view line);

    void RunReader(std::stop_token token);
    void ReadReply(std::stop_token& token);
    void HandleReply(const Report& reply);
    void HandleAnswer(const Report& reply);
    void HandleGsmAnswer(const Report& reply);
    void HandleError(const Report& reply);
    void TakeMessagePart(const Report& reply);
    void KeepOtherReply(const Report& reply);

    IHidBackend& m_backend;
    std::unique_ptr<CWorkerThread> m_reader;  // one per opening: a worker runs once
    HidHandle m_writeHandle = nullptr;
    HidHandle m_readHandle = nullptr;
    bool m_repliesNumbered = false;  // reads begin with the report ID
    std::atomic<bool> m_open{false};
    std::atomic<bool> m_readFailed{false};
    std::atomic<int> m_signal{kNoSignal};
    std::atomic<bool> m_registered{false};
    std::atomic<int> m_unitState{0};
    std::atomic<bool> m_messageWaiting{false};
    std::atomic<int> m_receivedPartIndex{0};
    std::atomic<int> m_sentPartCount{0};
    std::atomic<int> m_sendPhase{kSendIdle};
    std::atomic<int> m_receivePhase{kReceiveIdle};
    std::atomic<bool> m_statusPending{false};
    std::atomic<bool> m_signalPending{false};
    std::atomic<bool> m_ioPending{false};
    std::atomic<int> m_refusalCount{0};
    std::array<std::atomic<bool>, kDigitalInputCount> m_digitalInputs{};
    std::array<std::atomic<std::uint16_t>, kAnalogInputCount> m_analogInputs{};
    std::atomic<int> m_lastRequestType{0};
    std::atomic<bool> m_logEnabled{false};

    mutable std::mutex m_textLock;  // guards the texts and the other-reply record
    std::string m_receivedText;
    std::string m_sender;
    std::string m_outgoingText;
    std::string m_log;
    EmacsysOtherReply m_otherReply;
};
