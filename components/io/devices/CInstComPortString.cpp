/*
 * Runs one serial port between the GUI thread and two kinds of worker. A connect worker opens the
 * port into a shared record and posts the outcome; the GUI thread then configures the port and
 * starts the I/O worker. That worker alternates between a short wait for a byte and writing one
 * queued text, and its events come back through HandleSyncEvent as log lines, output triggers or
 * calls to the board. The record's attempt number, raised by each close, tells a current open from
 * an overtaken one. A close takes the port out of the record, stops the worker and only then
 * closes the port, because the worker holds a plain pointer to it.
 */
#include "components/io/devices/CInstComPortString.h"

#include <cstdio>
#include <stop_token>
#include <utility>

#include "components/io/devices/CInstBrixel.h"
#include "components/values/HexText.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/threads/CWorkerThread.h"
#include "core/threads/SyncEvent.h"
#include "devices/serial/ISerialPort.h"

namespace {

// The values are the connector indexes passed to InputAt and switched on in L2R_TriggerId, so they
// must match the order of the inputs.
enum Input : WORD {
    kPortIn = 0,
    kBaudIn = 1,
    kStopBitsIn = 2,
    kParityIn = 3,
    kDataBitsIn = 4,
    kConnectIn = 5,
    kCloseIn = 6,
    kTextIn = 7,
    kTerminatorIn = 8,
    kSendIn = 9,
    kHexIn = 10,
    kLoggingIn = 11,
    kClearLogIn = 12,
    kNoZeroIn = 13,
    kListIn = 14,
    kClearQueueIn = 15,
};
enum Output : WORD {
    kOpenOut = 0,
    kReceivedOut = 1,
    kWrittenOut = 2,
    kLogOut = 3,
    kPortsOut = 4,
    kConnectingOut = 5,
    kPendingOut = 6,
};

CString Printed(const char* format, std::int32_t a, std::int32_t b = 0) {
    CString text;
    text.Format(format, a, b);
    return text;
}

// The texts may hold zero bytes: they are joined, not formatted.
CString CountedText(const char* head, const CString& text) {
    CString line(head);
    line += " : \"";
    line += text;
    line += "\"\r\n";
    return line;
}

// The number after the first ':' (or at the start when first is false) of a "%d:%d" text.
std::int32_t NumberIn(const CString& text, bool afterColon) {
    std::string_view view = text.View();
    if (afterColon) {
        // "S:7:4" leaves "7:4", and the scan stops at the next colon, giving 7. Without a colon
        // the view is empty and the result stays 0.
        const std::size_t colon = view.find(':');
        view = colon == std::string_view::npos ? std::string_view() : view.substr(colon + 1);
    }
    std::int32_t number = 0;
    std::sscanf(std::string(view).c_str(), "%d", &number);
    return number;
}

}  // namespace

