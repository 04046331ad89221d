/*
 * Drives an I/O board over USB HID or a Bluetooth serial port, exchanging messages written as
 * hexadecimal digits. ConnectBoard picks the transport from the port text; the overridden send,
 * read and open functions hide the choice from most other code. Once the link is up,
 * OnBoardConnected lists the board and sends its input values. OnDataChanged splits received text
 * into messages, stores their values and fires outputs, while Tick and AfterPoll move queued texts
 * and watch for silence. OnDeviceLost undoes the listing, claims and version data when a link
 * ends.
 */
#include "components/io/devices/CInstBrixel.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "components/io/devices/BoardList.h"
#include "components/io/devices/BoardWarningTab.h"
#include "components/io/devices/CInstComPortString.h"
#include "components/values/HexText.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CPreferences.h"
#include "core/IComponentEngine.h"
#include "core/MouseMessage.h"
#include "core/SynthWindowLink.h"
#include "platform/StringUtils.h"
#include "platform/win32/MessageSink.h"

namespace {

// Inputs 2 to 5 are bits, 6 to 13 channels and 14 the level; the range tests in L2R_TriggerId rely
// on these groups staying adjacent.
enum Input : WORD { kConnectIn = 0, kPortIn = 1, kFirstBitIn = 2, kFirstChannelIn = 6, kLevelIn = 14 };
enum Output : WORD {
    kConnectedOut = 0,
    kInfoOut = 1,
    kFirstBBitOut = 2,
    kFirstAValueOut = 6,
    kFirstDBitOut = 10,
    kDBit4Out = 14,
    kFirstClawOut = 15,
};

// Message heads already in hexadecimal form, so they are joined to other digits without TextToHex
// and can be searched for by DropQueued.
constexpr const char* kLMessage = "234C";
constexpr const char* kPMessage = "2350";
constexpr const char* kSMessage = "2353";
constexpr const char* kSerialEnd = "2345";  // "#E", the end of every Bluetooth text
// Counted in AfterPoll calls without new data, not in time.
constexpr int kUsbStallPolls = 50;
constexpr int kSerialStallPolls = 200;
constexpr int kResendPolls = 350;
constexpr int kSerialRetryTicks = 3;
constexpr int kSerialFlushTicks = 50;

// Bluetooth timing shared by every board of the process.
int g_serialRetryTicks = 0;
// Advanced by the ticks of all Bluetooth boards together and set to zero when one connects, which
// holds back batches for the first 50 ticks after that.
int g_serialFlushTicks = 0;

// Claw data bytes of a C message by the module type index.
int ClawDataLength(std::int32_t type) {
    // Zero means that OnDataChanged stores nothing for the type and steps over the message head
    // alone.
    static constexpr int kLengths[] = {0, 0, 2, 0, 4, 4, 0, 3, 1, 2, 6, 4, 2, 0};
    return type >= 0 && type < 14 ? kLengths[type] : 0;
}

// The digits of a field, as many as the text still has.
std::string_view Digits(std::string_view text, int start, int count) {
    // A start beyond the text must be caught here because substr throws for it; a count that is
    // too long is simply cut.
    if (start < 0 || static_cast<std::size_t>(start) >= text.size()) return {};
    return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(count));
}

std::int32_t Clamp(std::int32_t value, std::int32_t low, std::int32_t high) { return std::clamp(value, low, high); }

bool EndsWith(const CString& text, const char* tail) {
    const std::string_view view = text.View();
    const std::string_view end(tail);
    return view.size() >= end.size() && view.substr(view.size() - end.size()) == end;
}

}  // namespace

