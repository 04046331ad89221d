#pragma once
// One Wii Remote as the Wiimote components use it, behind an interface: the process's back end
// (devices/wiimote/XwiimoteWiimote.h, on libxwiimote over the kernel's hid-wiimote driver) or a
// test's fake. The library collects reports on a reader thread of its own and calls the change
// callback there; RefreshState copies what it collected into the public state on the owner's
// thread and answers the change flags since the last refresh (0: nothing changed).
#include <cstdint>
#include <functional>

struct WiimoteState {
    struct IrDot {
        bool found = false;
        float x = 0.0f;  // 0 to 1 across the camera's view
        float y = 0.0f;
    };
    struct Nunchuk {
        bool c = false;
        bool z = false;
        float joystickX = 0.0f;  // -1 to 1
        float joystickY = 0.0f;
        float pitch = 0.0f;  // degrees
        float roll = 0.0f;
        float accelX = 0.0f;  // g
        float accelY = 0.0f;
        float accelZ = 0.0f;
    };

    // Bit 0 Left, 1 Right, 2 Down, 3 Up, 4 Plus, 8 Two, 9 One, 10 B, 11 A, 12 Minus, 15 Home.
    std::uint16_t buttons = 0;
    float pitch = 0.0f;  // degrees, from the accelerometer
    float roll = 0.0f;
    float accelX = 0.0f;  // g
    float accelY = 0.0f;
    float accelZ = 0.0f;
    IrDot ir[4];
    Nunchuk nunchuk;
};

// Change flags of the callback and of RefreshState.
namespace wiimote {
constexpr unsigned kConnected = 0x1;
constexpr unsigned kButtonsChanged = 0x2;
constexpr unsigned kAccelChanged = 0x4;
constexpr unsigned kIrChanged = 0x8;
constexpr unsigned kNunchukChanged = 0x200;
// A change the components leave alone.
constexpr unsigned kIgnoredChange = 0x200000;
constexpr unsigned kExtensionPartlyInserted = 0x1000000;
constexpr unsigned kExtensionConnected = 0x2000000;
constexpr unsigned kExtensionDisconnected = 0x4000000;
// The extensions' data changes (the nunchuk's among them).
constexpr unsigned kExtensionDataChanged = 0x484200;
// What the components ask the callback for.
constexpr unsigned kCallbackMask = 0x7FFFE01;

enum class Extension { kNone = 0, kNunchuk = 1, kClassicController = 2, kBalanceBoard = 3, kMotionPlus = 4, kOther = 5 };

// Input report types.
constexpr int kReportCoreAccelIr = 0x33;
constexpr int kReportCoreAccelIrExtension = 0x37;
}  // namespace wiimote

class IWiimote {
public:
    // Called on the library's reader thread with the flags within the mask.
    using ChangeCallback = std::function<void(unsigned changes, const WiimoteState& state)>;

    virtual ~IWiimote() = default;

    virtual void SetChangeCallback(ChangeCallback callback, unsigned mask) = 0;
    // The first Wii Remote that is available (not held by another object); false when none.
    virtual bool ConnectFirstAvailable() = 0;
    virtual void Disconnect() = 0;
    virtual bool IsConnected() = 0;
    virtual bool ConnectionLost() = 0;
    // Bit k lights LED k + 1.
    virtual void SetLeds(unsigned mask) = 0;
    virtual void SetRumble(bool on) = 0;
    virtual void SetReportType(int type) = 0;
    virtual void InitialiseExtension() = 0;
    virtual bool ExtensionReadyForInitialisation() = 0;
    virtual wiimote::Extension ExtensionType() = 0;
    // Whether the state reports an extension.
    virtual bool HasExtension() = 0;
    virtual unsigned RefreshState() = 0;
    // As of the last RefreshState.
    virtual const WiimoteState& State() = 0;
};
