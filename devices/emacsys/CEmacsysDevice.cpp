/*
 * Drives one HID unit from two sides: the owner's calls write command reports, and a reader thread
 * turns each reply into atomics and lock-guarded texts that the owner polls. A command marks
 * itself as pending or moves its phase before it is written, and the matching answer or error in
 * the reader releases it. AcquireRequest reads those same flags and phases to decide whether the
 * next request may start, and its refusal counts release requests that got no reply. Only
 * ExchangeIo asks that gate itself; before the other commands the caller has to. Close stops the
 * reader before it resets the shared state.
 */
#include "devices/emacsys/CEmacsysDevice.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "devices/hid/HidapiBackend.h"

namespace {

// Looked for as a substring of each device's hardware ID, with both sides in lower case, so the
// mixed case here does not matter.
constexpr std::string_view kUnitId = "Vid_04d8&Pid_fd37&rev_1000";
constexpr std::size_t kDataStart = 4;  // first data byte of a reply

std::string LowerCase(std::string_view text) {
    std::string lower(text);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char above 127 can have.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// The text from byte `from` to its zero byte; the report's end ends it when no zero comes.
std::string TextToZero(const std::array<std::uint8_t, kHidReportSize>& reply, std::size_t from) {
    std::string text;
    for (std::size_t i = from; i < reply.size() && reply[i] != 0; ++i) text.push_back(static_cast<char>(reply[i]));
    return text;
}

// A decimal number as the C library reads one (spaces, a sign, digits), from at most `count`
// bytes from `from` and never past the report; 0 when no digit comes.
int DecimalAt(const std::array<std::uint8_t, kHidReportSize>& reply, std::size_t from, std::size_t count) {
    // Both limits hold at once: a `count` as large as the whole report is allowed, since the end
    // is cut to the report's size.
    const std::size_t end = std::min(reply.size(), from + count);
    std::size_t i = from;
    while (i < end && std::isspace(reply[i])) ++i;
    bool negative = false;
    if (i < end && (reply[i] == '-' || reply[i] == '+')) negative = reply[i++] == '-';
    long long value = 0;
    // The value is held at 2^31 after each digit, so a long row of digits cannot overflow the long
    // long. "99999999999" stays at 2147483648 here and the clamp below makes it 2147483647; with a
    // minus sign it becomes -2147483648, which still fits.
    for (; i < end && std::isdigit(reply[i]); ++i) value = std::min<long long>(value * 10 + (reply[i] - '0'), 1LL << 31);
    if (negative) value = -value;
    return static_cast<int>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

// The log line for a granted request; an unknown type gives an empty text, so nothing is added for
// it.
const char* RequestLine(int type) {
    switch (type) {
        case CEmacsysDevice::kRequestIo: return "IO\r\n";
        case CEmacsysDevice::kRequestStatus: return "GSM Status\r\n";
        case CEmacsysDevice::kRequestSignal: return "GSM Signal\r\n";
        case CEmacsysDevice::kRequestSending: return "Sending\r\n";
        case CEmacsysDevice::kRequestReceiving: return "Receiving\r\n";
        default: return "";
    }
}

}  // namespace

CEmacsysDevice::CEmacsysDevice() : CEmacsysDevice(GetHidapiBackend()) {}

CEmacsysDevice::CEmacsysDevice(IHidBackend& backend) : m_backend(backend) {}

CEmacsysDevice::~CEmacsysDevice() { Close(); }

bool CEmacsysDevice::Open() {
    if (m_open) return true;
    if (!FindUnit(kUnitId)) return false;
    // FindUnit also returns true for a unit that is present but could not be opened both ways;
    // only m_open tells the two apart.
    if (!m_open) return false;
    m_reader = std::make_unique<CWorkerThread>("CEmacsysDevice");
    // The reader uses the read handle and m_repliesNumbered without a lock, so FindUnit must have
    // set both before the thread starts.
    if (!m_reader->Start([this](std::stop_token token) { RunReader(std::move(token)); })) {
        m_reader.reset();
        m_open = false;
        CloseHandles();
        return false;
    }
    // Sent only once the reader runs, so that somebody is there to take the unit's reply.
    SendStartReport();
    return m_open;
}

// Opens the first device whose hardware ID contains the text. The result says whether such a
// device was found, not whether it opened; the search ends at that first match either way.
bool CEmacsysDevice::FindUnit(std::string_view idText) {
    const std::string wanted = LowerCase(idText);
    for (const HidDeviceInfo& device : m_backend.Enumerate()) {
        if (LowerCase(device.hardwareId).find(wanted) == std::string::npos) continue;
        // Two handles to the same path let the reader wait in a read on one while the owner's
        // thread writes on the other.
        m_writeHandle = m_backend.Open(device.path);
        m_readHandle = m_backend.Open(device.path);
        // Both ways or not at all: a unit open for reading only would take every command and
        // answer none.
        if (m_writeHandle && m_readHandle) {
            // The descriptor tells whether replies begin with a report ID, and ReadReply chooses
            // its buffer offset by that.
            const std::vector<std::uint8_t> descriptor = m_backend.ReadReportDescriptor(device.path);
            m_repliesNumbered = HidDescriptorDeclaresReportId(descriptor.data(), descriptor.size());
            m_open = true;
        } else {
            CloseHandles();
        }
        return true;
    }
    return false;
}

void CEmacsysDevice::CloseHandles() {
    // The member is set to null as its handle is passed on, so a second call closes nothing twice.
    if (m_readHandle) m_backend.Close(std::exchange(m_readHandle, nullptr));
    if (m_writeHandle) m_backend.Close(std::exchange(m_writeHandle, nullptr));
}

void CEmacsysDevice::Close() {
    m_open = false;
    if (m_reader) {
        // An abandoned reader may still be inside a read: its handle is left open rather than
        // closed under it.
        if (m_reader->Stop() == CWorkerThread::StopResult::Abandoned) m_readHandle = nullptr;
        // A worker runs once, so the next Open makes a new one.
        m_reader.reset();
    }
    CloseHandles();
    m_readFailed = false;
    {
        const std::lock_guard lock(m_textLock);
        m_otherReply = {};
    }
    // These resets come after the stop; a reader that was still handling a reply could otherwise
    // write old values over them.
    m_signal = kNoSignal;
    m_registered = false;
    m_unitState = 0;
    m_messageWaiting = false;
    m_receivedPartIndex = 0;
    m_sentPartCount = 0;
    m_sendPhase = kSendIdle;
    m_receivePhase = kReceiveIdle;
    m_statusPending = false;
    m_signalPending = false;
    m_ioPending = false;
    m_refusalCount = 0;
}

// Takes m_textLock, which is not recursive, so it must not be called while that lock is held.
void CEmacsysDevice::AppendLog(std::string_view line) {
    const std::lock_guard lock(m_textLock);
    m_log += line;
}

bool CEmacsysDevice::AcquireRequest(int type) {
    // Each phase is read once, because the reader may change it meanwhile and all the decisions
    // below must rest on the same value.
    const int sendPhase = m_sendPhase;
    const int receivePhase = m_receivePhase;
    const bool phasesIdle = sendPhase == 0 && receivePhase == 0;
    const bool open = m_open;
    // Types 3 to 5 also need the network registration; I/O and status requests pass without it,
    // and a status answer is what sets it.
    if (open && phasesIdle && !m_signalPending && !m_statusPending && !m_ioPending &&
        (type < kRequestSignal || type > kRequestReceiving || m_registered)) {
        m_refusalCount = 0;
        if (m_logEnabled) {
            if (m_lastRequestType > 0) AppendLog("Free\r\n");
            AppendLog(RequestLine(type));
        }
        m_lastRequestType = type;
        return true;
    }
    // Only a repeat of the last granted type counts as waiting for that request. Refusals of other
    // types leave the count alone, so a second owner's polling does not shorten the wait.
    if (!open || type != m_lastRequestType) return false;
    const int refusals = ++m_refusalCount;
    if (phasesIdle) {
        if (m_ioPending) {
            // The 11th refusal drops the pending flag but is itself still refused; the next call
            // can be granted if nothing else stands in the way.
            if (refusals > 10) {
                if (m_logEnabled) AppendLog("IO Timeout\r\n");
                m_ioPending = false;
            }
        } else if (m_statusPending) {
            if (refusals > 5) {
                if (m_logEnabled) AppendLog("Status Timeout\r\n");
                m_statusPending = false;
            }
        } else if (m_signalPending) {
            if (refusals > 10) {
                if (m_logEnabled) AppendLog("Signal Timeout\r\n");
                m_signalPending = false;
            }
        }
    } else if (refusals > 100) {
        // From the 101st refusal on, a running sequence is put into a negative phase. That is not
        // idle either, so the gate stays shut until the phase is back at 0.
        if (sendPhase > 0) {
            if (m_logEnabled) {
                char line[32];
                std::snprintf(line, sizeof line, "Phase = %d\r\n", sendPhase);
                AppendLog(line);
                AppendLog("Send Timeout\r\n");
            }
            m_sendPhase = kSendTimedOut;
        }
        if (receivePhase > 0) {
            if (m_logEnabled) AppendLog("Receive Timeout\r\n");
            m_receivePhase = kReceiveError;
        }
    }
    return false;
}

void CEmacsysDevice::WriteCommand(std::string_view bytes) {
    // The report starts all zero, so byte 0 is the report ID and the unused tail is zeros. At most
    // 64 command bytes fit behind the ID; more are cut off.
    Report report{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), report.size() - 1), report.begin() + 1);
    // The unit answers what it got; a failed write shows as a missing reply, which the gate ends.
    m_backend.Write(m_writeHandle, report.data(), report.size());
}