CInstBrixel::CInstBrixel(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstHID(typeId, synth, parent, x, y) {
    Construct(synth);
}

CInstBrixel::CInstBrixel(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y,
                         IHidBackend& backend)
    : CInstHID(typeId, synth, parent, x, y, backend) {
    Construct(synth);
}

void CInstBrixel::Construct(CSynth* synth) {
    // Registered at construction, long before any connection, so modules can check that the object
    // exists whether or not it is listed.
    BoardList::Born(this);
    // Outside any module, posting its events to the board's engine.
    m_serialPort = std::make_unique<CInstComPortString>(CInstComPortString::kTypeId, synth, nullptr, 0, 0);
    m_serialPort->SetDefaultBaudRate(115200);
    m_serialPort->SetNoTrailingZero(true);
    m_serialPort->SetHex(true);
    // The port now knows this board, so the board owns it and destroys it in its own destructor.
    m_serialPort->SetBoard(this);
    m_serialPort->ReadLogging();
}

CInstBrixel::~CInstBrixel() {
    // Leaving the list first renumbers later boards while this object still counts as alive; after
    // that its serial becomes invalid.
    LeaveBoardList();
    BoardList::Died(this);
    m_serialPort.reset();
}

void CInstBrixel::ResetSharedSerialTicks() { g_serialRetryTicks = g_serialFlushTicks = 0; }

void CInstBrixel::Fire(WORD output, TriggerId id) {
    if (CConnectorOut* out = OutputAt(output)) out->Send(id);
}

void CInstBrixel::FireClawWords(TriggerId id) {
    for (WORD claw = 0; claw < 4; ++claw) Fire(static_cast<WORD>(kFirstClawOut + claw), id);
}

void CInstBrixel::Redraw() {
    // A board in a module that is not on display needs no repaint.
    if (IComponentEngine* engine = GetEngine(); engine && IsInCurrentModule()) engine->Window().InvalidateComponent(this);
}

void CInstBrixel::LeaveBoardList() {
    // Cleared before the removal, because renumbering fires other boards' outputs and anything
    // reading this board then must see number 0. Calling this for an unlisted board is harmless.
    m_boardNumber = 0;
    BoardList::Remove(this);
}

void CInstBrixel::OnRenumbered(int number) {
    if (number == m_boardNumber) return;
    m_boardNumber = number;
    // The new number is kept even while the synth is being destroyed, but no triggers are sent
    // into it then.
    if (IsSynthBeingDestroyed()) return;
    const TriggerId id = NextTriggerId();
    Fire(kInfoOut, id);
    FireClawWords(id);
}

std::int32_t CInstBrixel::ClawWord(int claw) const {
    // Packs the board number into the low 16 bits, the mode into the next 8 and the claw above
    // them: board 2, mode 1, claw 3 gives 0x03010002.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(m_boardNumber & 0xFFFF) |
                                     (static_cast<std::uint32_t>(m_mode & 0xFF) << 16) |
                                     (static_cast<std::uint32_t>(claw) << 24));
}

// --- Text conversions

CString CInstBrixel::ByteToHex(std::int32_t value) {
    char digits[3];
    // The mask keeps the result at two digits: 300 becomes 2C and -1 becomes FF.
    std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned>(value) & 0xFFu);
    return CString(digits);
}

CString CInstBrixel::IntToHex4(std::int32_t value) {
    // Four digits is a minimum, not a limit; the buffer has room for the eight digits of a
    // negative value. Senders here pass 0 to 999, so 999 becomes 03E7.
    char digits[12];
    std::snprintf(digits, sizeof digits, "%04X", static_cast<unsigned>(value));
    return CString(digits);
}

CString CInstBrixel::TextToHex(const CString& text) { return BytesToHexText(text.View()); }

CString CInstBrixel::HexToText(const CString& hex) { return HexTextToBytes(hex.View()); }

std::int32_t CInstBrixel::HexToInt(const CString& hex) { return HexTextToInt(hex.View()); }

// --- Board-module services

void CInstBrixel::ReceiveSerial(const CString& text) {
    // Pieces pile up until ReadData finds the end mark; the counter lets AfterPoll see that the
    // line is alive even before a text is complete.
    m_serialReceive += text;
    ++m_serialReceiveCount;
}

void CInstBrixel::AddToBatch(const CString& text) {
    // A text already found in the batch is dropped, so several modules asking for the same thing
    // cause one request.
    if (text.IsEmpty() || m_pendingBatch.View().find(text.View()) != std::string_view::npos) return;
    m_pendingBatch += text;
}

void CInstBrixel::FlushBatch() {
    // Everything gathered since the last flush leaves as a single send.
    if (!m_pendingBatch.IsEmpty()) QueueSend(m_pendingBatch);
    m_pendingBatch.Empty();
}

