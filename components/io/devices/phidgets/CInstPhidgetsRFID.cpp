/*
 * Reports RFID tags as text with a presence flag and switches the reader's antenna, LED and two
 * outputs. A tag read or lost on the library's thread is posted as two events, which
 * HandleSyncEvent stores and fires one by one. The antenna state has two sources: input 2 sets it
 * directly, and an attach or detach replaces it with what the library reports.
 */
#include "components/io/devices/phidgets/CInstPhidgetsRFID.h"

#include "core/CConnectorIn.h"
#include "core/threads/SyncEvent.h"
#include "platform/StringUtils.h"

namespace {

constexpr WORD kAntennaIn = 2;
constexpr WORD kLedIn = 3;
constexpr WORD kFirstOutputIn = 4;
constexpr WORD kLastOutputIn = 5;
constexpr WORD kAntennaOut = 1;
constexpr WORD kPresentOut = 2;
constexpr WORD kTextOut = 3;

}  // namespace

CInstPhidgetsRFID::CInstPhidgetsRFID(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstPhidgets(typeId, synth, parent, x, y) {}

CInstPhidgetsRFID::~CInstPhidgetsRFID() { ForgetSelf(); }

void CInstPhidgetsRFID::CreateDeviceHandle() {
    if (const Phidget21Functions* library = GetPhidget21Functions()) library->CPhidgetRFID_create(&m_handle);
}

void CInstPhidgetsRFID::RegisterHandlers() {
    if (const Phidget21Functions* library = GetPhidget21Functions()) {
        library->CPhidgetRFID_set_OnTag2_Handler(m_handle, &TagHandler, HandlerUser());
        library->CPhidgetRFID_set_OnTagLost2_Handler(m_handle, &TagLostHandler, HandlerUser());
    }
    CInstPhidgets::RegisterHandlers();
}

int CInstPhidgetsRFID::TagHandler(PhidgetHandle, void* user, unsigned char* tag) {
    if (!tag) return 0;
    // Takes exactly five bytes, two lowercase digits each with leading zeros, so the text is
    // always ten characters: 01 0A FF 00 2B becomes 010aff002b.
    const CString text = FormatString("%02x%02x%02x%02x%02x", tag[0], tag[1], tag[2], tag[3], tag[4]);
    // The text is captured by reference, so the lambda must have run by the time this handler
    // returns.
    WithComponent<CInstPhidgetsRFID>(user, [&](CInstPhidgetsRFID& reader) { reader.OnTag(text); });
    return 0;
}

int CInstPhidgetsRFID::TagLostHandler(PhidgetHandle, void* user, unsigned char*) {
    WithComponent<CInstPhidgetsRFID>(user, [](CInstPhidgetsRFID& reader) { reader.OnTagLost(); });
    return 0;
}

bool CInstPhidgetsRFID::AcceptDeviceId(int deviceId) { return deviceId == 48 || deviceId == 49; }

void CInstPhidgetsRFID::OnTag(const CString& text) {
    // Presence and text change in separate steps, so a receiver fired by output 2 may still read
    // the former text on output 3.
    PostSyncEvent(std::make_unique<SyncEventBool>(true, kPresentTag));
    PostSyncEvent(std::make_unique<SyncEventString>(text, kTextTag));
}

void CInstPhidgetsRFID::OnTagLost() {
    PostSyncEvent(std::make_unique<SyncEventBool>(false, kPresentTag));
    // Clears the text, so output 3 does not keep showing a tag that has gone.
    PostSyncEvent(std::make_unique<SyncEventString>(CString(), kTextTag));
}

bool CInstPhidgetsRFID::R2L_GetBoolean(TriggerId id, WORD index) {
    if (index == kAntennaOut) return m_antenna;
    if (index == kPresentOut) return m_present;
    return CInstPhidgets::R2L_GetBoolean(id, index);
}

CString CInstPhidgetsRFID::R2L_GetString(TriggerId, WORD index) { return index == kTextOut ? m_tag : CString(); }

void CInstPhidgetsRFID::L2R_TriggerId(TriggerId id, WORD index) {
    if (index < kFirstDeviceIn) {
        CInstPhidgets::L2R_TriggerId(id, index);
        return;
    }
    if (index > kLastOutputIn || !GetSynth()) return;
    const bool value = InputAt(index)->R2L_GetBoolean(id);
    // One null pointer stands for both no handle and no library; the branches below need only test
    // that.
    const Phidget21Functions* library = m_handle ? Library() : nullptr;
    if (index == kAntennaIn) {
        // Stored and fired even without a device, so output 1 follows the input; LED and output
        // settings are simply dropped in that case.
        m_antenna = value;
        if (library) library->CPhidgetRFID_setAntennaOn(m_handle, value);
        Fire(kAntennaOut);
    } else if (index == kLedIn) {
        if (library) library->CPhidgetRFID_setLEDOn(m_handle, value);
    } else if (library) {
        // Inputs 4 and 5 switch the reader's outputs 0 and 1.
        library->CPhidgetRFID_setOutputState(m_handle, index - kFirstOutputIn, value);
    }
}

void CInstPhidgetsRFID::HandleSyncEvent(SyncEvent* event) {
    const std::int32_t tag = event->tag;
    if (tag == kPresentTag && event->GetBool()) {
        m_present = *event->GetBool();
        Fire(kPresentOut);
        return;
    }
    if (tag == kTextTag && event->GetString()) {
        m_tag = *event->GetString();
        Fire(kTextOut);
        return;
    }
    CInstPhidgets::HandleSyncEvent(event);
    if (tag != PhidgetsAttachedTag && tag != PhidgetsDetachedTag) return;
    if (const Phidget21Functions* library = Library(); library && m_handle) {
        // Starts at 0, so the antenna shows as off if the library writes nothing.
        int on = 0;
        library->CPhidgetRFID_getAntennaOn(m_handle, &on);
        m_antenna = on == 1;
        Fire(kAntennaOut);
    }
}