CInstComPortString::CInstComPortString(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstComPortBase(typeId, synth, parent, x, y), m_system(&GetSerialPortSystem()) {
    AddToAfterLoadList();
}

CInstComPortString::~CInstComPortString() {
    // The I/O worker uses this object, so it is stopped before anything else goes.
    CloseQuietly();
    {
        std::lock_guard lock(m_record->lock);
        // From here a connect worker that finishes late closes its port and returns without
        // posting to this object. It checks the flag and posts under the same lock, so the flag
        // cannot change between the two.
        m_record->alive = false;
    }
    m_connectWorkers.StopAll();
}

void CInstComPortString::Fire(WORD output) {
    if (CConnectorOut* out = OutputAt(output)) out->Send(NextTriggerId());
}

void CInstComPortString::Log(const CString& text) {
    if (!m_logging) return;
    m_log += text;
    Fire(kLogOut);
}

void CInstComPortString::PostLog(const CString& text) {
    // m_log belongs to the GUI thread, so the worker sends its line as an event. Log tests the
    // switch again on arrival: a line posted before logging went off is dropped.
    if (m_logging) PostSyncEvent(std::make_unique<SyncEventString>(text, kWorkerLogTag));
}

bool CInstComPortString::HasPort() {
    std::lock_guard lock(m_record->lock);
    return m_record->port != nullptr;
}

void CInstComPortString::ClearSendQueue() {
    {
        std::lock_guard lock(m_queueMutex);
        m_queue.clear();
        m_pendingBytes = 0;
    }
    // Sent after the lock is released: a receiver that reads the pending count in answer takes the
    // same mutex, which is not recursive.
    Fire(kPendingOut);
}

void CInstComPortString::QueueText(const CString& text) {
    {
        std::lock_guard lock(m_queueMutex);
        m_queue.push_back(text);
        // Counted in characters as queued; the worker takes off the same length when it removes
        // the text.
        m_pendingBytes += text.GetLength();
    }
    Fire(kPendingOut);
}

void CInstComPortString::ClearLog() {
    m_log.Empty();
    Fire(kLogOut);
}

void CInstComPortString::ReadTerminator() {
    CConnectorIn* input = InputAt(kTerminatorIn);
    if (input && !input->GetLinks().empty()) {
        const std::int32_t value = input->R2L_GetInt(NextTriggerId());
        // An input of -1 means no terminator, while 0 is a real one, the zero byte. A value
        // outside 0 to 255 matches no byte, so messages then end only at kReceiveLimit.
        m_terminator = value == -1 ? kNoTerminator : value;
    } else {
        m_terminator = kNoTerminator;
    }
}

std::vector<std::int32_t> CInstComPortString::ListPorts() { return m_system->ListPorts(); }

void CInstComPortString::Connect(std::int32_t number) {
    // One attempt at a time: the flag falls only when the GUI thread has handled the outcome,
    // current or stale.
    if (m_connecting) {
        Log(Printed("Cannot connect to COM%d while connecting to another port\r\n", number));
        return;
    }
    m_connecting = true;
    Fire(kConnectingOut);
    // Asks the record, not m_open, because a port whose configuration failed is still held there.
    // Closing before the worker starts also means the worker reads the attempt number this close
    // has raised.
    if (HasPort()) Close();
    Log(Printed("Trying to connect to COM%d\r\n", number));

    // The worker shares ownership of the record, so the lock and the alive flag outlive the
    // component if it goes first.
    std::shared_ptr<ConnectRecord> record = m_record;
    ISerialPortSystem* system = m_system;
    m_connectWorkers.Start([this, record, system, number](std::stop_token) {
        std::int32_t attempt = 0;
        {
            std::lock_guard lock(record->lock);
            attempt = record->attempt;
        }
        // Opened without the lock, so a close on the GUI thread need not wait for it.
        std::unique_ptr<ISerialPort> port = system->Open(number);
        const bool opened = port && port->CanReadState();
        if (port && !opened) {
            port->Close();
            port.reset();
        }
        std::lock_guard lock(record->lock);
        if (!record->alive) {
            if (port) port->Close();
            return;
        }
        // If the worker read attempt 4 and a close made it 5 during the open, the port is
        // unwanted: it is closed here and never reaches the record.
        if (attempt == record->attempt) {
            if (opened) {
                record->port = std::move(port);
                record->portNumber = number;
            }
            // An empty text means success; a failure carries port and attempt, as in "7:4".
            PostSyncEvent(std::make_unique<SyncEventString>(
                opened ? CString() : Printed("%d:%d", number, attempt), kConnectTag));
        } else {
            if (port) port->Close();
            PostSyncEvent(std::make_unique<SyncEventString>(
                Printed(opened ? "S:%d:%d" : "F:%d:%d", number, attempt), kStaleConnectTag));
        }
    });
}

void CInstComPortString::Close(bool) {
    std::unique_ptr<ISerialPort> port;
    std::int32_t number = -1;
    {
        std::lock_guard lock(m_record->lock);
        // Raised even when no port is held, which is how a close cancels an open still in
        // progress.
        ++m_record->attempt;
        port = std::move(m_record->port);
        number = m_record->portNumber;
        if (port) m_record->portNumber = -1;
    }
    if (!port) {
        Log("Trying to close but No COM port open\r\n");
        return;
    }
    Log(Printed("Trying to close COM%d\r\n", number));
    // Must come before the port is closed and freed, as the worker may be reading or writing
    // through it.
    StopWorker();
    m_open = false;
    Fire(kOpenOut);
    Log(Printed(port->Close() ? "COM%d:Closed\r\n" : "COM%d:Failed to close\r\n", number));
}

void CInstComPortString::CloseQuietly() {
    std::unique_ptr<ISerialPort> port;
    {
        std::lock_guard lock(m_record->lock);
        ++m_record->attempt;
        port = std::move(m_record->port);
    }
    StopWorker();
    m_open = false;
    if (port) port->Close();
}

void CInstComPortString::StopWorker() {
    // Does nothing without a worker. The pointer is cleared last because the worker reads it
    // without a lock.
    if (!m_worker) return;
    m_worker->Stop();
    m_worker.reset();
    m_workerPort = nullptr;
}

void CInstComPortString::StartWorker() {
    ISerialPort* port = nullptr;
    {
        std::lock_guard lock(m_record->lock);
        port = m_record->port.get();
    }
    if (!port) return;
    m_workerPort = port;
    m_receiveBuffer.clear();
    // Stopping an earlier worker leaves the wake signalled; a new one has to start with it clear.
    m_wake.Reset();
    m_worker = std::make_unique<CWorkerThread>("CInstComPortString");
    m_worker->Start([this](std::stop_token token) {
        // A stop request signals the descriptor that the read and the write are given, so a wait
        // in progress can end early.
        const std::stop_callback wake(token, [this] { m_wake.Signal(); });
        while (!token.stop_requested()) {
            // One read, then at most one text per pass: on a quiet line a queued text waits about
            // 10 ms, and a long queue does not shut out reading.
            ReadByte();
            CString text;
            bool taken = false;
            {
                std::lock_guard lock(m_queueMutex);
                if (!m_queue.empty()) {
                    text = std::move(m_queue.front());
                    m_queue.pop_front();
                    m_pendingBytes -= text.GetLength();
                    taken = true;
                }
            }
            if (taken) {
                // The pending count has already fallen, so this is announced before the write; the
                // written event follows only if the write succeeds.
                PostSyncEvent(std::make_unique<SyncEventBool>(true, kTakenTag));
                WriteText(text);
            }
        }
    });
}

void CInstComPortString::ReadByte() {
    std::uint8_t byte = 0;
    if (!m_workerPort || !m_workerPort->ReadByte(byte, kReadWaitMs, m_wake.Descriptor())) return;
    // Built with an explicit length, so a zero byte survives as a one-character text. In hex mode
    // byte 10 becomes "0A".
    char form[3] = {static_cast<char>(byte), 0, 0};
    int formLength = 1;
    if (m_hex) {
        std::snprintf(form, sizeof form, "%02X", byte);
        formLength = 2;
    }
    // Read once, so a change on the GUI thread cannot fall between the two tests below.
    const std::int32_t terminator = m_terminator;
    if (terminator == kNoTerminator) {
        PostSyncEvent(std::make_unique<SyncEventString>(CString(form, formLength), kReceivedTag));
        return;
    }
    // Compares the raw byte, in hex mode too. The terminator is not part of the message, and two
    // in a row post an empty one.
    if (byte == terminator) {
        PostSyncEvent(std::make_unique<SyncEventString>(CString(std::string_view(m_receiveBuffer)), kReceivedTag));
        m_receiveBuffer.clear();
        return;
    }
    m_receiveBuffer.append(form, static_cast<std::size_t>(formLength));
    // The limit counts characters: in hex mode 65536 of them are 32768 received bytes.
    if (m_receiveBuffer.size() >= kReceiveLimit) {
        PostSyncEvent(std::make_unique<SyncEventString>(CString(std::string_view(m_receiveBuffer)), kReceivedTag));
        m_receiveBuffer.clear();
    }
}

void CInstComPortString::WriteText(const CString& text) {
    // Read once, so the conversion and the log line agree if the setting changes during the write.
    const bool hex = m_hex;
    CString bytes;
    if (hex) {
        bytes = HexTextToBytes(text.View());
    } else {
        bytes = text;
        // Text "AB" goes out as three bytes, while the log line counts two.
        if (!m_noTrailingZero) bytes += CString('\0');
    }
    const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes.GetString()),
                                             static_cast<std::size_t>(bytes.GetLength()));
    // The text has already left the queue, so a failed write is logged and not tried again.
    if (!m_workerPort || !m_workerPort->Write(data, m_wake.Descriptor())) {
        PostLog("Sending data failed\r\n");
        return;
    }
    PostSyncEvent(std::make_unique<SyncEventBool>(true, kWrittenTag));
    if (hex)
        PostLog(CountedText(Printed("Sent %d bytes of hex", text.GetLength() / 2), text));
    else
        PostLog(CountedText(Printed("Sent %d bytes", text.GetLength()), text));
}

