/*
 * Polls an Xbox 360 controller and turns its state into outputs, and sends motor speeds back to
 * it. The connect input opens and closes m_pad, and while it is open each Tick polls, stores
 * converted values in members and fires. Input triggers, a failed poll and the getters all work
 * around m_connected: while it is false, Tick does nothing and the getters return false or zero.
 */
#include "components/io/devices/CInstXBox360.h"

#include <algorithm>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "platform/drivers/DriverLibraries.h"

namespace {

enum Input { kIndexIn = 0, kConnectIn = 1, kLeftMotorIn = 2, kRightMotorIn = 3 };
enum Output { kConnectedOut = 0, kFirstButtonOut = 1, kFirstStickOut = 15, kFirstTriggerOut = 19, kOutputCount = 21 };

// Outputs 1 to 14 in order.
constexpr std::uint16_t kButtonBits[CInstXBox360::kButtons] = {
    XInputState::kA,          XInputState::kB,         XInputState::kX,         XInputState::kY,
    XInputState::kDpadUp,     XInputState::kDpadDown,  XInputState::kDpadLeft,  XInputState::kDpadRight,
    XInputState::kLeftShoulder, XInputState::kRightShoulder, XInputState::kStart, XInputState::kBack,
    XInputState::kLeftThumb,  XInputState::kRightThumb,
};

// The raw range is not symmetric: 32767 gives 1, but -32768 gives slightly less than -1 and is cut
// to -1.
float Stick(std::int16_t value) { return std::max(-1.0f, static_cast<float>(value) / 32767.0f); }

float MotorSpeed(float value) { return std::clamp(value, 0.0f, 1.0f); }

}  // namespace

CInstXBox360::CInstXBox360(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstIOComponentTickerBase(typeId, synth, parent, x, y) {
    AddToAfterLoadList();
}

void CInstXBox360::Fire(WORD output, TriggerId id) {
    if (CConnectorOut* out = OutputAt(output)) out->Send(id);
}

void CInstXBox360::OnLoaded() {
    CInstIOComponentTickerBase::OnLoaded();
    for (WORD output = 0; output < kOutputCount; ++output) Fire(output, NextTriggerId());
}

bool CInstXBox360::TriggersOnLinkChange(WORD index) {
    // The controller index never triggers by a link change, and an input left without links
    // doesn't either, so unlinking the connect input doesn't disconnect.
    return index >= kConnectIn && index <= kRightMotorIn && ConnectorHasLinks(index);
}

bool CInstXBox360::R2L_GetBoolean(TriggerId, WORD index) {
    if (!m_connected) return false;
    if (index == kConnectedOut) return true;
    if (index >= kFirstButtonOut && index < kFirstButtonOut + kButtons) return m_buttons[index - kFirstButtonOut];
    return false;
}

float CInstXBox360::R2L_GetFloat(TriggerId, WORD index) {
    if (!m_connected) return 0.0f;
    if (index >= kFirstStickOut && index < kFirstTriggerOut) return m_sticks[index - kFirstStickOut];
    if (index >= kFirstTriggerOut && index < kOutputCount) return m_triggers[index - kFirstTriggerOut];
    return 0.0f;
}

void CInstXBox360::L2R_TriggerId(TriggerId id, WORD index) {
    switch (index) {
    case kConnectIn: {
        CConnectorIn* input = InputAt(kConnectIn);
        // A missing connector counts as false and disconnects.
        if (input && input->R2L_GetBoolean(id))
            Connect();
        else
            Disconnect();
        break;
    }
    case kLeftMotorIn:
    case kRightMotorIn: ApplyVibration(id); break;
    default: break;
    }
}

void CInstXBox360::Connect() {
    // The library has to load before the pad is used. A repeated true trigger stops here, so a new
    // index takes effect only after a disconnect.
    if (!LoadXInputDll(true, true) || m_connected) return;
    const TriggerId id = NextTriggerId();
    CConnectorIn* input = InputAt(kIndexIn);
    m_connected = m_pad.Connect(input ? input->R2L_GetInt(id) : 0);
    if (m_connected) {
        if (ConnectorHasLinks(kLeftMotorIn) || ConnectorHasLinks(kRightMotorIn)) ApplyVibration(id);
    }
    // Fires after a failed attempt as well, so receivers are told that the state is still false.
    Fire(kConnectedOut, id);
}

void CInstXBox360::Disconnect() {
    if (!m_connected) return;
    // The flag and the stored values are reset before firing, so receivers read a released
    // controller. The early return above keeps a repeated call from firing all outputs again.
    m_connected = false;
    m_pad.Disconnect();
    m_buttons.fill(false);
    m_sticks.fill(0.0f);
    m_triggers.fill(0.0f);
    const TriggerId id = NextTriggerId();
    for (WORD output = 0; output < kOutputCount; ++output) Fire(output, id);
}

void CInstXBox360::ApplyVibration(TriggerId id) {
    CConnectorIn* left = InputAt(kLeftMotorIn);
    CConnectorIn* right = InputAt(kRightMotorIn);
    // Both speeds go out in one call, so a trigger on either motor input reads both. Values are
    // limited to 0 to 1, so 1.5 becomes 1, and a missing connector stops its motor.
    m_pad.SetVibration(MotorSpeed(left ? left->R2L_GetFloat(id) : 0.0f), MotorSpeed(right ? right->R2L_GetFloat(id) : 0.0f));
}

void CInstXBox360::Tick() {
    if (!m_connected) return;
    // A failed poll is treated as a lost controller, and Disconnect resets and fires every output.
    // Connecting again takes a new trigger on the connect input.
    if (!m_pad.Poll()) {
        Disconnect();
        return;
    }
    const XInputState& state = m_pad.GetState();
    const TriggerId buttonsId = NextTriggerId();
    for (int b = 0; b < kButtons; ++b) {
        const bool pressed = (state.buttons & kButtonBits[b]) != 0;
        // A button fires only when it differs from the last tick, while sticks and triggers below
        // fire on every tick.
        if (pressed == m_buttons[b]) continue;
        m_buttons[b] = pressed;
        Fire(static_cast<WORD>(kFirstButtonOut + b), buttonsId);
    }
    m_sticks = {Stick(state.thumbLeftX), Stick(state.thumbLeftY), Stick(state.thumbRightX), Stick(state.thumbRightY)};
    // Dividing by 255 maps a full pull to 1; a raw 51 gives 0.2.
    m_triggers = {state.leftTrigger / 255.0f, state.rightTrigger / 255.0f};
    const TriggerId valuesId = NextTriggerId();
    for (WORD output = kFirstStickOut; output < kOutputCount; ++output) Fire(output, valuesId);
}
