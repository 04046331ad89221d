#pragma once
// SDL's own virtual joysticks for the game-controller tests: the installed libSDL2 (through the
// link in the driver fixtures' "all" folder, the library LoadXInputDll opens), its joystick and
// game-controller subsystems held for the test's life, and pads attached, moved and detached by
// the test. They take SDL's real code path without /dev/input. A pad's rumble calls are recorded.
// Everything attached is detached when the object goes. No test framework inside (the benchmarks
// use it too): Ready() and Error() tell what went wrong.
#include <SDL2/SDL.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TestPaths.h"
#include "platform/drivers/DriverFunctionTable.h"
#include "platform/drivers/DriverLibraries.h"

namespace qm::test {

#define QM_TEST_SDL_VIRTUAL_FUNCTIONS(X)                                                  \
    X(SDL_InitSubSystem, int, (Uint32 flags))                                             \
    X(SDL_QuitSubSystem, void, (Uint32 flags))                                            \
    X(SDL_GetError, const char*, ())                                                      \
    X(SDL_NumJoysticks, int, ())                                                          \
    X(SDL_JoystickAttachVirtualEx, int, (const SDL_VirtualJoystickDesc* desc))            \
    X(SDL_JoystickDetachVirtual, int, (int deviceIndex))                                  \
    X(SDL_JoystickOpen, SDL_Joystick*, (int deviceIndex))                                 \
    X(SDL_JoystickClose, void, (SDL_Joystick * joystick))                                 \
    X(SDL_JoystickInstanceID, SDL_JoystickID, (SDL_Joystick * joystick))                  \
    X(SDL_JoystickGetDeviceInstanceID, SDL_JoystickID, (int deviceIndex))                 \
    X(SDL_JoystickSetVirtualAxis, int, (SDL_Joystick * joystick, int axis, Sint16 value)) \
    X(SDL_JoystickSetVirtualButton, int, (SDL_Joystick * joystick, int button, Uint8 value)) \
    X(SDL_JoystickSetVirtualHat, int, (SDL_Joystick * joystick, int hat, Uint8 value))

QM_DRIVER_FUNCTION_TABLE(SdlVirtualFunctions, QM_TEST_SDL_VIRTUAL_FUNCTIONS)

class VirtualControllers {
public:
    static constexpr Uint32 kSubsystems = SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER;

    struct Rumble {
        int pad;
        Uint16 low;
        Uint16 high;
        bool operator==(const Rumble&) const = default;
    };

    VirtualControllers() {
        SetDriverLibraryFolderForTests(std::string(QM_TEST_DRIVER_LIBRARIES) + "/all");
        if (!LoadXInputDll(false, false)) {
            m_error = "the installed libSDL2 did not load (scripts/setup)";
            return;
        }
        if (!m_sdl.Resolve(OpenDriverLibrary("xinput9_1_0.dll"))) {
            m_error = "SDL lacks its virtual joystick functions";
            return;
        }
        if (m_sdl.SDL_InitSubSystem(kSubsystems) != 0) {
            m_error = std::string("SDL's joystick subsystems did not start: ") + m_sdl.SDL_GetError();
            return;
        }
        m_ready = true;
        m_alreadyAttached = m_sdl.SDL_NumJoysticks();
    }
    ~VirtualControllers() {
        if (m_ready) {
            for (std::size_t pad = 0; pad < m_pads.size(); ++pad) Detach(static_cast<int>(pad));
            m_sdl.SDL_QuitSubSystem(kSubsystems);
        }
        SetDriverLibraryFolderForTests("");
    }
    VirtualControllers(const VirtualControllers&) = delete;
    VirtualControllers& operator=(const VirtualControllers&) = delete;

    bool Ready() const { return m_ready; }
    // Why it is not ready, or why an attach failed; empty when all went well.
    const std::string& Error() const { return m_error; }
    // Devices that were there before the test attached any (real pads of the machine).
    int AlreadyAttached() const { return m_alreadyAttached; }