bool CInstBrixel::ClaimQuery(int claw) {
    // One claw at a time may hold the query, because a Z answer is credited to whichever claw
    // holds it. The holder may claim again; -1 means free.
    if (m_queryClaw != -1 && m_queryClaw != claw) return false;
    m_queryClaw = claw;
    return true;
}

bool CInstBrixel::ReleaseQuery(int claw) {
    if (m_queryClaw != claw) return false;
    m_queryClaw = -1;
    return true;
}

bool CInstBrixel::ClaimClawPair(int claw, bool shareable) {
    if (claw < 1 || claw > 4) return false;
    // Claws pair up as 1 with 2 and 3 with 4. A claim fails when the partner is claimed, unless
    // both sides are shareable.
    const int partner = claw % 2 == 1 ? claw + 1 : claw - 1;
    if (m_clawClaimed[partner] && !(m_clawShareable[partner] && shareable)) return false;
    m_clawClaimed[claw] = true;
    m_clawShareable[claw] = shareable;
    return true;
}

void CInstBrixel::ReleaseClaw(int claw) {
    // The shareable flag may stay behind, since it counts only together with a claim.
    if (claw >= 1 && claw <= 4) m_clawClaimed[claw] = false;
}

CString CInstBrixel::GetClawData(int claw) const {
    // Slot 5 is readable too: C messages can fill it although it has no claw output of its own.
    return claw >= 1 && claw <= 5 ? m_clawData[claw] : CString();
}

// --- Connecting

void CInstBrixel::ConnectBoard() {
    const TriggerId id = NextTriggerId();
    CConnectorIn* portInput = InputAt(kPortIn);
    CString port = portInput ? portInput->R2L_GetString(id) : CString();
    // Case is ignored: "com7" selects Bluetooth with port number 7, while any other text, even an
    // empty one, selects USB.
    CString head(port.View().substr(0, 3));
    head.MakeUpper();
    m_transport = head == "COM" ? kBluetooth : kUsb;
    m_portNumber = -1;
    if (m_transport == kUsb) {
        RefreshDeviceList();
        const std::vector<CString>& products = ProductNames();
        const std::vector<CString>& makers = Manufacturers();
        int ordinal = 0;
        for (std::size_t i = 0; i < products.size() && i < makers.size(); ++i) {
            const std::string_view product = products[i].View();
            if (product.substr(0, 6) != "Brixel" || makers[i] != "Tallowbrook") continue;
            // The serial begins after the six-letter product word and one more character; a
            // shorter product name gives an empty serial.
            const CString serial(product.size() > 7 ? product.substr(7, 24) : std::string_view());
            // An empty port takes the first matching board, a single character is read as a
            // position among matching boards, so "1" takes the second, and anything else must
            // equal the serial.
            const bool chosen = port.IsEmpty() || (port.GetLength() == 1 && std::atoi(port) == ordinal) || port == serial;
            ++ordinal;
            if (!chosen) continue;
            port = serial;
            m_bitMaskResendPending = true;
            m_bitMaskResendCount = 0;
            // The HID layer wants the index in the full device list, not the position among
            // matching boards.
            CInstHID::Connect(static_cast<int>(i));
            break;
        }
        if (IsConnected()) {
            // By now the port text has been replaced by the serial, so the preference remembers
            // the board itself even if it was chosen by position.
            m_portText = port;
            GetPreferences().m_brixel = m_portText;
        }
        OnBoardConnected();
    } else {
        m_portNumber = std::atoi(port.GetString() + 3);
        // The port may open later; Tick notices that and completes the connection, so
        // OnBoardConnected is not called here.
        m_serialPort->Connect(m_portNumber);
        Fire(kInfoOut, NextTriggerId());
    }
}

void CInstBrixel::DisconnectBoard() {
    m_revision = -1;
    if (m_transport == kUsb) {
        Disconnect();
        return;
    }
    if (IsOpen()) {
        m_serialPort->Close();
        m_serialPort->ClearSendQueue();
        // The serial path has to do this itself, whereas on USB the overridden Disconnect calls
        // it.
        OnDeviceLost();
    }
    SetConnected(false);
    Fire(kConnectedOut, NextTriggerId());
}

