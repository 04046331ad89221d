/*
 * Presents an SDL game controller as an XInput pad. Connect fixes the index and Poll reads the pad
 * that FindPad opened for it, searching again whenever that pad is gone. The index and the session
 * therefore outlive a lost pad, and only Disconnect drops them. Motor speeds are kept so that Poll
 * can renew a rumble before SDL lets it run out.
 */
#include "devices/controllers/CXInputController.h"

#include <algorithm>

#include "platform/win32/ThreadRoles.h"

namespace {

// SDL's longest rumble; sent again at half of it while the motors run.
constexpr Uint32 kRumbleDurationMs = 0xFFFF;
// 65535 / 2 = 32767 ms, which leaves about as long again for a late Poll before the rumble ends.
constexpr std::chrono::milliseconds kRumbleRefresh{kRumbleDurationMs / 2};

// Read sets the bit of every pressed entry, so a button without an entry here is not reported.
constexpr struct {
    SDL_GameControllerButton button;
    std::uint16_t bit;
} kButtons[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, XInputState::kDpadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, XInputState::kDpadDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, XInputState::kDpadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, XInputState::kDpadRight},
    {SDL_CONTROLLER_BUTTON_START, XInputState::kStart},
    {SDL_CONTROLLER_BUTTON_BACK, XInputState::kBack},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, XInputState::kLeftThumb},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, XInputState::kRightThumb},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, XInputState::kLeftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, XInputState::kRightShoulder},
    {SDL_CONTROLLER_BUTTON_A, XInputState::kA},
    {SDL_CONTROLLER_BUTTON_B, XInputState::kB},
    {SDL_CONTROLLER_BUTTON_X, XInputState::kX},
    {SDL_CONTROLLER_BUTTON_Y, XInputState::kY},
};

// SDL's triggers run 0 to 32767.
std::uint8_t Trigger(Sint16 value) { return static_cast<std::uint8_t>(std::max<int>(value, 0) >> 7); }

// SDL's stick Y grows downwards, XInput's upwards.
std::int16_t Upwards(Sint16 value) { return static_cast<std::int16_t>(std::min(-static_cast<int>(value), 32767)); }

// The negated test also sends NaN to 0. Both limits come before the cast because converting an
// out-of-range float is undefined; 0.5 gives 32767.
std::uint16_t MotorSpeed(float speed) {
    if (!(speed > 0.0f)) return 0;
    if (speed >= 1.0f) return 65535;
    return static_cast<std::uint16_t>(speed * 65535.0f);
}

// Takes copies, so clearing the packet numbers leaves the caller's states alone; compared with
// them, a state could differ by its number only.
bool SameInput(XInputState a, XInputState b) {
    a.packetNumber = b.packetNumber = 0;
    return a == b;
}

}  // namespace

bool CXInputController::Connect(int index) {
    Disconnect();
    if (index < 0 || index >= kMaxControllers) return false;
    // Set before the search because FindPad looks for m_index; the failure paths put it back to -1
    // through Disconnect.
    m_index = index;
    if (!m_session.Begin()) {
        Disconnect();
        return false;
    }
    m_session.Sdl()->SDL_JoystickUpdate();
    if (!FindPad() || !Read()) {
        Disconnect();
        return false;
    }
    return true;
}

void CXInputController::Disconnect() {
    // The pad is closed while the session still gives out SDL's functions. m_lastRead is kept, so
    // packet numbers go on counting after a new Connect.
    if (m_pad) m_session.Sdl()->SDL_GameControllerClose(m_pad);
    m_pad = nullptr;
    m_session.End();
    m_index = -1;
    m_state = {};
    m_leftSpeed = m_rightSpeed = 0;
}

