/*
 * Follows one encoder at a time on a board with several, and shows the board's digital inputs
 * beside it. Both the inputs and incoming position reports write m_encoder, so the outputs switch
 * to whichever encoder was named last. A report brings the index, time and change through a sync
 * event; the absolute position is then read from the library by ReadAndSend, which also serves the
 * inputs. Digital inputs have their own events, tagged with their output numbers.
 */
#include "components/io/devices/phidgets/CInstPhidgetsEncoder.h"

#include <vector>

#include "core/CConnectorIn.h"
#include "core/threads/SyncEvent.h"
#include "platform/StringUtils.h"

namespace {

constexpr WORD kEncoderIn = 2;
constexpr WORD kEnabledIn = 3;
constexpr WORD kSetPositionIn = 4;
constexpr WORD kEncoderCountOut = 1;
constexpr WORD kEncoderOut = 2;
constexpr WORD kLastValueOut = 6;

}  // namespace

CInstPhidgetsEncoder::CInstPhidgetsEncoder(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstPhidgets(typeId, synth, parent, x, y) {}

CInstPhidgetsEncoder::~CInstPhidgetsEncoder() { ForgetSelf(); }

void CInstPhidgetsEncoder::CreateDeviceHandle() {
    if (const Phidget21Functions* library = GetPhidget21Functions()) library->CPhidgetEncoder_create(&m_handle);
}

void CInstPhidgetsEncoder::RegisterHandlers() {
    if (const Phidget21Functions* library = GetPhidget21Functions()) {
        library->CPhidgetEncoder_set_OnPositionChange_Handler(m_handle, &PositionHandler, HandlerUser());
        library->CPhidgetEncoder_set_OnInputChange_Handler(m_handle, &InputHandler, HandlerUser());
    }
    CInstPhidgets::RegisterHandlers();
}

int CInstPhidgetsEncoder::PositionHandler(PhidgetHandle, void* user, int index, int time, int change) {
    WithComponent<CInstPhidgetsEncoder>(user, [=](CInstPhidgetsEncoder& encoder) {
        encoder.OnPositionChange(index, time, change);
    });
    return 0;
}

int CInstPhidgetsEncoder::InputHandler(PhidgetHandle, void* user, int index, int state) {
    WithComponent<CInstPhidgetsEncoder>(user, [=](CInstPhidgetsEncoder& encoder) { encoder.OnInputChange(index, state); });
    return 0;
}

bool CInstPhidgetsEncoder::AcceptDeviceId(int deviceId) { return deviceId == 75 || deviceId == 79 || deviceId == 128; }

void CInstPhidgetsEncoder::OnPositionChange(int index, int time, int change) {
    // Three numbers travel as one string event, so they cannot be separated on the way;
    // HandleSyncEvent splits them at the commas again.
    const CString text = FormatString("%d,%d,%d", index, time > kLongestTime ? 0 : time, change);
    PostSyncEvent(std::make_unique<SyncEventString>(text, kPositionTag));
}

void CInstPhidgetsEncoder::OnInputChange(int index, int state) {
    if (index < 0 || index >= kDigitalInputs) return;
    // The tag is the output to fire: digital input 2 is posted as 9.
    PostSyncEvent(std::make_unique<SyncEventBool>(state == 1, kFirstDigitalInputOut + index));
}

void CInstPhidgetsEncoder::ReadAndSend(const Phidget21Functions& library) {
    library.CPhidgetEncoder_getPosition(m_handle, m_encoder, &m_position);
    // An index position not seen yet is shown as 0 instead of one left over from another encoder.
    if (library.CPhidgetEncoder_getIndexPosition(m_handle, m_encoder, &m_indexPosition) == kUnknownIndexResult)
        m_indexPosition = 0;
    // The members are up to date before the first output fires, so a pull during the loop finds
    // values that belong together.
    for (WORD output = kEncoderOut; output <= kLastValueOut; ++output) Fire(output);
}

bool CInstPhidgetsEncoder::R2L_GetBoolean(TriggerId id, WORD index) {
    if (index >= kFirstDigitalInputOut && index < kFirstDigitalInputOut + kDigitalInputs)
        return m_inputs[index - kFirstDigitalInputOut];
    return CInstPhidgets::R2L_GetBoolean(id, index);
}

std::int32_t CInstPhidgetsEncoder::R2L_GetInt(TriggerId, WORD index) {
    switch (index) {
    case 1: return m_encoderCount;
    case 2: return m_encoder;
    case 3: return m_position;
    case 4: return m_change;
    case 5: return m_time;
    case 6: return m_indexPosition;
    default: return 0;
    }
}

void CInstPhidgetsEncoder::L2R_TriggerId(TriggerId id, WORD index) {
    if (index < kFirstDeviceIn) {
        CInstPhidgets::L2R_TriggerId(id, index);
        return;
    }
    if (index > kSetPositionIn || !GetSynth() || !IsAttached()) return;
    const Phidget21Functions* library = Library();
    if (!library) return;
    // Input 2 is read again whichever of the inputs 2 to 4 was triggered, because a position
    // report may have moved m_encoder to another encoder since.
    m_encoder = InputAt(kEncoderIn)->R2L_GetInt(id);
    // Enabling ends here: nothing is read back and no output fires.
    if (index == kEnabledIn) {
        library->CPhidgetEncoder_setEnabled(m_handle, m_encoder, InputAt(kEnabledIn)->R2L_GetBoolean(id));
        return;
    }
    // Set before ReadAndSend, which then reads the position back from the library.
    if (index == kSetPositionIn)
        library->CPhidgetEncoder_setPosition(m_handle, m_encoder, InputAt(kSetPositionIn)->R2L_GetInt(id));
    // No movement was reported, so the change is 0; m_time keeps the value of the latest report.
    m_change = 0;
    ReadAndSend(*library);
}

void CInstPhidgetsEncoder::HandleSyncEvent(SyncEvent* event) {
    const std::int32_t tag = event->tag;
    if (tag == kPositionTag && event->GetString()) {
        std::vector<CString> fields;
        SplitString(*event->GetString(), fields, ",", false, false);
        // The text "2,15,4" gives encoder 2, time 15 and change 4. With fewer fields the members
        // stay as they are and the current encoder is read again.
        if (fields.size() >= 3) {
            m_encoder = LeadingDecimalInteger(fields[0].GetString());
            m_time = LeadingDecimalInteger(fields[1].GetString());
            m_change = LeadingDecimalInteger(fields[2].GetString());
        }
        // The position is the one at the time of handling, not of the report, so after several
        // quick reports it can already be ahead of m_change.
        if (const Phidget21Functions* library = Library(); library && m_handle) ReadAndSend(*library);
        return;
    }
    if (tag >= kFirstDigitalInputOut && tag < kFirstDigitalInputOut + kDigitalInputs && event->GetBool()) {
        m_inputs[tag - kFirstDigitalInputOut] = *event->GetBool();
        Fire(static_cast<WORD>(tag));
        return;
    }
    CInstPhidgets::HandleSyncEvent(event);
    if (tag != PhidgetsAttachedTag && tag != PhidgetsDetachedTag) return;
    // Reached on attaching and on detaching, once the base has handled the event.
    if (const Phidget21Functions* library = Library(); library && m_handle) {
        library->CPhidgetEncoder_getEncoderCount(m_handle, &m_encoderCount);
        Fire(kEncoderCountOut);
        library->CPhidgetEncoder_getInputCount(m_handle, &m_inputCount);
        Fire(kEncoderOut);
    }
}