void CInstComPortString::OnConnectResult(const CString& text) {
    if (!text.IsEmpty()) {
        Log(Printed("Connect Failed on COM%d\r\n", NumberIn(text, false)));
        m_open = false;
        Fire(kOpenOut);
    } else {
        ClearSendQueue();
        ISerialPort* port = nullptr;
        std::int32_t number = 0;
        {
            std::lock_guard lock(m_record->lock);
            port = m_record->port.get();
            number = m_record->portNumber;
        }
        // A close between the worker's post and this call leaves no port in the record, although
        // the event reports success.
        if (!port || !port->CanReadState()) {
            Log("Closed before complete");
            std::unique_ptr<ISerialPort> gone;
            {
                std::lock_guard lock(m_record->lock);
                gone = std::move(m_record->port);
            }
            if (gone) gone->Close();
            m_open = false;
            Fire(kOpenOut);
        } else {
            const TriggerId id = NextTriggerId();
            SerialLineSettings settings;
            CConnectorIn* baud = InputAt(kBaudIn);
            // Baud rate and data bits fall back to the default rate and 8 when unlinked; stop bits
            // and parity take whatever their inputs return.
            settings.baudRate = baud && !baud->GetLinks().empty() ? baud->R2L_GetInt(id) : m_defaultBaudRate;
            if (CConnectorIn* stop = InputAt(kStopBitsIn)) settings.stopBitsCode = stop->R2L_GetInt(id);
            if (CConnectorIn* parity = InputAt(kParityIn)) settings.parityCode = parity->R2L_GetInt(id);
            CConnectorIn* dataBits = InputAt(kDataBitsIn);
            settings.dataBits = dataBits && !dataBits->GetLinks().empty() ? dataBits->R2L_GetInt(id) : 8;
            if (!port->Configure(settings)) {
                Log("Failed to set configuration for port\r\n");
                m_open = false;
                Fire(kOpenOut);
            } else {
                m_open = true;
                Fire(kOpenOut);
                // Read before the worker starts, so the first byte is already judged by the
                // current terminator.
                ReadTerminator();
                Log(Printed("COM%d:Open\r\n", number));
                // Triggers sent since the first clearing may have led others to queue texts; the
                // worker starts with an empty queue.
                ClearSendQueue();
                StartWorker();
            }
        }
    }
    // Lowered last, so a connect request made from the triggers above is still refused.
    m_connecting = false;
    Fire(kConnectingOut);
}