bool CEmacsysDevice::SendStartReport() {
    if (!m_open) return false;
    WriteCommand("S");
    return true;
}

bool CEmacsysDevice::ExchangeIo(std::uint16_t outputs) {
    // After this Close the gate finds the unit closed and refuses, so the call returns false and
    // the owner has to open the unit again.
    if (m_readFailed) Close();
    if (!AcquireRequest(kRequestIo)) return false;
    // Set before the write: a fast answer could otherwise clear the flag first, and it would then
    // stay set until the refusal count ended it.
    m_ioPending = true;
    // The low byte goes first: outputs 0x0102 are sent as 0x02, 0x01. The view below gets an
    // explicit length because either byte may be zero.
    const char bytes[] = {'B', 'B', static_cast<char>(outputs & 0xFF), static_cast<char>(outputs >> 8)};
    WriteCommand(std::string_view(bytes, sizeof bytes));
    return true;
}

bool CEmacsysDevice::RequestSignal() {
    if (!m_open) return false;
    m_signalPending = true;
    WriteCommand("KA");
    return true;
}

bool CEmacsysDevice::RequestStatus() {
    if (!m_open) return false;
    m_statusPending = true;
    WriteCommand("KB");
    return true;
}

bool CEmacsysDevice::ClearMessage(bool flag) {
    if (!m_open) return false;
    WriteCommand(flag ? "KC1" : "KC0");
    return true;
}