void CInstBrixel::OnBoardConnected() {
    // A failed USB connection arrives here as well and must not be listed.
    if (!IsConnected()) return;
    if (m_stalled == 1) {
        m_stalled = 0;
        Redraw();
    }
    QueueSend(TextToHex("#V"));
    QueueSend(TextToHex("#R"));
    // Listed before the claw words fire, because those words carry the board number.
    m_boardNumber = BoardList::Add(this);
    const TriggerId words = NextTriggerId();
    FireClawWords(words);
    const TriggerId id = NextTriggerId();
    // All inputs share one trigger id, which makes the eight channel inputs produce a single
    // message instead of eight.
    for (WORD input = kFirstBitIn; input < GetInputCount(); ++input) L2R_TriggerId(id, input);
}

// --- Triggers and links

std::int32_t CInstBrixel::Level(TriggerId id) {
    CConnectorIn* level = InputAt(kLevelIn);
    // An unlinked level counts as 99, while a linked one is held to 0 to 100.
    if (!level || level->GetLinks().empty()) return 99;
    return Clamp(level->R2L_GetInt(id), 0, 100);
}

void CInstBrixel::L2R_TriggerId(TriggerId id, WORD index) {
    if (index == kConnectIn) {
        // Any trigger here closes an open link first, so it serves as a reconnect as well.
        DisconnectBoard();
        m_stallCount = 0;
        m_bitMaskResendPending = false;
        ConnectBoard();
    } else if (index >= kFirstBitIn && index < kFirstChannelIn) {
        CConnectorIn* input = InputAt(index);
        // Input 3 drives bit 1, mask value 2.
        const int bit = index - kFirstBitIn;
        if (input && input->R2L_GetBoolean(id))
            m_bitMask |= 1 << bit;
        else
            m_bitMask &= ~(1 << bit);
        // The message holds the whole mask, so an older one still waiting is out of date and can
        // go.
        DropQueued(kLMessage);
        QueueSend(kLMessage + ByteToHex(m_bitMask));
    } else if (index >= kFirstChannelIn && index < kLevelIn) {
        // A message carries all eight channels, so further channel inputs triggered with the same
        // id have nothing to add.
        if (id != m_lastChannelTrigger) {
            CString channels;
            for (int channel = 0; channel < 8; ++channel) {
                CConnectorIn* input = InputAt(kFirstChannelIn + channel);
                const std::int32_t value = Clamp(input ? input->R2L_GetInt(id) : 0, 0, 999);
                // Channel 5 with value 999 adds the head, then 05 and 03E7.
                channels += kSMessage + ByteToHex(channel) + IntToHex4(value);
            }
            DropQueued(kSMessage);
            QueueSend(kPMessage + IntToHex4(Level(id)) + channels);
        }
        m_lastChannelTrigger = id;
    } else if (index == kLevelIn) {
        QueueSend(kPMessage + IntToHex4(Level(id)));
    }
}

bool CInstBrixel::TriggersOnLinkChange(WORD index) {
    // The connect and port inputs are left out, so editing their links does not restart the
    // connection.
    return index >= kFirstBitIn && CInst::TriggersOnLinkChange(index);
}

void CInstBrixel::OnInputLinksChanged(WORD index) {
    if (TriggersOnLinkChange(index)) L2R_TriggerId(NextTriggerId(), index);
}

void CInstBrixel::OnOutputLinksChanged(WORD index) {
    CInstHID::OnOutputLinksChanged(index);
    // Makes the next received text fire the claw outputs even if their data is unchanged, so a new
    // link gets a value.
    m_outputsRelinked = 1;
}

// --- The transport

void CInstBrixel::Disconnect() {
    // Without an open device there is nothing to lose, and OnDeviceLost would fire outputs
    // needlessly.
    if (!IsOpen()) return;
    CInstHID::Disconnect();
    OnDeviceLost();
}