bool CXInputController::FindPad() {
    const Sdl2Functions& sdl = *m_session.Sdl();
    if (m_pad) sdl.SDL_GameControllerClose(m_pad);
    m_pad = nullptr;
    m_leftSpeed = m_rightSpeed = 0;  // a pad found again starts still
    const int count = sdl.SDL_NumJoysticks();
    int device = -1;
    for (int i = 0; i < count && device < 0; ++i)
        if (sdl.SDL_IsGameController(i) && sdl.SDL_JoystickGetDevicePlayerIndex(i) == m_index) device = i;
    // Reached only if no pad has the player index itself. With m_index 1 and player indexes -1, 0,
    // -1, device 0 is unnumbered pad 0, device 1 is skipped and device 2 is taken.
    for (int i = 0, unnumbered = 0; i < count && device < 0; ++i) {
        if (!sdl.SDL_IsGameController(i) || sdl.SDL_JoystickGetDevicePlayerIndex(i) >= 0) continue;
        if (unnumbered++ == m_index) device = i;
    }
    if (device >= 0) m_pad = sdl.SDL_GameControllerOpen(device);
    return m_pad != nullptr;
}

bool CXInputController::Read() {
    const Sdl2Functions& sdl = *m_session.Sdl();
    if (!m_pad || !sdl.SDL_GameControllerGetAttached(m_pad)) {
        m_state = {};
        return false;
    }
    XInputState next{};
    for (const auto& button : kButtons)
        if (sdl.SDL_GameControllerGetButton(m_pad, button.button)) next.buttons |= button.bit;
    next.leftTrigger = Trigger(sdl.SDL_GameControllerGetAxis(m_pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    next.rightTrigger = Trigger(sdl.SDL_GameControllerGetAxis(m_pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    next.thumbLeftX = sdl.SDL_GameControllerGetAxis(m_pad, SDL_CONTROLLER_AXIS_LEFTX);
    next.thumbLeftY = Upwards(sdl.SDL_GameControllerGetAxis(m_pad, SDL_CONTROLLER_AXIS_LEFTY));
    next.thumbRightX = sdl.SDL_GameControllerGetAxis(m_pad, SDL_CONTROLLER_AXIS_RIGHTX);
    next.thumbRightY = Upwards(sdl.SDL_GameControllerGetAxis(m_pad, SDL_CONTROLLER_AXIS_RIGHTY));
    // Moves on by one for any change, however many fields differ: after packet 7 the same input
    // stays 7, a moved stick gives 8.
    next.packetNumber = m_lastRead.packetNumber + (SameInput(next, m_lastRead) ? 0 : 1);
    m_lastRead = m_state = next;
    return true;
}

bool CXInputController::Poll() {
    AssertOnGuiThread();
    if (m_index < 0) return false;
    const Sdl2Functions& sdl = *m_session.Sdl();
    sdl.SDL_JoystickUpdate();
    // A missing pad is searched for on every Poll, so one plugged in again is picked up without a
    // new Connect.
    if ((!m_pad || !sdl.SDL_GameControllerGetAttached(m_pad)) && !FindPad()) {
        m_state = {};
        return false;
    }
    if (!Read()) return false;
    // Only Poll renews the rumble, so it lasts only while the owner keeps polling. With both
    // speeds 0 nothing is sent.
    if ((m_leftSpeed || m_rightSpeed) && std::chrono::steady_clock::now() - m_vibrationSent >= kRumbleRefresh)
        SendVibration();
    return true;
}

void CXInputController::SetVibration(float left, float right) {
    if (m_index < 0) return;
    m_leftSpeed = MotorSpeed(left);
    m_rightSpeed = MotorSpeed(right);
    SendVibration();
}

void CXInputController::SendVibration() {
    // Without a pad the speeds stay stored but unsent, and FindPad clears them before the next pad
    // opens.
    if (!m_pad) return;
    m_session.Sdl()->SDL_GameControllerRumble(m_pad, m_leftSpeed, m_rightSpeed, kRumbleDurationMs);
    m_vibrationSent = std::chrono::steady_clock::now();
}