void CInstComPortString::OnStaleConnect(const CString& text) {
    // "F:7:4" is a failure on port 7, "S:7:4" a late success. m_open is left alone, since a stale
    // attempt stored no port.
    const bool failed = text.GetLength() > 0 && (text[0] == 'F' || text[0] == 'f') &&
                        (text.GetLength() == 1 || text[1] == ':');
    Log(Printed(failed ? "Ignored: connect failed COM%d\r\n" : "Ignored: connect success COM%d\r\n",
                NumberIn(text, true)));
    m_connecting = false;
    Fire(kConnectingOut);
}

void CInstComPortString::OnReceived(const CString& text) {
    // Stored before the trigger, since receivers fetch the text through R2L_GetString.
    m_received = text;
    if (m_board)
        m_board->ReceiveSerial(text);
    else
        Fire(kReceivedOut);
    if (!m_logging) return;
    const int length = text.GetLength();
    // Hex text has two characters per byte, so "0AFF" is logged as 2 bytes.
    if (m_hex)
        Log(CountedText(length == 2 ? CString("Received 1 byte of hex")
                                    : Printed("Received %d bytes of hex", length / 2),
                        text));
    else
        Log(CountedText(length == 1 ? CString("Received 1 byte") : Printed("Received %d bytes", length), text));
}

void CInstComPortString::HandleSyncEvent(SyncEvent* event) {
    CString* text = event->GetString();
    switch (event->tag) {
    case kConnectTag:
        if (text) OnConnectResult(*text);
        break;
    case kStaleConnectTag:
        if (text) OnStaleConnect(*text);
        break;
    case kReceivedTag:
        if (text) OnReceived(*text);
        break;
    case kWorkerLogTag:
        if (text) Log(*text);
        break;
    case kWrittenTag: Fire(kWrittenOut); break;
    case kTakenTag: Fire(kPendingOut); break;
    default: break;
    }
}

void CInstComPortString::ReadLogging() {
    CConnectorIn* logging = InputAt(kLoggingIn);
    // Logging starts on as a member default, but after this call it follows the input, and a
    // missing input turns it off.
    m_logging = logging && logging->R2L_GetBoolean(NextTriggerId());
}