bool CEmacsysDevice::PrepareSend() {
    if (!m_open) return false;
    // The phase changes before the write, as in the other sequence commands, so that the reader's
    // answer cannot be overwritten by this older step.
    m_sendPhase = kSendPrepareWritten;
    WriteCommand("KD");
    return true;
}

bool CEmacsysDevice::SendNextPart() {
    if (!m_open) {
        m_sendPhase = kSendError;
        return false;
    }
    m_sendPhase = kSendPartWritten;
    std::string part;
    {
        const std::lock_guard lock(m_textLock);
        if (m_outgoingText.size() > kMessageLimit) m_outgoingText.resize(kMessageLimit);
        const std::size_t characters = std::min(m_outgoingText.size(), kSentPartLength);
        part = m_outgoingText.substr(0, characters);
        // A part of exactly 50 characters is never taken as the last. A text of 120 goes out as
        // 50, 50 and 20 plus the zero byte (length 21); a text of 100 needs a third part holding
        // only the zero byte (length 1).
        if (m_outgoingText.size() >= kSentPartLength) {
            m_outgoingText.erase(0, characters);
        } else {
            // The last part carries the text's zero byte, and its length counts it.
            m_outgoingText.clear();
            part.push_back('\0');
        }
    }
    // The offset comes from the number of parts the unit has answered, so each part must wait for
    // the answer to the one before. The third part of a 120-character text begins "KM100,21,".
    const std::string command = "KM" + std::to_string(m_sentPartCount * static_cast<int>(kSentPartLength)) + "," +
                                std::to_string(part.size()) + "," + part;
    WriteCommand(command);
    return true;
}