bool CInstBrixel::QueueSend(CString hexText) {
    if (m_transport == kUsb) return CInstHID::QueueSend(hexText);
    // Texts wait here and Tick hands them to the port one at a time, each with its end mark.
    m_serialSendQueue.push_back(hexText + kSerialEnd);
    return true;
}

void CInstBrixel::DropQueued(CString text) {
    if (m_transport == kUsb) {
        CInstHID::DropQueued(text);
        return;
    }
    // A queued text is removed whole if the given text occurs anywhere in it, so a level sent in
    // front of the channels goes with them.
    std::erase_if(m_serialSendQueue,
                  [&](const CString& queued) { return queued.View().find(text.View()) != std::string_view::npos; });
}

bool CInstBrixel::IsOpen() { return m_transport == kUsb ? CInstHID::IsOpen() : m_serialPort->IsOpen(); }

CString CInstBrixel::ReadData() {
    if (m_transport == kUsb) return CInstHID::ReadData();
    // Nothing is returned until the text ends with the mark, whose four digits are then cut off.
    // Marks left inside, when several texts have piled up, are stepped over by OnDataChanged as an
    // unknown message.
    if (!EndsWith(m_serialReceive, kSerialEnd)) return CString();
    CString text(m_serialReceive.View().substr(0, static_cast<std::size_t>(m_serialReceive.GetLength()) - 4));
    m_serialReceive.Empty();
    return text;
}

void CInstBrixel::OnDeviceLost() {
    // Done before the outputs fire below, so the words they deliver carry board number 0.
    LeaveBoardList();
    m_versionMajor = m_versionMinor = m_clawsSupported = 0;
    m_portText.Empty();
    // Cleared so that Tick runs the connect steps again when the serial port next opens.
    m_connectHandled = m_batchFlushEnabled = false;
    for (int claw = 1; claw <= 4; ++claw) {
        m_clawClaimed[claw] = m_clawShareable[claw] = false;
        m_clawType[claw] = -1;
    }
    m_queryClaw = -1;
    // No revision is known, so the H answer of the next connection differs and announces the board
    // information.
    m_revision = -1;
    const TriggerId id = NextTriggerId();
    Fire(kInfoOut, id);
    FireClawWords(id);
}

