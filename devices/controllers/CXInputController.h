#pragma once
// One XInput pad (the XBox 360 controller's model) on SDL2's game-controller calls: named
// buttons, two sticks, two triggers, two rumble motors, whatever pad SDL has a mapping for.
// Controller index n (0 to 3) is the pad SDL gave player index n, else the n-th attached pad
// without one. Like an XInput slot it stays n's: a pad that went and came back is read again.
//
// Main thread only. Every read first lets SDL read the devices.
#include <chrono>
#include <cstdint>

#include "devices/controllers/ControllerStates.h"
#include "devices/controllers/SdlControllerSession.h"

class CXInputController {
public:
    static constexpr int kMaxControllers = 4;

    CXInputController() = default;
    ~CXInputController() { Disconnect(); }
    CXInputController(const CXInputController&) = delete;
    CXInputController& operator=(const CXInputController&) = delete;

    // Reads the pad of that index; an index outside 0 to 3 or no pad there leaves the controller
    // unconnected (index -1; outside 0 to 3 without asking SDL). True when connected.
    bool Connect(int index);
    // Reads the pad again: true with its state; false when unconnected or the pad is not there
    // (the state is then zero).
    bool Poll();
    // Motor speeds from 0 to 1 (clamped) for the left (low-frequency) and right motor; sent to the
    // pad at once, and again while running so that they keep running until changed. 0, 0 stops.
    void SetVibration(float left, float right);

    // Lets the pad go: unconnected, state zero.
    void Disconnect();

    const XInputState& GetState() const { return m_state; }
    int GetControllerIndex() const { return m_index; }

private:
    bool FindPad();
    bool Read();
    void SendVibration();

    XInputState m_state{};
    XInputState m_lastRead{};  // the packet number counts changes from it
    int m_index = -1;
    SdlControllerSession m_session;
    SDL_GameController* m_pad = nullptr;
    std::uint16_t m_leftSpeed = 0;
    std::uint16_t m_rightSpeed = 0;
    std::chrono::steady_clock::time_point m_vibrationSent{};
};