bool CEmacsysDevice::RequestMessagePart() {
    if (!m_open) {
        m_receivePhase = kReceiveError;
        return false;
    }
    m_receivePhase = kReceivePartRequested;
    // Four parts of 40 cover the 160 characters, so the offsets are 0, 40, 80 and 120; the index
    // is held at 3 to stay within them.
    const int offset = std::min(m_receivedPartIndex.load(), 3) * static_cast<int>(kReceivedPartLength);
    WriteCommand("KN" + std::to_string(offset) + "," + std::to_string(kReceivedPartLength) + ",");
    return true;
}

bool CEmacsysDevice::RequestSender() {
    if (!m_open) {
        m_receivePhase = kReceiveError;
        return false;
    }
    m_receivePhase = kReceiveSenderRequested;
    WriteCommand("KP");
    return true;
}

bool CEmacsysDevice::SendMessage() {
    if (!m_open) {
        m_sendPhase = kSendError;
        return false;
    }
    m_sendPhase = kSendMessageWritten;
    WriteCommand("KS");
    return true;
}

bool CEmacsysDevice::SendNumber(std::string_view number) {
    if (!m_open || number.empty() || number.size() > kNumberLimit) {
        m_sendPhase = kSendError;
        return false;
    }
    m_sendPhase = kSendNumberWritten;
    std::string command = "KT";
    command += number;
    // With the longest number this makes 2 + 61 + 1 = 64 bytes, exactly what a report holds behind
    // its ID.
    command.push_back('\0');
    WriteCommand(command);
    return true;
}

bool CEmacsysDevice::StartReadMessage() {
    // Only a positive phase refuses; after an error (-1) reading may start afresh.
    if (m_receivePhase > 0) return false;
    if (!m_open) {
        m_receivePhase = kReceiveError;
        return false;
    }
    {
        const std::lock_guard lock(m_textLock);
        // The reader appends each part to this text, so it must be empty before the first part is
        // requested.
        m_receivedText.clear();
    }
    m_receivedPartIndex = 0;
    return RequestMessagePart();
}

bool CEmacsysDevice::BeginMessage(std::string_view text, std::string_view number) {
    // SendNextPart derives its offset from this count, so a new message has to start again at 0.
    m_sentPartCount = 0;
    {
        const std::lock_guard lock(m_textLock);
        m_outgoingText = text;
    }
    return SendNumber(number);
}

EmacsysOtherReply CEmacsysDevice::GetOtherReply() const {
    const std::lock_guard lock(m_textLock);
    return m_otherReply;
}

std::string CEmacsysDevice::GetReceivedText() const {
    const std::lock_guard lock(m_textLock);
    return m_receivedText;
}

std::string CEmacsysDevice::GetSender() const {
    const std::lock_guard lock(m_textLock);
    return m_sender;
}