void CInstBrixel::OnDataChanged(CString text) {
    const TriggerId id = NextTriggerId();
    std::array<bool, 6> changed{};
    // Types are forgotten for each text; a slot still at -1 after parsing had no usable C message
    // in it.
    m_clawType.fill(-1);
    const std::string_view digits = text.View();
    // A pair reads as its byte only when both are hexadecimal digits, so the "%X" value of a pair
    // is '#' or a letter exactly when the pair's byte is.
    const auto byteAt = [&](int at) { return HexTextToInt(Digits(digits, at, 2)); };
    const int length = text.GetLength();
    int i = 0;
    while (i < length) {
        // The search moves by whole digit pairs until it meets the start of a message.
        if (byteAt(i) != '#') {
            i += 2;
            continue;
        }
        switch (byteAt(i + 2)) {
        case 'B': {
            const std::int32_t bits = byteAt(i + 4);
            // Just the bits that changed fire: going from 0 to 05 fires outputs 2 and 4.
            for (int n = 0; n < 4; ++n) {
                const bool on = (bits >> n) & 1;
                if (on == m_bBits[n]) continue;
                m_bBits[n] = on;
                Fire(static_cast<WORD>(kFirstBBitOut + n), id);
            }
            i += 6;
            break;
        }
        case 'D': {
            const std::int32_t bits = byteAt(i + 4);
            for (int n = 0; n < 5; ++n) {
                const bool on = (bits >> n) & 1;
                if (on == m_dBits[n]) continue;
                m_dBits[n] = on;
                Fire(static_cast<WORD>(kFirstDBitOut + n), id);
            }
            i += 6;
            break;
        }
        case 'A':
            for (int n = 0; n < 5; ++n) {
                // Five values of four digits follow the four-digit head, which makes the 24 digits
                // skipped below.
                const std::int32_t value = HexTextToInt(Digits(digits, i + 4 + 4 * n, 4));
                if (value == m_aValues[n]) continue;
                m_aValues[n] = value;
                Fire(static_cast<WORD>(kFirstAValueOut + n), id);
            }
            i += 24;
            break;
        case 'C': {
            const std::int32_t claw = byteAt(i + 4);
            const std::int32_t type = byteAt(i + 6);
            const int dataLength = ClawDataLength(type);
            if (claw >= 1 && claw <= 5 && dataLength > 0) {
                m_clawType[claw] = type;
                const CString data(Digits(digits, i + 8, 2 * dataLength));
                // Type 9 counts as changed whenever it arrives, even with the same data; other
                // types need different data.
                changed[claw] = data != m_clawData[claw] || type == 9;
                m_clawData[claw] = data;
            }
            // Type 10 has 6 data bytes, so its message takes 8 + 12 = 20 digits.
            i += 8 + 2 * dataLength;
            break;
        }
        case 'Z':
            // The answer is credited to the claw holding the query; without a holder it is
            // skipped.
            if (m_queryClaw >= 1 && m_queryClaw <= 4) {
                const CString data(Digits(digits, i + 6, 2));
                changed[m_queryClaw] = data != m_clawData[m_queryClaw];
                m_clawData[m_queryClaw] = data;
            }
            i += 8;
            break;
        case 'V':
            m_versionMajor = byteAt(i + 4);
            m_versionMinor = byteAt(i + 6);
            m_clawsSupported = byteAt(i + 8);
            // The revision is asked for after the version is stored, so the information fired by
            // the H answer includes both.
            QueueSend(TextToHex("#H"));
            i += 14;
            break;
        case 'H': {
            const std::int32_t revision = byteAt(i + 4);
            if (revision != m_revision) {
                m_revision = revision;
                Fire(kInfoOut, id);
            }
            i += 6;
            break;
        }
        // Only the mark and letter are passed, so a known message later in the text can still be
        // found.
        default: i += 4; break;
        }
    }
    // Claws fire after the whole text is parsed, so a receiver that pulls several of them gets
    // values from the same text.
    for (int claw = 1; claw <= 4; ++claw)
        if (changed[claw] || (m_outputsRelinked == 1 && m_clawType[claw] != 9))
            Fire(static_cast<WORD>(kFirstClawOut + claw - 1), id);
    // Slot 5 announces itself on the information output, whose integer is its claw word.
    if (m_clawType[5] != -1) Fire(kInfoOut, id);
    m_outputsRelinked = 0;
}

void CInstBrixel::AfterPoll() {
    if (m_transport == kUsb) {
        FlushBatch();
        const int count = Device().GetReportCount();
        // An unchanged report count means a silent poll; the 51st in a row marks the device lost
        // and shows the warning tab.
        m_stallCount = count == m_lastDataCount ? m_stallCount + 1 : 0;
        m_lastDataCount = count;
        if (m_stallCount > kUsbStallPolls) {
            Device().MarkLost();
            m_stalled = 1;
            Redraw();
        }
    } else if (IsConnected()) {
        m_stallCount = m_serialReceiveCount == m_lastDataCount ? m_stallCount + 1 : 0;
        m_lastDataCount = m_serialReceiveCount;
        // Bluetooth reconnects by itself after 201 silent polls instead of showing the tab, but
        // leaves alone a port that is still connecting.
        if (m_stallCount > kSerialStallPolls && IsOpen() && !m_serialPort->IsConnecting()) {
            DisconnectBoard();
            m_stallCount = 0;
            m_bitMaskResendPending = false;
            ConnectBoard();
        }
    }
    if (!m_bitMaskResendPending) return;
    // A new USB connection gets the bit mask again on two consecutive polls: the count climbs from
    // 0 to 350, the next poll sends it and sets -1, and the one after sends it once more and ends
    // the resend.
    if (m_bitMaskResendCount == kResendPolls) {
        m_bitMaskResendCount = -1;
        QueueSend(kLMessage + ByteToHex(m_bitMask));
    } else if (m_bitMaskResendCount != -1) {
        ++m_bitMaskResendCount;
    } else {
        m_bitMaskResendPending = false;
        QueueSend(kLMessage + ByteToHex(m_bitMask));
    }
}

