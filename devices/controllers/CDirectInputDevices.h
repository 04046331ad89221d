#pragma once
// One game controller read as a raw joystick (axes, sliders, points of view, buttons) on SDL2's
// joystick calls, and the list of attached controllers by name and instance GUID. An instance
// GUID is SDL's device GUID (bus, vendor, product, version) with its last four bytes a hash of
// the device's path, so two equal pads differ and a pad keeps its GUID across runs while it stays
// on its port; a device without a path (a virtual one) is told apart by its place among the
// devices of the same GUID and name.
//
// Main thread only. Every poll first lets SDL read the devices.
#include <optional>
#include <string>
#include <vector>

#include "devices/controllers/ControllerStates.h"
#include "devices/controllers/SdlControllerSession.h"
#include "platform/win32/Types.h"

class CDirectInputDevices {
public:
    CDirectInputDevices() = default;
    ~CDirectInputDevices() { Close(); }
    CDirectInputDevices(const CDirectInputDevices&) = delete;
    CDirectInputDevices& operator=(const CDirectInputDevices&) = delete;

    // Closes what is open, then opens the controller of that instance GUID, or the first attached
    // one without a GUID. False when there is none, or SDL is not loaded.
    bool Open(const GUID* instance);
    void Close();
    bool IsOpen() const { return m_joystick != nullptr; }
    // The state now; none when closed or the controller is gone. Axes, points of view and buttons
    // the controller lacks read at rest; buttons past 32 are not read.
    std::optional<DirectInputJoystickState> Poll();

private:
    SdlControllerSession m_session;
    SDL_Joystick* m_joystick = nullptr;
    DirectInputJoystickState m_state{};
};

// Empties both lists and appends each attached controller's product name and instance GUID text
// (braced, upper-case, 38 characters), in SDL's device order. False when SDL is not loaded or
// would not start (the lists stay empty).
bool ListDirectInputJoysticks(std::vector<std::string>& productNames, std::vector<std::string>& guidTexts);
