/*
 * Turns polled joystick snapshots into output triggers. L2R_TriggerId opens or closes the device
 * when the open input changes, and Tick then polls it, stores the snapshot and fires the outputs
 * whose raw values differ from the one before. Receivers get converted values through the R2L
 * getters, which read m_state and m_buttonValues, so both are updated before the matching output
 * fires. m_open gates the polling and the float outputs.
 */
#include "components/io/devices/CInstDirectInputJoystick.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "platform/StringUtils.h"
#include "platform/drivers/DriverLibraries.h"

namespace {

enum Input { kGuidIn = 0, kOpenIn = 1 };
enum Output { kOpenOut = 0, kButtonsOut = 1, kFirstAxisOut = 2, kFirstHatOut = 10, kOutputCount = 14 };

// Axes x, y, z, rotations x, y, z, then the two sliders: outputs 2 to 9.
std::int32_t AxisValue(const DirectInputJoystickState& state, int n) {
    switch (n) {
    case 0: return state.x;
    case 1: return state.y;
    case 2: return state.z;
    case 3: return state.rotationX;
    case 4: return state.rotationY;
    case 5: return state.rotationZ;
    default: return state.sliders[n - 6];
    }
}

// Maps 0 to -1, 32767 to 0 and 65534 to 1; 65535 would land just above 1, hence the clamp.
float Axis(std::int32_t value) { return static_cast<float>(std::clamp(value / 32767.0 - 1.0, -1.0, 1.0)); }

// Hundredths of a degree become degrees, so 9000 gives 90; a value past 35999 counts as centred.
float Hat(std::uint32_t value) { return value > 35999 ? -1.0f : static_cast<float>(value) / 100.0f; }

}  // namespace

CInstDirectInputJoystick::CInstDirectInputJoystick(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x,
                                                   WORD y)
    : CInstIOComponentTickerBase(typeId, synth, parent, x, y) {
    AddToAfterLoadList();
}

void CInstDirectInputJoystick::Fire(WORD output, TriggerId id) {
    if (CConnectorOut* out = OutputAt(output)) out->Send(id);
}

void CInstDirectInputJoystick::Stop() {
    CInstIOComponentTickerBase::Stop();
    m_device.Close();
    m_open = false;
}

void CInstDirectInputJoystick::OnLoaded() {
    CInstIOComponentTickerBase::OnLoaded();
    for (WORD output = 0; output < kOutputCount; ++output) Fire(output, NextTriggerId());
}

bool CInstDirectInputJoystick::TriggersOnLinkChange(WORD) { return false; }

bool CInstDirectInputJoystick::R2L_GetBoolean(TriggerId, WORD index) { return index == kOpenOut && m_open; }

float CInstDirectInputJoystick::R2L_GetFloat(TriggerId, WORD index) {
    if (!m_open) return 0.0f;
    // Output 9 becomes n = 7, which is sliders[1]; the range check keeps AxisValue's default case
    // inside that array.
    if (index >= kFirstAxisOut && index < kFirstHatOut) return Axis(AxisValue(m_state, index - kFirstAxisOut));
    if (index >= kFirstHatOut && index < kOutputCount) return Hat(m_state.pointOfView[index - kFirstHatOut]);
    return 0.0f;
}

std::vector<std::int32_t>* CInstDirectInputJoystick::R2L_GetIntArray(TriggerId, WORD index) {
    return index == kButtonsOut ? &m_buttonValues : nullptr;
}

void CInstDirectInputJoystick::L2R_TriggerId(TriggerId id, WORD index) {
    if (index != kOpenIn) return;
    CConnectorIn* openIn = InputAt(kOpenIn);
    const bool wanted = openIn && openIn->R2L_GetBoolean(id);
    // A repeated true does not reopen, so picking another controller takes a false first and then
    // a true.
    if (wanted == m_open) return;
    if (wanted) {
        // m_open is still false here, so the next true trigger tries the load again.
        if (!LoadXInputDll(true, true)) return;
        CConnectorIn* guidIn = InputAt(kGuidIn);
        const CString text = guidIn ? guidIn->R2L_GetString(id) : CString();
        GUID guid{};
        // Text that is no valid GUID opens nothing: m_open stays false, but the open output still
        // fires below.
        if (text.IsEmpty())
            m_open = m_device.Open(nullptr);
        else if (StringToClsid(text, guid))
            m_open = m_device.Open(&guid);
    } else {
        m_open = false;
        m_device.Close();
    }
    Fire(kOpenOut, id);
}

void CInstDirectInputJoystick::Tick() {
    if (!m_open) return;
    const std::optional<DirectInputJoystickState> polled = m_device.Poll();
    // A failed poll keeps the last snapshot and leaves the device open for the next tick.
    if (!polled) return;
    const DirectInputJoystickState previous = std::exchange(m_state, *polled);
    const TriggerId id = NextTriggerId();
    for (int n = 0; n < 8; ++n)
        if (AxisValue(m_state, n) != AxisValue(previous, n)) Fire(static_cast<WORD>(kFirstAxisOut + n), id);
    for (int n = 0; n < 4; ++n)
        if (m_state.pointOfView[n] != previous.pointOfView[n]) Fire(static_cast<WORD>(kFirstHatOut + n), id);
    bool changed = false;
    // The whole array is brought up to date before its single trigger, so a receiver sees the 32
    // buttons of one poll.
    for (int b = 0; b < 32; ++b) {
        const std::int32_t pressed = (m_state.buttons[b] & DirectInputJoystickState::kPressed) ? 1 : 0;
        changed = changed || pressed != m_buttonValues[static_cast<std::size_t>(b)];
        m_buttonValues[static_cast<std::size_t>(b)] = pressed;
    }
    if (changed) Fire(kButtonsOut, id);
}
