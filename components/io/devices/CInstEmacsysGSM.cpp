/*
 * Receives and sends text messages through a unit that another component has opened and listed.
 * Each trigger on the device number input is one step: it looks the unit up again, then advances
 * receiving, sending and status polling by at most a small move each, so nothing here blocks. The
 * phases of a transfer live in the device, while the queues, the step counters and the last shown
 * values live here. Requests go through AcquireRequest, and a refused one is tried again on a
 * later step. The counters measure steps, not time, so the pace depends on the triggers.
 */
#include "components/io/devices/CInstEmacsysGSM.h"

#include <string>

#include "components/io/devices/EmacsysDeviceList.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "devices/emacsys/CEmacsysDevice.h"

namespace {

enum Input { kDeviceNumberIn = 0, kTextIn = 1, kNumberIn = 2, kQueueIn = 3, kRemoveOldestIn = 4, kRemoveAllIn = 5 };
enum Output { kStateOut = 0, kSignalOut = 1, kSendStatusOut = 2, kWaitingOut = 3, kSendersOut = 4, kTextsOut = 5 };

const CString kErrorPrefix("ERROR:");

}  // namespace

CInstEmacsysGSM::CInstEmacsysGSM(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y) {
    AddToAfterLoadList();
}

void CInstEmacsysGSM::Fire(WORD output, TriggerId id) {
    if (CConnectorOut* out = OutputAt(output)) out->Send(id);
}

CEmacsysDevice* CInstEmacsysGSM::Device() const {
    // The unit's component may have gone since the last step.
    return m_device && EmacsysDeviceList::NumberOf(m_device) != 0 ? m_device : nullptr;
}

bool CInstEmacsysGSM::LookUpDevice(TriggerId id) {
    CConnectorIn* input = InputAt(kDeviceNumberIn);
    m_device = EmacsysDeviceList::At(input ? input->R2L_GetInt(id) : 0);
    // Adds one for open and one for registered: 0 without a unit, 1 for open alone, 2 for both.
    // The return value tells the caller whether this sum changed.
    const std::int32_t state = m_device ? (m_device->IsOpen() ? 1 : 0) + (m_device->IsRegistered() ? 1 : 0) : 0;
    if (state == m_deviceState) return false;
    m_deviceState = state;
    return true;
}

void CInstEmacsysGSM::AddReceived(const CString& sender, const CString& text, TriggerId id) {
    // Senders and texts share an index, so both lists grow before either output fires.
    m_receivedSenders.push_back(sender);
    m_receivedTexts.push_back(text);
    Fire(kSendersOut, id);
    Fire(kTextsOut, id);
}

void CInstEmacsysGSM::StepReceive(CEmacsysDevice& device, TriggerId id) {
    // The request is claimed only if a message waits, because && stops early; otherwise the step
    // falls through to the phase of a read already under way.
    if (device.IsMessageWaiting() && device.AcquireRequest(CEmacsysDevice::kRequestReceiving)) {
        device.StartReadMessage();
        return;
    }
    switch (device.GetReceivePhase()) {
    case CEmacsysDevice::kReceiveMoreParts: device.RequestMessagePart(); break;
    case CEmacsysDevice::kReceiveAllParts: device.RequestSender(); break;
    case CEmacsysDevice::kReceiveDone:
        AddReceived(CString(device.GetSender().c_str()), CString(device.GetReceivedText().c_str()), id);
        // The phase leaves kReceiveDone at once, or the next step could add the same message
        // again.
        device.SetReceivePhase(CEmacsysDevice::kReceiveClearing);
        device.ClearMessage(true);
        break;
    case CEmacsysDevice::kReceiveError:
        AddReceived(kErrorPrefix + CString(device.GetSender().c_str()),
                    kErrorPrefix + CString(device.GetReceivedText().c_str()), id);
        device.SetReceivePhase(CEmacsysDevice::kReceiveIdle);
        break;
    default: break;
    }
}

void CInstEmacsysGSM::SetSendStatus(std::int32_t status, TriggerId id) {
    if (status == m_sendStatus) return;
    m_sendStatus = status;
    Fire(kSendStatusOut, id);
}

void CInstEmacsysGSM::FinishSend(CEmacsysDevice& device, TriggerId id) {
    device.SetSendPhase(CEmacsysDevice::kSendIdle);
    // Clearing the flag before the trigger drops this message from the count that MessagesWaiting
    // gives to receivers.
    m_messageTaken = false;
    Fire(kWaitingOut, id);
}

