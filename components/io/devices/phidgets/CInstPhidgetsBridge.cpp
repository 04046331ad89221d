/*
 * Shows the measured values of a four-channel bridge and sets its data rate, gains and enabled
 * channels. A report is posted from the library's thread with its output number as the tag, and
 * HandleSyncEvent stores and fires it. Settings go from the inputs directly to the library while
 * the device is attached.
 */
#include "components/io/devices/phidgets/CInstPhidgetsBridge.h"

#include <algorithm>
#include <cstdlib>

#include "core/CConnectorIn.h"
#include "core/threads/SyncEvent.h"

namespace {

constexpr WORD kDataRateIn = 2;
constexpr std::int32_t kGains[] = {1, 8, 16, 32, 64, 128};

}  // namespace

CInstPhidgetsBridge::CInstPhidgetsBridge(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstPhidgets(typeId, synth, parent, x, y) {}

CInstPhidgetsBridge::~CInstPhidgetsBridge() { ForgetSelf(); }

void CInstPhidgetsBridge::CreateDeviceHandle() {
    if (const Phidget21Functions* library = GetPhidget21Functions()) library->CPhidgetBridge_create(&m_handle);
}

void CInstPhidgetsBridge::RegisterHandlers() {
    if (const Phidget21Functions* library = GetPhidget21Functions())
        library->CPhidgetBridge_set_OnBridgeData_Handler(m_handle, &DataHandler, HandlerUser());
    CInstPhidgets::RegisterHandlers();
}

int CInstPhidgetsBridge::DataHandler(PhidgetHandle, void* user, int channel, double value) {
    WithComponent<CInstPhidgetsBridge>(user, [=](CInstPhidgetsBridge& bridge) { bridge.OnBridgeData(channel, value); });
    return 0;
}

bool CInstPhidgetsBridge::AcceptDeviceId(int deviceId) { return deviceId == 59; }

void CInstPhidgetsBridge::OnBridgeData(int channel, double value) {
    if (channel < 0 || channel >= kChannels) return;
    // Channels count from 0 and outputs from 1, so channel 2 is posted with tag 3 and ends in
    // m_values[2].
    PostSyncEvent(std::make_unique<SyncEventFloat>(static_cast<float>(value), channel + 1));
}

int CInstPhidgetsBridge::DataRateFor(std::int32_t value) {
    // Both bounds are multiples of 8, so clamping after the rounding cannot spoil it: 0 ends as 8
    // and 5000 as 1000.
    return static_cast<int>(std::clamp<std::int64_t>(NearestMultipleOfEight(value), 8, 1000));
}

int CInstPhidgetsBridge::GainCodeFor(std::int32_t gain) {
    int best = 0;
    // The <= lets the later, larger gain win a tie: 12 is 4 away from both 8 and 16 and gives code
    // 3. Zero and negative values stay at code 1. The 64-bit difference cannot overflow, even for
    // the smallest 32-bit value.
    for (int code = 1; code < static_cast<int>(std::size(kGains)); ++code)
        if (std::llabs(std::int64_t(gain) - kGains[code]) <= std::llabs(std::int64_t(gain) - kGains[best])) best = code;
    return best + 1;
}

float CInstPhidgetsBridge::R2L_GetFloat(TriggerId, WORD index) {
    return index >= 1 && index <= kChannels ? m_values[index - 1] : 0.0f;
}

void CInstPhidgetsBridge::L2R_TriggerId(TriggerId id, WORD index) {
    if (index < kFirstDeviceIn) {
        CInstPhidgets::L2R_TriggerId(id, index);
        return;
    }
    if (index > kDataRateIn + 2 * kChannels || !GetSynth() || !IsAttached()) return;
    const Phidget21Functions* library = Library();
    if (!library) return;
    CConnectorIn* input = InputAt(index);
    // From input 3 on, odd inputs enable and even ones set the gain: inputs 7 and 8 both give
    // channel 2, as (7 - 3) / 2 and (8 - 4) / 2.
    if (index == kDataRateIn)
        library->CPhidgetBridge_setDataRate(m_handle, DataRateFor(input->R2L_GetInt(id)));
    else if (index % 2 == 1)
        library->CPhidgetBridge_setEnabled(m_handle, (index - 3) / 2, input->R2L_GetBoolean(id));
    else
        library->CPhidgetBridge_setGain(m_handle, (index - 4) / 2, GainCodeFor(input->R2L_GetInt(id)));
}

void CInstPhidgetsBridge::HandleSyncEvent(SyncEvent* event) {
    if (event->tag >= 1 && event->tag <= kChannels && event->GetFloat()) {
        m_values[event->tag - 1] = *event->GetFloat();
        Fire(static_cast<WORD>(event->tag));
        return;
    }
    CInstPhidgets::HandleSyncEvent(event);
}
