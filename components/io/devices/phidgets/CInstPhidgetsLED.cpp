/*
 * Controls a board's LEDs from integer inputs and keeps the selected LED, its brightness and the
 * LED count for the outputs. The selection in m_led decides which LED a later brightness input
 * acts on, so input 2 must come before input 3. No change handlers are registered here: values are
 * read back when an LED is selected and when the board attaches.
 */
#include "components/io/devices/phidgets/CInstPhidgetsLED.h"

#include <algorithm>

#include "core/CConnectorIn.h"
#include "core/threads/SyncEvent.h"

namespace {

constexpr WORD kLedIn = 2;
constexpr WORD kBrightnessIn = 3;
constexpr WORD kVoltageIn = 4;
constexpr WORD kCurrentLimitIn = 5;
constexpr WORD kLedCountOut = 1;
constexpr WORD kBrightnessOut = 2;

}  // namespace

CInstPhidgetsLED::CInstPhidgetsLED(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstPhidgets(typeId, synth, parent, x, y) {}

CInstPhidgetsLED::~CInstPhidgetsLED() { ForgetSelf(); }

void CInstPhidgetsLED::CreateDeviceHandle() {
    if (const Phidget21Functions* library = GetPhidget21Functions()) library->CPhidgetLED_create(&m_handle);
}

bool CInstPhidgetsLED::AcceptDeviceId(int deviceId) { return deviceId == 74 || deviceId == 76; }

// Inputs 0, 1, 2, 3 give 1, 2, 3, 4; -5 gives 1 and 9 gives 4.
int CInstPhidgetsLED::CodeFor(std::int32_t value) {
    // Widened first: the largest input would overflow when one is added.
    return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{value} + 1, 1, 4));
}

std::int32_t CInstPhidgetsLED::R2L_GetInt(TriggerId, WORD index) {
    if (index == kLedCountOut) return m_ledCount;
    // The cast drops the fraction, so 42.7 reads as 42.
    return index == kBrightnessOut ? static_cast<std::int32_t>(m_brightness) : 0;
}

void CInstPhidgetsLED::L2R_TriggerId(TriggerId id, WORD index) {
    if (index < kFirstDeviceIn) {
        CInstPhidgets::L2R_TriggerId(id, index);
        return;
    }
    if (index > kCurrentLimitIn || !GetSynth() || !IsAttached()) return;
    const Phidget21Functions* library = Library();
    if (!library) return;
    const std::int32_t value = InputAt(index)->R2L_GetInt(id);
    switch (index) {
    case kLedIn:
        m_led = value;
        // Needs the new m_led, so the selection is stored first.
        library->CPhidgetLED_getBrightness(m_handle, m_led, &m_brightness);
        Fire(kBrightnessOut, id);
        break;
    case kBrightnessIn:
        // An input of 150 is sent as 100, and output 2 then reports 100.
        m_brightness = std::clamp(value, 0, 100);
        library->CPhidgetLED_setBrightness(m_handle, m_led, m_brightness);
        Fire(kBrightnessOut, id);
        break;
    case kVoltageIn: library->CPhidgetLED_setVoltage(m_handle, CodeFor(value)); break;
    case kCurrentLimitIn: library->CPhidgetLED_setCurrentLimit(m_handle, CodeFor(value)); break;
    default: break;
    }
}

void CInstPhidgetsLED::HandleSyncEvent(SyncEvent* event) {
    CInstPhidgets::HandleSyncEvent(event);
    // The count is read on attach only; a detach leaves the last one standing.
    if (event->tag != PhidgetsAttachedTag) return;
    if (const Phidget21Functions* library = Library(); library && m_handle) {
        library->CPhidgetLED_getLEDCount(m_handle, &m_ledCount);
        Fire(kLedCountOut);
    }
}