void CInstEmacsysGSM::StepSend(CEmacsysDevice& device, TriggerId id) {
    // A new message needs a text, a number and a status other than sending; AcquireRequest comes
    // last so that nothing is claimed when one of these is missing.
    if (!m_outgoingTexts.empty() && !m_outgoingNumbers.empty() && m_sendStatus != kSending &&
        device.AcquireRequest(CEmacsysDevice::kRequestSending)) {
        device.SetSendPhase(CEmacsysDevice::kSendStarted);
        m_sendWait = 0;
        m_sendStatus = kSending;
        Fire(kSendStatusOut, id);
        return;
    }
    switch (device.GetSendPhase()) {
    case CEmacsysDevice::kSendStarted: device.PrepareSend(); break;
    case CEmacsysDevice::kSendPrepared:
        // The counter runs from 0 through kSendWaitSteps, so one step more than that constant
        // passes before the message is taken; a limit of 3 would mean four steps.
        if (m_sendWait <= kSendWaitSteps) {
            ++m_sendWait;
        } else if (!m_outgoingTexts.empty() && !m_outgoingNumbers.empty()) {
            // These are copies, because erasing the front of each queue below would leave a view
            // of it dangling.
            const std::string text(m_outgoingTexts.front().View());
            const std::string number(m_outgoingNumbers.front().View());
            m_outgoingTexts.erase(m_outgoingTexts.begin());
            m_outgoingNumbers.erase(m_outgoingNumbers.begin());
            m_closingPartDue = false;
            m_messageTaken = true;
            device.BeginMessage(text, number);
        }
        break;
    case CEmacsysDevice::kSendPartAnswered: {
        const std::size_t left = device.GetOutgoingText().size();
        if (left > 0 || m_closingPartDue) {
            // A last part of full length is followed by an empty closing part. With parts of L
            // characters, L + 3 left goes out as L and then 3, and is done; exactly L goes out
            // whole, sets the flag, and causes one more part with nothing left.
            m_closingPartDue = left >= CEmacsysDevice::kSentPartLength;
            device.SendNextPart();
            break;
        }
        // StepStatus may have shown a timeout while the parts went out, so the sending status is
        // put back before the final command.
        if (m_sendStatus != kSending) {
            m_sendStatus = kSending;
            Fire(kSendStatusOut, id);
        }
        device.SendMessage();
        break;
    }
    case CEmacsysDevice::kSendDone:
        // The answer to this status request decides the outcome, and zeroing m_statusTicks puts
        // off the periodic one.
        device.SetSendPhase(CEmacsysDevice::kSendAwaitingUnit);
        device.RequestStatus();
        m_statusTicks = 0;
        break;
    case CEmacsysDevice::kSendAwaitingUnit:
        if (device.IsStatusPending()) break;
        // State 1 keeps the wait going, so the unit is asked again; another value becomes the send
        // status as it stands.
        if (device.GetUnitState() == 1) {
            device.RequestStatus();
            m_statusTicks = 0;
            break;
        }
        SetSendStatus(device.GetUnitState(), id);
        FinishSend(device, id);
        break;
    case CEmacsysDevice::kSendTimedOut:
        SetSendStatus(kSendTimedOut, id);
        FinishSend(device, id);
        break;
    case CEmacsysDevice::kSendError:
        SetSendStatus(kSendFailed, id);
        FinishSend(device, id);
        break;
    default: break;
    }
}

void CInstEmacsysGSM::StepStatus(CEmacsysDevice& device, TriggerId id) {
    bool statusDue = false;
    if (m_signalTicks >= kSignalSteps || device.IsSignalPending()) {
        const bool wasPending = device.IsSignalPending();
        if (device.AcquireRequest(CEmacsysDevice::kRequestSignal)) {
            device.RequestSignal();
            m_signalTicks = 0;
        }
        // If the pending flag has cleared since it was read above, a status request is due at once
        // instead of after kStatusSteps.
        if (wasPending && !device.IsSignalPending()) {
            m_signalTicks = 0;
            statusDue = true;
        }
    }
    if ((m_statusTicks >= kStatusSteps || statusDue) && device.AcquireRequest(CEmacsysDevice::kRequestStatus)) {
        device.RequestStatus();
        m_statusTicks = 0;
    }
    // Unit state 2 shows as a timeout even with no send under way; the comparison keeps it from
    // firing on every step.
    if (device.GetUnitState() == 2 && m_sendStatus != kSendTimedOut) {
        m_sendStatus = kSendTimedOut;
        Fire(kSendStatusOut, id);
    }
    const std::int32_t signal = device.GetSignal() == CEmacsysDevice::kNoSignal ? -1 : device.GetSignal();
    if (signal != m_signal) {
        m_signal = signal;
        Fire(kSignalOut, id);
    }
    // Counted after the checks: a reset to 0 in this step becomes 1 here, so the next periodic
    // request falls due kStatusSteps steps later, and likewise for the signal.
    ++m_statusTicks;
    ++m_signalTicks;
}