void CInstComPortString::OnLoaded() {
    CInstComPortBase::OnLoaded();
    const TriggerId id = NextTriggerId();
    ReadLogging();
    m_log.Empty();
    Fire(kLogOut);
    CConnectorIn* hex = InputAt(kHexIn);
    m_hex = hex && hex->R2L_GetBoolean(id);
    CConnectorIn* noZero = InputAt(kNoZeroIn);
    m_noTrailingZero = noZero && !noZero->GetLinks().empty() && noZero->R2L_GetBoolean(id);
    // kWrittenOut is left out: it only marks a finished write and has no value to read.
    for (WORD output : {kOpenOut, kReceivedOut, kLogOut, kPortsOut, kConnectingOut, kPendingOut}) Fire(output);
}

void CInstComPortString::Stop() {
    CInstComPortBase::Stop();
    Close();
}

bool CInstComPortString::TriggersOnLinkChange(WORD index) {
    return (index == kTerminatorIn || index == kHexIn || index == kLoggingIn) &&
           CInstComPortBase::TriggersOnLinkChange(index);
}

bool CInstComPortString::R2L_GetBoolean(TriggerId, WORD index) {
    if (index == kOpenOut) return m_open;
    if (index == kConnectingOut) return m_connecting;
    return false;
}

std::int32_t CInstComPortString::R2L_GetInt(TriggerId, WORD index) {
    if (index != kPendingOut) return 0;
    // The worker lowers the count from its own thread.
    std::lock_guard lock(m_queueMutex);
    return m_pendingBytes;
}

CString CInstComPortString::R2L_GetString(TriggerId, WORD index) {
    if (index == kReceivedOut) return m_received;
    if (index == kLogOut) return m_log;
    return CString();
}

std::vector<std::int32_t>* CInstComPortString::R2L_GetIntArray(TriggerId, WORD) {
    // Asks for the ports afresh and keeps them in a member, so the returned pointer stays valid;
    // the next call overwrites the list.
    m_portList = ListPorts();
    return &m_portList;
}

void CInstComPortString::L2R_TriggerId(TriggerId, WORD index) {
    switch (index) {
    case kConnectIn: {
        CConnectorIn* port = InputAt(kPortIn);
        const std::int32_t number = port ? port->R2L_GetInt(NextTriggerId()) : 0;
        // A request through the input never replaces an open port: with COM3 open, asking for 5
        // only logs that COM3 must be closed first. A direct call of Connect closes the old port
        // itself.
        if (!m_open) {
            Connect(number);
            break;
        }
        std::int32_t openNumber = 0;
        {
            std::lock_guard lock(m_record->lock);
            openNumber = m_record->portNumber;
        }
        if (number == openNumber)
            Log(Printed("COM%d already open\r\n", number));
        else
            Log(Printed("Close COM%d before opening COM%d\r\n", openNumber, number));
        break;
    }
    case kCloseIn:
        // Closing first stops the worker, so it cannot take another text while the queue is
        // emptied.
        Close();
        ClearSendQueue();
        break;
    case kTerminatorIn: ReadTerminator(); break;
    case kSendIn:
        // Refreshed with each send, so the reply is split by the terminator the input gives now.
        ReadTerminator();
        if (m_open) {
            CConnectorIn* text = InputAt(kTextIn);
            QueueText(text ? text->R2L_GetString(NextTriggerId()) : CString());
        } else {
            Log("Cannot send data as port is not open\r\n");
        }
        break;
    case kHexIn:
        // The worker looks at this setting for each byte and each text, so a change applies
        // without reconnecting.
        if (CConnectorIn* hex = InputAt(kHexIn)) m_hex = hex->R2L_GetBoolean(NextTriggerId());
        break;
    case kLoggingIn:
        if (CConnectorIn* logging = InputAt(kLoggingIn)) m_logging = logging->R2L_GetBoolean(NextTriggerId());
        break;
    case kClearLogIn: ClearLog(); break;
    case kNoZeroIn: {
        CConnectorIn* noZero = InputAt(kNoZeroIn);
        m_noTrailingZero = noZero && !noZero->GetLinks().empty() && noZero->R2L_GetBoolean(NextTriggerId());
        break;
    }
    case kListIn:
        m_portList = ListPorts();
        Fire(kPortsOut);
        break;
    // Drops only texts still waiting; one the worker has already taken is still written.
    case kClearQueueIn: ClearSendQueue(); break;
    default: break;
    }
}