    // A pad SDL takes as a game controller: buttons in SDL's game-controller order (A, B, X, Y,
    // back, guide, start, left stick, right stick, left shoulder, right shoulder, dpad up, down,
    // left, right) and axes (left X, Y, right X, Y, left trigger, right trigger), the vendor and
    // product of an XBox 360 pad, with a rumble callback. Answers the pad's number in this object.
    int AttachGamepad(const char* name = "Virtual pad") {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = 6;
        desc.nbuttons = 15;
        desc.vendor_id = 0x045e;
        desc.product_id = 0x028e;
        desc.name = name;
        return Attach(desc);
    }
    // A plain joystick with the given counts.
    int AttachJoystick(int axes, int hats, int buttons, const char* name = "Virtual stick") {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
        desc.naxes = static_cast<Uint16>(axes);
        desc.nhats = static_cast<Uint16>(hats);
        desc.nbuttons = static_cast<Uint16>(buttons);
        desc.name = name;
        return Attach(desc);
    }

    // Take effect at the next SDL update (every poll of the layer makes one).
    void SetAxis(int pad, int axis, Sint16 value) { m_sdl.SDL_JoystickSetVirtualAxis(Joystick(pad), axis, value); }
    void SetButton(int pad, int button, bool pressed) {
        m_sdl.SDL_JoystickSetVirtualButton(Joystick(pad), button, pressed ? 1 : 0);
    }
    void SetHat(int pad, int hat, Uint8 value) { m_sdl.SDL_JoystickSetVirtualHat(Joystick(pad), hat, value); }

    // SDL's device index of the pad now; -1 once detached.
    int DeviceIndex(int pad) const {
        SDL_Joystick* joystick = Joystick(pad);
        if (!joystick) return -1;
        const SDL_JoystickID id = m_sdl.SDL_JoystickInstanceID(joystick);
        for (int i = 0; i < m_sdl.SDL_NumJoysticks(); ++i)
            if (m_sdl.SDL_JoystickGetDeviceInstanceID(i) == id) return i;
        return -1;
    }
    void Detach(int pad) {
        Entry& entry = *m_pads[static_cast<std::size_t>(pad)];
        if (!entry.joystick) return;
        const int device = DeviceIndex(pad);
        if (device >= 0) m_sdl.SDL_JoystickDetachVirtual(device);
        m_sdl.SDL_JoystickClose(entry.joystick);
        entry.joystick = nullptr;
    }

    const std::vector<Rumble>& Rumbles() const { return m_rumbles; }

private:
    struct Entry {
        VirtualControllers* owner;
        int pad;
        SDL_Joystick* joystick = nullptr;
    };

    static int SDLCALL RecordRumble(void* user, Uint16 low, Uint16 high) {
        auto* entry = static_cast<Entry*>(user);
        entry->owner->m_rumbles.push_back({entry->pad, low, high});
        return 0;
    }

    int Attach(SDL_VirtualJoystickDesc desc) {
        const int pad = static_cast<int>(m_pads.size());
        m_pads.push_back(std::make_unique<Entry>(Entry{this, pad}));
        desc.userdata = m_pads.back().get();
        desc.Rumble = &RecordRumble;
        if (!m_ready) return pad;
        const int device = m_sdl.SDL_JoystickAttachVirtualEx(&desc);
        if (device >= 0) m_pads.back()->joystick = m_sdl.SDL_JoystickOpen(device);
        if (!m_pads.back()->joystick) m_error = std::string("a virtual pad did not attach: ") + m_sdl.SDL_GetError();
        return pad;
    }
    SDL_Joystick* Joystick(int pad) const {
        return pad >= 0 && pad < static_cast<int>(m_pads.size()) ? m_pads[static_cast<std::size_t>(pad)]->joystick
                                                                  : nullptr;
    }

    SdlVirtualFunctions m_sdl;
    bool m_ready = false;
    std::string m_error;
    int m_alreadyAttached = 0;
    std::vector<std::unique_ptr<Entry>> m_pads;
    std::vector<Rumble> m_rumbles;
};

}  // namespace qm::test