std::string CEmacsysDevice::GetOutgoingText() const {
    const std::lock_guard lock(m_textLock);
    return m_outgoingText;
}

std::string CEmacsysDevice::GetLog() const {
    const std::lock_guard lock(m_textLock);
    return m_log;
}

bool CEmacsysDevice::GetDigitalInput(int index) const {
    if (index < 0 || index >= kDigitalInputCount) return false;
    return m_digitalInputs[static_cast<std::size_t>(index)].load();
}

std::uint16_t CEmacsysDevice::GetAnalogInput(int index) const {
    if (index < 0 || index >= kAnalogInputCount) return 0;
    return m_analogInputs[static_cast<std::size_t>(index)].load();
}

// The stop is looked at around the reads, not during one, so stopping can take up to one read
// timeout.
void CEmacsysDevice::RunReader(std::stop_token token) {
    while (!token.stop_requested()) ReadReply(token);
}

void CEmacsysDevice::ReadReply(std::stop_token& token) {
    if (m_readFailed) {
        // A failed device fails at once on every read: keep trying at the read's pace, not in a spin.
        std::mutex idle;
        // The mutex guards nothing; the wait only needs one. The predicate stays false, so only
        // the time or a stop request ends the wait.
        std::unique_lock lock(idle);
        std::condition_variable_any().wait_for(lock, token, std::chrono::milliseconds(kReadTimeoutMs),
                                               [] { return false; });
        if (token.stop_requested()) return;
    }
    Report reply{};
    int length = 0;
    if (m_repliesNumbered) {
        length = m_backend.Read(m_readHandle, reply.data(), reply.size(), kReadTimeoutMs);
    } else {
        // Without a report ID the data is read one byte further on, so the letters stand in bytes
        // 1 to 3 in both cases.
        length = m_backend.Read(m_readHandle, reply.data() + 1, reply.size() - 1, kReadTimeoutMs);
    }
    if (token.stop_requested()) return;
    if (length < 0) {
        // The flag stays set until Close, even if a later read succeeds.
        m_readFailed = true;
        return;
    }
    // A length of 0 means that no reply came within the timeout, which is the normal idle case.
    if (length == 0) return;
    reply[0] = 0;
    HandleReply(reply);
}

// Reports that begin with neither letter are dropped without a trace; KeepOtherReply sees only "R"
// replies.
void CEmacsysDevice::HandleReply(const Report& reply) {
    if (reply[1] == 'R') HandleAnswer(reply);
    else if (reply[1] == 'E') HandleError(reply);
}

void CEmacsysDevice::HandleAnswer(const Report& reply) {
    const std::uint8_t group = reply[2];
    const std::uint8_t command = reply[3];
    if (group == 'K') {
        HandleGsmAnswer(reply);
    } else if (group == 'B' && command == 'B') {
        // Byte 5 holds inputs 0 to 7 and byte 4 inputs 8 to 15, lowest bit first: 0x05 in byte 5
        // means that inputs 0 and 2 are on.
        for (std::size_t i = 0; i < 8; ++i) {
            m_digitalInputs[i] = ((reply[5] >> i) & 1) != 0;
            m_digitalInputs[8 + i] = ((reply[4] >> i) & 1) != 0;
        }
        // Each analog value is two bytes, high byte first, from byte 8 up to byte 23: 0x01, 0xF4
        // gives 500.
        for (std::size_t i = 0; i < kAnalogInputCount; ++i)
            m_analogInputs[i] = static_cast<std::uint16_t>((reply[8 + 2 * i] << 8) | reply[9 + 2 * i]);
        // Cleared last, so an owner that sees the request finished finds all the new inputs in
        // place.
        m_ioPending = false;
    } else if (group == 0 && command == 'D') {
        m_sendPhase = kSendPrepared;
    } else {
        KeepOtherReply(reply);
    }
}

