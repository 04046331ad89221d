#pragma once
// The maker's I/O board, over USB HID or a Bluetooth serial link ("COMn"): sends the board its
// four output bits, eight channel values and a level, shows its input bits and analogue values,
// keeps what each of its five claws reports and offers claws 1 to 4 (and the board's own claw 5
// on output 1) to the board modules as board index words, and carries the modules' commands. It
// notices a USB board that stops answering (a warning tab until the next connect) and reconnects
// a silent Bluetooth link by itself. Type 1074.
//
// The board speaks hexadecimal text, two upper-case digits per byte: messages are '#', a letter
// and data bytes, 16-bit numbers high byte first. Over Bluetooth every text ends with "#E".
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "components/io/devices/CInstHID.h"
#include "core/HitRecord.h"

class CInstComPortString;

class CInstBrixel : public CInstHID {
public:
    static constexpr std::int16_t kTypeId = 1074;
    // Message 19225: what the warning tab of a board that stopped answering explains.
    static constexpr int kStalledMessageId = 19225;

    CInstBrixel(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    CInstBrixel(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y, IHidBackend& backend);
    ~CInstBrixel() override;

    // The Bluetooth link (tests point it at their own ports).
    CInstComPortString& SerialPort() { return *m_serialPort; }
    // The counters all boards share for Bluetooth timing, back to 0 (tests).
    static void ResetSharedSerialTicks();

    // --- For the board modules
    // Called by the embedded serial port for each byte it receives, as two hexadecimal digits.
    void ReceiveSerial(const CString& text);
    // Collects a module command for the next flush; a text already collected is not added again.
    void AddToBatch(const CString& text);
    void FlushBatch();
    // The query slot: one claw at a time may have a query outstanding.
    bool ClaimQuery(int claw);
    bool ReleaseQuery(int claw);
    // Claws 1 and 2 share a resource, and claws 3 and 4: a claim is refused while the partner is
    // claimed, unless both claims allow sharing.
    bool ClaimClawPair(int claw, bool shareable);
    void ReleaseClaw(int claw);
    // The data text the claw (1 to 5) last reported; empty before the first report.
    CString GetClawData(int claw) const;
    std::int32_t GetRevision() const { return m_revision; }
    // Place in BoardList, from 1; 0 while not listed.
    std::int32_t GetBoardNumber() const { return m_boardNumber; }
    // BoardList tells a board its new place when a board before it left.
    void OnRenumbered(int number);
    // The board index word of a claw (1 to 5).
    std::int32_t ClawWord(int claw) const;

    // Two upper-case digits of the low byte.
    static CString ByteToHex(std::int32_t value);
    // Upper-case digits of the 32-bit pattern, "0" in front up to four.
    static CString IntToHex4(std::int32_t value);
    // Two digits per byte.
    static CString TextToHex(const CString& text);
    // One byte per pair of digits; a last single digit is left out.
    static CString HexToText(const CString& hex);
    // As "%X" reads it; 0 without a hexadecimal digit.
    static std::int32_t HexToInt(const CString& hex);

    // --- The transport, by connection kind
    void Disconnect() override;
    void OnDataChanged(CString data) override;
    bool QueueSend(CString hexText) override;
    void OnDeviceLost() override;
    void DropQueued(CString text) override;
    bool IsOpen() override;
    CString ReadData() override;
    void AfterPoll() override;

    void Stop() override;
    void OnInputLinksChanged(WORD index) override;
    void OnOutputLinksChanged(WORD index) override;
    bool TriggersOnLinkChange(WORD index) override;
    void Draw(Gdiplus::Graphics* graphics, float x, float y, float zoom, const Gdiplus::RectF* clip = nullptr) override;
    void HandleMouse(MouseMessage* message) override;
    HitRecord* HitTest(float x, float y) override;
    bool R2L_GetBoolean(TriggerId id, WORD index) override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    CString R2L_GetString(TriggerId id, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    void Tick() override;

    bool IsStalled() const { return m_stalled != 0; }
    bool UsesBluetooth() const { return m_transport == kBluetooth; }

private:
    enum Transport : std::int32_t { kUsb = 0, kBluetooth = 1 };

    void Construct(CSynth* synth);
    void ConnectBoard();
    void DisconnectBoard();
    void OnBoardConnected();
    void LeaveBoardList();
    void Fire(WORD output, TriggerId id);
    void FireClawWords(TriggerId id);
    void Redraw();
    std::int32_t Level(TriggerId id);

    std::int32_t m_boardNumber = 0;
    std::int32_t m_transport = kUsb;
    CString m_pendingBatch;
    HitRecord m_hit;
    std::int32_t m_bitMask = 0;
    std::array<bool, 4> m_bBits{};
    std::array<bool, 5> m_dBits{};
    std::array<std::int32_t, 5> m_aValues{};
    std::array<CString, 6> m_clawData;  // claws 1 to 5
    std::array<std::int32_t, 6> m_clawType{-1, -1, -1, -1, -1, -1};
    TriggerId m_lastChannelTrigger = 0;
    std::int32_t m_mode = 0;
    CString m_portText;
    std::int32_t m_outputsRelinked = 0;
    std::int32_t m_stallCount = 0;
    std::int32_t m_stalled = 0;
    std::int32_t m_versionMajor = 0;
    std::int32_t m_revision = -1;
    std::int32_t m_versionMinor = 0;
    std::int32_t m_clawsSupported = 0;
    std::int32_t m_lastDataCount = 0;
    std::array<bool, 5> m_clawClaimed{};    // claws 1 to 4
    std::array<bool, 5> m_clawShareable{};  // claws 1 to 4
    std::int32_t m_queryClaw = -1;
    std::int32_t m_bitMaskResendCount = 0;
    bool m_bitMaskResendPending = false;
    std::unique_ptr<CInstComPortString> m_serialPort;
    std::int32_t m_portNumber = -1;
    std::vector<CString> m_serialSendQueue;
    bool m_connectHandled = false;
    bool m_batchFlushEnabled = false;
    CString m_serialReceive;
    std::int32_t m_serialReceiveCount = 0;
};