void CInstBrixel::Tick() {
    CInstHID::Tick();
    if (m_transport != kBluetooth) return;
    // Acts on every fourth counted tick, which spaces out both the attempts to open the port and
    // the queued texts.
    if (++g_serialRetryTicks > kSerialRetryTicks) {
        g_serialRetryTicks = 0;
        // The port number is -1 until a serial port has been chosen, so nothing is opened before
        // that.
        if (m_portNumber >= 0 && !m_serialPort->IsOpen()) m_serialPort->Connect(m_portNumber);
        if (m_serialPort->IsOpen() && !m_serialSendQueue.empty()) {
            const CString text = m_serialSendQueue.front();
            m_serialSendQueue.erase(m_serialSendQueue.begin());
            m_serialPort->QueueText(text);
        }
    }
    if (++g_serialFlushTicks > kSerialFlushTicks && m_batchFlushEnabled) FlushBatch();
    if (!IsConnected() && IsOpen()) {
        // Must come before OnBoardConnected, which returns at once for a board that is not
        // connected.
        SetConnected(true);
        if (!m_connectHandled) OnBoardConnected();
        m_connectHandled = m_batchFlushEnabled = true;
        g_serialRetryTicks = g_serialFlushTicks = 0;
        const TriggerId id = NextTriggerId();
        Fire(kConnectedOut, id);
        Fire(kInfoOut, id);
    }
}

void CInstBrixel::Stop() {
    CInstHID::Stop();
    // A stopped board gives up its number, and the boards after it move down.
    LeaveBoardList();
}

// --- Pulls

bool CInstBrixel::R2L_GetBoolean(TriggerId id, WORD index) {
    if (index == kConnectedOut) return CInstHID::R2L_GetBoolean(id, index);
    if (index >= kFirstBBitOut && index < kFirstBBitOut + 4) return m_bBits[index - kFirstBBitOut];
    if (index >= kFirstDBitOut && index < kFirstDBitOut + 4) return m_dBits[index - kFirstDBitOut];
    return false;
}

std::int32_t CInstBrixel::R2L_GetInt(TriggerId, WORD index) {
    if (index == kInfoOut) return ClawWord(5);
    if (index >= kFirstClawOut && index < kFirstClawOut + 4) return ClawWord(index - kFirstClawOut + 1);
    // Output 10 answers here with the fifth A value and in R2L_GetBoolean with the first D bit.
    if (index >= kFirstAValueOut && index < kFirstAValueOut + 5) return m_aValues[index - kFirstAValueOut];
    return 0;
}

CString CInstBrixel::R2L_GetString(TriggerId, WORD index) {
    if (index != kInfoOut) return CString();
    // Over USB the text begins with the board's serial, stored when it connected.
    if (IsConnected()) {
        if (m_transport == kBluetooth)
            return "Bluetooth Acquired (no other version info available when using Bluetooth)";
        CString info;
        info.Format(", version %d.%d rev %d, %d claws supported, extid %d", m_versionMajor, m_versionMinor, m_revision,
                    m_clawsSupported, ClawWord(5));
        return m_portText + info;
    }
    if (m_transport == kBluetooth && m_serialPort->IsConnecting()) return "Bluetooth connecting...";
    return CString();
}

// --- Drawing and the mouse

void CInstBrixel::Draw(Gdiplus::Graphics* graphics, float x, float y, float zoom, const Gdiplus::RectF* clip) {
    CInstHID::Draw(graphics, x, y, zoom, clip);
    // Drawn after the base so that the tab lies on top of the body.
    if (m_stalled > 0) DrawBoardWarningTab(*this, graphics, x, y, zoom);
}

HitRecord* CInstBrixel::HitTest(float x, float y) {
    // The tab area reports a hit whether or not the tab is showing; HandleMouse checks for the
    // stall before it opens the message.
    if (!HitsBoardWarningTab(*this, x, y)) return nullptr;
    m_hit.area = -1;
    return &m_hit;
}

void CInstBrixel::HandleMouse(MouseMessage* message) {
    if (message && message->code == MouseMessage::LeftDown && m_stalled == 1)
        AfxMessageBox(ResourceString(kStalledMessageId).GetString(), MB_OK);
}