void CInstEmacsysGSM::Queue(TriggerId id) {
    // With no listed unit the message is dropped, not kept for later.
    if (!Device()) return;
    CConnectorIn* textIn = InputAt(kTextIn);
    CConnectorIn* numberIn = InputAt(kNumberIn);
    const CString text = textIn ? textIn->R2L_GetString(id) : CString();
    const CString number = numberIn ? numberIn->R2L_GetString(id) : CString();
    // A longer number does not fit the unit's command report.
    if (text.IsEmpty() || number.IsEmpty() || number.View().size() > CEmacsysDevice::kNumberLimit) return;
    // Text and number are added and removed as a pair, so the fronts of the two queues belong to
    // the same message.
    m_outgoingTexts.push_back(text);
    m_outgoingNumbers.push_back(number);
    Fire(kWaitingOut, id);
}

std::int32_t CInstEmacsysGSM::MessagesWaiting() const {
    // Counted from the step that takes it out of the queue, not from the end of the wait before.
    const bool sending = m_sendStatus == kSending && m_messageTaken;
    // With two queued, taking one leaves 1 + 1 = 2, and the count drops to 1 when FinishSend
    // clears the flag.
    return static_cast<std::int32_t>(m_outgoingTexts.size()) + (sending ? 1 : 0);
}

void CInstEmacsysGSM::L2R_TriggerId(TriggerId id, WORD index) {
    switch (index) {
    case kDeviceNumberIn:
        if (LookUpDevice(id)) Fire(kStateOut, id);
        if (m_device) {
            // LookUpDevice has just refreshed the pointer, so it is used without the check in
            // Device(). Receiving goes first and so gets the first chance to claim a request.
            StepReceive(*m_device, id);
            StepSend(*m_device, id);
            StepStatus(*m_device, id);
        }
        break;
    case kQueueIn: Queue(id); break;
    case kRemoveOldestIn:
        // The two lists have equal length, so testing one is enough; with nothing to remove, no
        // output fires.
        if (m_receivedSenders.empty()) break;
        m_receivedSenders.erase(m_receivedSenders.begin());
        m_receivedTexts.erase(m_receivedTexts.begin());
        Fire(kSendersOut, id);
        Fire(kTextsOut, id);
        break;
    case kRemoveAllIn:
        if (m_receivedSenders.empty()) break;
        m_receivedSenders.clear();
        m_receivedTexts.clear();
        Fire(kSendersOut, id);
        Fire(kTextsOut, id);
        break;
    default: break;
    }
}

void CInstEmacsysGSM::OnInputLinksChanged(WORD) {
    const TriggerId id = NextTriggerId();
    // The result is ignored and the state fires even if unchanged; rewiring looks the unit up but
    // takes no transfer step.
    LookUpDevice(id);
    Fire(kStateOut, id);
}

void CInstEmacsysGSM::OnLoaded() {
    for (WORD output = kStateOut; output <= kTextsOut; ++output) Fire(output, NextTriggerId());
}

bool CInstEmacsysGSM::TriggersOnLinkChange(WORD index) {
    return index == kDeviceNumberIn && ConnectorHasLinks(kDeviceNumberIn);
}

std::int32_t CInstEmacsysGSM::R2L_GetInt(TriggerId, WORD index) {
    switch (index) {
    case kStateOut: return m_deviceState;
    case kSignalOut: return m_signal;
    case kSendStatusOut: return m_sendStatus;
    case kWaitingOut: return MessagesWaiting();
    default: return 0;
    }
}

CString CInstEmacsysGSM::R2L_GetString(TriggerId, WORD) {
    // The index is not looked at, so a string read on any output gives the unit's log, or empty
    // text once the unit has left the list.
    const CEmacsysDevice* device = Device();
    return device ? CString(device->GetLog().c_str()) : CString();
}

std::vector<CString>* CInstEmacsysGSM::R2L_GetStringArray(TriggerId, WORD index) {
    if (index == kSendersOut) return &m_receivedSenders;
    if (index == kTextsOut) return &m_receivedTexts;
    return nullptr;
}