void CEmacsysDevice::HandleGsmAnswer(const Report& reply) {
    switch (reply[3]) {
        case 'A':
            m_signal = DecimalAt(reply, kDataStart, 3);
            m_signalPending = false;
            break;
        case 'B':
            m_registered = reply[4] == '1';
            // The report's size is just an upper bound here; the number ends at the first byte
            // that is not a digit.
            m_unitState = DecimalAt(reply, 10, reply.size());
            m_messageWaiting = reply[12] == '1';
            m_statusPending = false;
            break;
        case 'N': TakeMessagePart(reply); break;
        case 'P': {
            std::string sender = TextToZero(reply, kDataStart);
            {
                const std::lock_guard lock(m_textLock);
                m_sender = std::move(sender);
            }
            // Set after the sender is stored, so an owner that sees the phase reads the new
            // sender.
            m_receivePhase = kReceiveDone;
            break;
        }
        // The answer to ClearMessage ends the receive sequence, and with the phase at 0 the gate
        // can open again.
        case 'C':
            m_messageWaiting = false;
            m_receivePhase = kReceiveIdle;
            break;
        case 'D': m_sendPhase = kSendPrepared; break;
        case 'M':
            // Counted before the phase changes, because the owner may send the next part as soon
            // as it sees the phase, and that part's offset needs the new count.
            ++m_sentPartCount;
            m_sendPhase = kSendPartAnswered;
            break;
        // The number's answer leads to the same phase as a part's answer, so the first part and
        // the later ones start from the same state.
        case 'T': m_sendPhase = kSendPartAnswered; break;
        case 'S': m_sendPhase = kSendDone; break;
        default: break;
    }
}

void CEmacsysDevice::TakeMessagePart(const Report& reply) {
    const std::string data = TextToZero(reply, kDataStart);
    std::string part = data;
    // The text starts after the second comma, and commas further on belong to it: "0,40,Yes, ok"
    // gives "Yes, ok". With fewer than two commas the whole data is taken as text.
    const std::size_t first = data.find(',');
    if (first != std::string::npos) {
        const std::size_t second = data.find(',', first + 1);
        if (second != std::string::npos) part = data.substr(second + 1);
    }
    if (part.size() > kReceivedPartLength) part.resize(kReceivedPartLength);
    {
        const std::lock_guard lock(m_textLock);
        m_receivedText += part;
    }
    // The phase goes last: an owner that sees it finds the text and the index in place.
    if (part.size() < kReceivedPartLength || m_receivedPartIndex >= 3) {
        m_receivePhase = kReceiveAllParts;
    } else {
        ++m_receivedPartIndex;
        m_receivePhase = kReceiveMoreParts;
    }
}

void CEmacsysDevice::KeepOtherReply(const Report& reply) {
    EmacsysOtherReply other;
    other.letters = {reply[2], reply[3], reply[4], reply[5]};
    // Byte 6 is the lowest: 0x10, 0x27, 0, 0 gives 10000. The casts widen each byte first, so that
    // the shift by 24 cannot reach the sign bit of an int.
    other.value = static_cast<std::uint32_t>(reply[6]) | static_cast<std::uint32_t>(reply[7]) << 8 |
                  static_cast<std::uint32_t>(reply[8]) << 16 | static_cast<std::uint32_t>(reply[9]) << 24;
    const std::lock_guard lock(m_textLock);
    m_otherReply = other;
}

// An error reply ends its request at once instead of leaving it to the refusal count. The values
// of the last good answer stay as they are.
void CEmacsysDevice::HandleError(const Report& reply) {
    const std::uint8_t group = reply[2];
    const std::uint8_t command = reply[3];
    if (group == 'B' && command == 'B') {
        m_ioPending = false;
    } else if (group == 'K') {
        switch (command) {
            case 'A': m_signalPending = false; break;
            case 'B': m_statusPending = false; break;
            case 'D':
            case 'M':
            case 'S':
            case 'T': m_sendPhase = kSendError; break;
            case 'C':
            case 'N':
            case 'P': m_receivePhase = kReceiveError; break;
            default: break;
        }
    }
}
