#pragma once
// Sends and receives text messages through the GSM modem of an open Emacsys unit, and shows the
// unit's state and signal. It has no clock: each trigger on input 0 (the unit's device number,
// from 1) steps its receive, send and status sequences once, so wired to an Emacsys component's
// number output it is stepped every 10 ms. Queued messages are sent one at a time, oldest first.
// Type 1005.
#include <cstdint>
#include <vector>

#include "core/CInst.h"

class CEmacsysDevice;

class CInstEmacsysGSM : public CInst {
public:
    static constexpr std::int16_t kTypeId = 1005;
    // A step count: status every kStatusSteps steps, signal every kSignalSteps, and a prepared
    // send waits kSendWaitSteps steps before the number goes out.
    static constexpr int kStatusSteps = 20;
    static constexpr int kSignalSteps = 200;
    static constexpr int kSendWaitSteps = 50;
    // sendStatus values the component sets itself.
    static constexpr std::int32_t kSendIdle = 0;
    static constexpr std::int32_t kSending = 1;
    static constexpr std::int32_t kSendTimedOut = 2;
    static constexpr std::int32_t kSendFailed = 3;

    CInstEmacsysGSM(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void OnLoaded() override;
    void OnInputLinksChanged(WORD index) override;
    bool TriggersOnLinkChange(WORD index) override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    CString R2L_GetString(TriggerId id, WORD index) override;
    std::vector<CString>* R2L_GetStringArray(TriggerId id, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;

private:
    void Fire(WORD output, TriggerId id);
    // The unit input 0 names, or null, and its state; true when the state changed.
    bool LookUpDevice(TriggerId id);
    // The unit of the last look-up while it is still listed.
    CEmacsysDevice* Device() const;
    void StepReceive(CEmacsysDevice& device, TriggerId id);
    void StepSend(CEmacsysDevice& device, TriggerId id);
    void StepStatus(CEmacsysDevice& device, TriggerId id);
    void SetSendStatus(std::int32_t status, TriggerId id);
    void FinishSend(CEmacsysDevice& device, TriggerId id);
    void AddReceived(const CString& sender, const CString& text, TriggerId id);
    void Queue(TriggerId id);
    std::int32_t MessagesWaiting() const;

    CEmacsysDevice* m_device = nullptr;
    std::int32_t m_signal = 0;
    std::int32_t m_sendStatus = kSendIdle;
    std::int32_t m_deviceState = 0;
    std::vector<CString> m_receivedSenders;
    std::vector<CString> m_receivedTexts;
    std::vector<CString> m_outgoingTexts;
    std::vector<CString> m_outgoingNumbers;
    std::int32_t m_statusTicks = 0;
    std::int32_t m_signalTicks = 0;
    std::int32_t m_sendWait = 0;
    // The last part sent was a full one: the text's zero byte still needs a part of its own.
    bool m_closingPartDue = false;
    // A message has left the queue and its send has not finished.
    bool m_messageTaken = false;
};
